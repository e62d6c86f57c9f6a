// The find pop-up: a text field, a "current / total" counter and a previous/next arrow control.
// Typing collects the document's top-level objects whose text (or a direct child's text)
// contains the field's text, ignoring case, and selects the first; the arrows and Return step
// through the matches with wrap-around.
#pragma once

#include "llib/gen/list.h"
#include "llib/gtk/modelessdialog.h"
#include "llib/gtk/paintcontrol.h"

class KDEditor;
class KDFindTextDialog;
class KDMainWindowOptions;
class KDObject;

// Control ids of the pop-up.
enum : int {
    kKDFindTextInput = 1001,
    kKDFindTextArrows = 1002,
    kKDFindTextCounter = 1003,
    kKDFindTextEnded = 1004,  // the field's editing ended: Return, or the focus left it
};

// "<" and ">" halves; a click on the hot half steps back or on.
class KDFindTextArrow : public LPaintControlPrePaint {
public:
    explicit KDFindTextArrow(KDFindTextDialog* owner) : pOwner(owner) {}
    ~KDFindTextArrow() override;

    void Prepaint(LPaintContext& context) override;
    void EvMouseMove(int x, int y) override;
    void EvMouseOut() override;
    void EvLButtonDown(int x, int y) override;

    bool bPreviousHot = false;
    bool bNextHot = false;
    KDFindTextDialog* pOwner;  // not owned
};

class KDFindTextDialog : public LModelessDialog {
public:
    explicit KDFindTextDialog(KDEditor& editor);
    ~KDFindTextDialog() override;

    void InitDialog() override;
    void Command(int id, int detail) override;
    // The field's text changed (command 1001).
    void UpdateInputText();
    // Rebuilds the matches for text.
    void CmCheckMatchingSymbols(const char* text);
    // Selects the match after (forward) or before the one shown; false when there is none.
    [[nodiscard]] bool FindSymbolText(const char* text, bool forward);
    void CmFind(bool forward);
    void SelectSymbol(KDObject* object);
    // The OK code (Return) steps forward and keeps the pop-up; any other stores the search text
    // in "Settings" / "LastSearchText" and closes.
    void Close(int code) override;
    using LModelessDialog::Close;
    // When the document's top-level objects are no longer those taken (a delete, cut, undo or
    // redo while the pop-up is open), they are taken again and the matches rebuilt. False, with
    // the pop-up closed, when the editor is no longer the current document's.
    bool RefreshObjects();

    KDFindTextArrow arrow;
    KDFindTextDialog* pOwner;  // not owned: this dialog, the arrow's owner
    KDEditor* pEditor;         // not owned
    char szSearchText[260] = {};
    LSizedArray<KDObject*> arObjects;  // objects not owned
    LVector<KDObject*> arMatches;      // objects not owned
    unsigned nPosition = 0;
    KDMainWindowOptions* pMainWindow;  // not owned: where the editor's document window is current
    bool bArrowsEnabled = false;
    char szCounter[64] = "0 / 0";  // as last shown
    char szLastTip[64] = {};       // the last bubble tip's text
};

// Whether an object's text, or a direct child's, contains text ignoring case (the match rule).
[[nodiscard]] bool KDFindTextMatches(KDObject* object, const char* text);
