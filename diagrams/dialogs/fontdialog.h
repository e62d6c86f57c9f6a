// The font page: family, size, bold, italic, underline, colour and the two alignments of the
// selected objects' texts. Each change is recorded at once, and only the attributes the user
// touched change on each text. Hosted by the font pop-up, the "Font" tab of the properties
// dialog and in-place text editing.
#pragma once

#include "dialogs/objectpropertiesdialog.h"
#include "editor.h"
#include "llib/gen/list.h"
#include "llib/gtk/mousehandler.h"
#include "llib/gui/formattedtext.h"
#include "llib/gui/richtextarea.h"

class KDFontDialog;
class KDColorBoxControl;

// Control and command ids of the page.
enum : int {
    kKDFontSize = 1001,
    kKDFontSizeField = 1002,  // the size's text field: a set value, an arrow or the end of typing
    kKDFontFamily = 1003,
    kKDFontBold = 1004,
    kKDFontItalic = 1005,
    kKDFontUnderline = 1006,
    kKDFontColor = 1007,
    kKDFontAlignLeft = 1008,
    kKDFontAlignCentre = 1009,
    kKDFontAlignRight = 1010,
    kKDFontAlignTop = 1011,
    kKDFontAlignMiddle = 1012,
    kKDFontAlignBottom = 1013,
    kKDFontFamilyChanged = 1014,
    kKDFontSizeEntered = 1015,
    kKDFontColorChanged = 2002,
    kKDFontSizeChanged = 2003,
};

class KDFontDialogEm : public KDStylePage, public KDFontPage {
public:
    KDFontDialogEm(bool noSelection, KDFontDialog* host, KDObjectPropertiesDialog* properties);
    ~KDFontDialogEm() override;

    void InitDialog() override;
    void DestroyDialog() override;
    void LayoutControls(int x, int y, int width, int height) override;
    void Command(int id, int detail) override;
    void UpdateControlValues() override;
    void Apply() override;
    // Each change is recorded by Apply itself.
    void MakeUndoCommand() override {}
    [[nodiscard]] int ComputeHeightPixels() override;
    [[nodiscard]] const char* HelpTopic() const override { return "fontstyle"; }

    // In-place text editing: the style at the caret; the page reloads only on a difference.
    void SetState(const LFormattedTextStateIndependent& state) override;
    void TakeChange(LFormattedTextStateIndependent& state, LFormattedTextStateChange& change) override;
    void ToggleStyle(int command) override;
    // B is enabled only for a family with a bold face, I only for one with an italic face.
    void UpdateBoldItalicButtonsState(const char* face);
    // Objects mode off while the page serves in-place text editing.
    void SetTextEditing(bool on) { bObjectsMode = !on; }
    [[nodiscard]] bool IsTextEditing() const { return !bObjectsMode; }

    // Dragging the frameless pop-up by the page's background.
    void EvLButtonDown(int x, int y);
    void EvMouseMove(int x, int y);
    void EvLButtonUp(int x, int y);
    struct MouseHandler : LMouseHandler {
        KDFontDialogEm* page = nullptr;  // not owned
        void EvLButtonDown(int x, int y) override { page->EvLButtonDown(x, y); }
        void EvMouseMove(int x, int y) override { page->EvMouseMove(x, y); }
        void EvLButtonUp(int x, int y) override { page->EvLButtonUp(x, y); }
    };
    MouseHandler mouse;

    LFormattedTextStateIndependent state;
    LFormattedTextStateChange change;  // what the user touched since the last load
    LSizedArray<KDObject*> objects;    // not owned
    LArray<LRichTextArea> baseline;
    bool bObjectsMode = true;
    KDFontDialog* pFontHost = nullptr;  // not owned
    KDColorBoxControl* pColorBox = nullptr;  // owned
    bool bDragging = false;
    int pressX = 0, pressY = 0;
};

// The stand-alone font pop-up; opened from the toolbar (origin 1) it closes on focus loss,
// otherwise it floats.
class KDFontDialog : public KDStylePopup {
public:
    KDFontDialog(bool noSelection, unsigned origin);
    KDFontDialogEm* Page() const;
    // Closes only outside text editing, or when the editor has no current operation.
    using KDStylePopup::Close;
    void Close(int code) override;
    // Moves the pop-up by (dx, dy) pixels.
    void MoveDialogOffset(int dx, int dy);

    uint8_t fromToolbar = 0;
};

// The own font window of an in-place text edit: the font pop-up over the main window, its page
// serving the edit. The main window installs it as the edits' font page maker.
KDFontPage* KDMakeEditFontWindow(KDEditor* editor);

// The state of a rich text's start, as the page shows it.
void KDFontStateOfText(const LRichTextArea& text, LFormattedTextStateIndependent& state);
