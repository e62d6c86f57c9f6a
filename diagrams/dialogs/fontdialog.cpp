/*
 * Runs the font page, the pop-up that hosts it and the window used while a text is edited in
 * place. User input arrives in Command, which writes the new value into state, marks the attribute
 * in change and calls Apply. In objects mode Apply restyles the selected objects and records an
 * undo step against baseline, the texts as they stood before. In text editing it restyles no
 * object, and the caller collects state and change through TakeChange. UpdateControlValues has to
 * load the page first, since it fills objects and baseline and clears change.
 */
#include "dialogs/fontdialog.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "command.h"
#include "commandfactory.h"
#include "dialogs/colorcontrols.h"
#include "dialogs/setdlg.h"
#include "documentmanager.h"
#include "llib/gen/darktheme.h"
#include "llib/gtk/input.h"
#include "llib/gtk/paintcontrolview.h"
#include "llib/gtk/updown.h"
#include "llib/gtk/window.h"
#include "llib/gui/font.h"

static const char kKDDefaultFace[] = "Lucida Grande";
// The largest size typed into the field; the arrows stop at 192.
static const int kKDFontSizeTypedMax = 1000;

void KDFontStateOfText(const LRichTextArea& text, LFormattedTextStateIndependent& state)
{
    // Position 0 alone is read, so a text with mixed formatting shows the format of its start.
    state = text.GetStateIndependent(0);
}

// --- The page ---

KDFontDialogEm::KDFontDialogEm(bool noSelection, KDFontDialog* host, KDObjectPropertiesDialog* properties)
    : KDStylePage(noSelection, host, properties), pFontHost(host)
{
    snprintf(state.fontName, sizeof state.fontName, "%s", kKDDefaultFace);
    // Sizes are kept in half points: 24 here is 12 points, and the size field shows size / 2.
    state.size = 24;
}

KDFontDialogEm::~KDFontDialogEm()
{
    delete pColorBox;
}

int KDFontDialogEm::ComputeHeightPixels()
{
    const KDPageUnits u = Units();
    return u.RoundH(3.36) + 2 * u.RoundH(0.412) + 3 * u.RoundH(1.23);
}

namespace {
struct KDFontButton {
    int id;
    int light, dark;
    const char* tip;
};
const KDFontButton kKDAlignButtons[] = {
    {kKDFontAlignLeft, 454, 550, "Align To Left"},
    {kKDFontAlignCentre, 455, 549, "Align To Horizontal Center"},
    {kKDFontAlignRight, 456, 552, "Align To Right"},
    {kKDFontAlignTop, 457, 553, "Align To Top"},
    {kKDFontAlignMiddle, 458, 551, "Align To Vertical Center"},
    {kKDFontAlignBottom, 459, 548, "Align To Bottom"},
};
}  // namespace

void KDFontDialogEm::InitDialog()
{
    mouse.page = this;
    mouse.MouseHandlerInit(*this);
    LToolTip tip;
    AddPullDownList(kKDFontFamily);
    KDFillFontList(*this, kKDFontFamily, kKDDefaultFace);
    PDLSetCurSel(kKDFontFamily, kKDDefaultFace);
    HandlePDLSelChange(kKDFontFamily, kKDFontFamilyChanged);
    UpdateTool(tip, kKDFontFamily, "Font", nullptr, nullptr, 0);

    LInputFlags number;
    AddInputUpDown(kKDFontSize, number);
    UDInit(kKDFontSize, 1, 192, 1);
    // UDInit gives the arrows the range 1 to 192, while a typed size may go up to 1000, so 300 can
    // be typed but not reached from 192 with the arrows.
    LCocoaInputUpDownImplSetTypedMax(GetControlHandle(hView, kKDFontSize), kKDFontSizeTypedMax);
    HandleUDChange(kKDFontSize, kKDFontSizeChanged);
    HandleUDTextFocusSet(kKDFontSize, kKDFontSizeChanged);
    UpdateTool(tip, kKDFontSize, "Text Size", nullptr, nullptr, 0);

    LButtonFlags toggle;
    toggle.bToggle = true;
    struct Style {
        int id;
        const char* text;
        const char* tip;
        const char* face;
        bool bold, italic, underline;
    } const styles[] = {
        {kKDFontBold, "B", "Bold (Ctrl+B)", nullptr, true, false, false},
        {kKDFontItalic, "I", "Italic (Ctrl+I)", "Times New Roman", false, true, false},
        {kKDFontUnderline, "U", "Underline (Ctrl+U)", nullptr, false, false, true},
    };
    for (const Style& s : styles) {
        AddButton(s.id, s.text, toggle);
        UpdateTool(tip, s.id, s.tip, nullptr, nullptr, 0);
        GtkWidget* view = GetControlHandle(hView, s.id);
        LGuiFont font;
        GetControlFont(view, font);
        LGuiFont caption;
        // Style value 2 turns a style on; 0 keeps the control's own.
        caption.CreateFromControl(view, 1.0f, s.face, s.bold ? LFontStyleValue(2) : LFontStyleValue(0),
                                  s.italic ? LFontStyleValue(2) : LFontStyleValue(0),
                                  s.underline ? LFontStyleValue(2) : LFontStyleValue(0), LFontStyleValue(0));
        SetControlFont(view, caption);
    }

    (void)LMacWindowAddPaintControl(*this, kKDFontColor);
    // The box reports a new colour with kKDFontColorChanged, and 2000 and 2001 reach Command as
    // the start and end of the colour picker. The page owns the box and deletes it in its
    // destructor, not in DestroyDialog.
    pColorBox = new KDColorBoxControl(kKDFontColorChanged, 2000, 2001);
    pColorBox->Init(*this, kKDFontColor);
    UpdateTool(tip, kKDFontColor, "Text Color", nullptr, nullptr, 0);

    const bool dark = LDarkThemeIsEnabledGlobal();
    LButtonFlags image = toggle;
    image.nImageType = 1;
    for (const KDFontButton& b : kKDAlignButtons) {
        AddButton(b.id, "", image);
        SetButtonImage(b.id, dark ? b.dark : b.light);
        UpdateTool(tip, b.id, b.tip, nullptr, nullptr, 0);
    }
}

void KDFontDialogEm::DestroyDialog()
{
    // The mouse handler is detached before the base class takes the page down, and the object list
    // is emptied so that no pointers to document objects outlive the page's window. state and
    // baseline stay.
    mouse.MouseHandlerDestroy();
    objects.SetArrayCapacity(0);
    objects.size = 0;
    KDStylePage::DestroyDialog();
}

void KDFontDialogEm::LayoutControls(int x, int y, int width, int height)
{
    KDStylePage::LayoutControls(x, y, width, height);
    const KDPageUnits u = Units();
    const int M = u.RoundW(1.875), R = u.RoundH(1.23), B = u.RoundW(4), P = u.RoundH(0.59);
    MoveControlPixels(kKDFontFamily, M, M, width - 2 * M, R);
    // Each row starts one margin below the last: with M = 10 and R = 20 the rows start at 10, 40
    // and 70. The horizontal alignment buttons are placed from the left edge and the vertical ones
    // from the right, so a wider page only widens the gap between the two groups.
    const int y2 = R + 2 * M;
    MoveControlPixels(kKDFontItalic, M, y2, B, R);
    MoveControlPixels(kKDFontBold, M + B + P, y2, B, R);
    MoveControlPixels(kKDFontUnderline, M + 2 * B + 2 * P, y2, B, R);
    MoveControlPixels(kKDFontSize, 2 * M + 3 * B + 2 * P, y2 + 1, u.RoundW(10), u.RoundH(1.29));
    MoveControlPixels(kKDFontColor, width - M - B, y2, B, R);
    const int y3 = y2 + R + M;
    MoveControlPixels(kKDFontAlignLeft, M, y3, B, R);
    MoveControlPixels(kKDFontAlignCentre, M + (B + 2 * P), y3, B, R);
    MoveControlPixels(kKDFontAlignRight, M + 2 * (B + 2 * P), y3, B, R);
    MoveControlPixels(kKDFontAlignBottom, width - M - B, y3, B, R);
    MoveControlPixels(kKDFontAlignMiddle, width - M - B - (B + 2 * P), y3, B, R);
    MoveControlPixels(kKDFontAlignTop, width - M - B - 2 * (B + 2 * P), y3, B, R);
}

void KDFontDialogEm::UpdateBoldItalicButtonsState(const char* face)
{
    if (!hView || !face) return;
    LFontsInstalledIterator fonts;
    fonts.CreateList();
    bool bold = true, italic = true;
    // A family that is not installed resolves through the program's aliases: both stay on.
    for (; fonts.IsValid(); fonts.Next()) {
        if (strcmp(*fonts, face) != 0) continue;
        bold = fonts.HasBoldStyle();
        italic = fonts.HasItalicStyle();
        break;
    }
    EnableControl(GetControlHandle(hView, kKDFontBold), bold);
    EnableControl(GetControlHandle(hView, kKDFontItalic), italic);
    if (!bold) SetCheck(kKDFontBold, false);
    if (!italic) SetCheck(kKDFontItalic, false);
}

// Loads the page in two stages: in objects mode state and baseline come from the document, then
// the controls are set from state. In text editing the first stage is skipped and the state given
// by SetState is shown. Without a window the controls are left out, but change is still cleared.
void KDFontDialogEm::UpdateControlValues()
{
    if (!pEditor) return;
    if (bObjectsMode) {
        objects.SetArrayCapacity(0);
        objects.size = 0;
        if (bNoSelection) {
            baseline.SetArraySize(1);
            if (pEditor->defaultText) {
                baseline[0] = *pEditor->defaultText;
                KDFontStateOfText(*pEditor->defaultText, state);
            }
        } else {
            LSizedArray<KDObject*> all;
            GetSelectedObjectsAll(pEditor, all);
            // With nothing selected the page keeps its former state and controls, and objects
            // stays empty, so Apply restyles no object.
            if (all.size == 0) return;
            objects.Assign(all);
            baseline.SetArraySize(objects.size);
            for (uint64_t i = 0; i < objects.size; ++i) {
                // baseline runs parallel to objects. An object without a text gets the editor's
                // default text as its entry, so entry 0 can still supply the state to show.
                const LRichTextArea* t = objects[i]->pText ? objects[i]->pText : pEditor->defaultText;
                if (t) baseline[i] = *t;
            }
            KDFontStateOfText(baseline[0], state);
        }
        MarkDocument();
    }
    // Setting the controls may send commands back to this page; bUpdating makes Command pass them
    // to the base class instead of treating them as user changes.
    bUpdating = true;
    if (hView) {
        PDLSetCurSel(kKDFontFamily, state.fontName);
        UDSetInt(kKDFontSize, state.size / 2);
        UpdateBoldItalicButtonsState(state.fontName);
        SetCheck(kKDFontBold, state.bold == 1);
        SetCheck(kKDFontItalic, state.italic == 1);
        SetCheck(kKDFontUnderline, state.underline == 1);
        if (pColorBox) pColorBox->SetColor(state.color);
        // The three ids of each group are consecutive and follow the order of the alignment
        // values, so value 2 checks kKDFontAlignRight and kKDFontAlignBottom.
        for (int i = 0; i < 3; ++i) {
            SetCheck(kKDFontAlignLeft + i, int(state.alignmentX) == i);
            SetCheck(kKDFontAlignTop + i, int(state.alignmentY) == i);
        }
    }
    // After a load the user has touched nothing yet; flags left set would write old choices to the
    // newly selected texts.
    change = LFormattedTextStateChange();
    bUpdating = false;
}

void KDFontDialogEm::SetState(const LFormattedTextStateIndependent& s)
{
    const bool same = strcmp(s.fontName, state.fontName) == 0 && s.size == state.size && s.bold == state.bold &&
                      s.italic == state.italic && s.underline == state.underline &&
                      s.color.red == state.color.red && s.color.green == state.color.green &&
                      s.color.blue == state.color.blue && s.alignmentX == state.alignmentX &&
                      s.alignmentY == state.alignmentY;
    // An equal state returns early, so changes not yet taken keep their flags; a different one
    // goes through UpdateControlValues, which clears them.
    if (same) return;
    state = s;
    const bool objectsMode = bObjectsMode;
    // Objects mode is switched off for the call so that UpdateControlValues shows the state just
    // given instead of loading the selection over it; the former mode is then restored.
    bObjectsMode = false;
    UpdateControlValues();
    bObjectsMode = objectsMode;
}

void KDFontDialogEm::TakeChange(LFormattedTextStateIndependent& s, LFormattedTextStateChange& c)
{
    s = state;
    c = change;
    // The flags are cleared on hand-over so that each change is taken once; state stays as the
    // current format.
    change = LFormattedTextStateChange();
}

// The format's style that a style button sets, and its change flag; nulls for other ids.
static std::pair<int32_t*, bool*> KDFontStyleOf(LFormattedTextStateIndependent& s, LFormattedTextStateChange& c, int id)
{
    switch (id) {
    case kKDFontBold: return {&s.bold, &c.bold};
    case kKDFontItalic: return {&s.italic, &c.italic};
    case kKDFontUnderline: return {&s.underline, &c.underline};
    default: return {nullptr, nullptr};
    }
}

void KDFontDialogEm::ToggleStyle(int command)
{
    const std::pair<int32_t*, bool*> style = KDFontStyleOf(state, change, command);
    if (!style.first) return;
    if (hView) {
        // Command reads the new value back from the button, so the button has to be turned first.
        SetCheck(command, !GetCheck(command));
        Command(command, 0);
        return;
    }
    // No window (not shown yet, or it could not open): the kept state turns, as the button would.
    *style.first = !*style.first;
    *style.second = true;
    Apply();
}

// The size typed into the field: accepted from 1 to 1000 points; anything else is put back.
static bool KDFontSizeAccepted(double typed, int& points)
{
    // NaN and infinity are refused before the conversion to int. Fractions are cut, not rounded:
    // 12.9 gives 12, 0.9 gives 0 and is refused, and 1000.5 gives 1000 and is accepted.
    if (!std::isfinite(typed)) return false;
    const double n = std::trunc(typed);
    if (n < 1 || n > kKDFontSizeTypedMax) return false;
    points = int(n);
    return true;
}

void KDFontDialogEm::Command(int id, int detail)
{
    if (bUpdating && id != 2000 && id != 2001) {
        KDStylePage::Command(id, detail);
        return;
    }
    switch (id) {
    case kKDFontBold:
    case kKDFontItalic:
    case kKDFontUnderline: {
        const std::pair<int32_t*, bool*> style = KDFontStyleOf(state, change, id);
        *style.first = GetCheck(id) ? 1 : 0;
        *style.second = true;
        Apply();
        return;
    }
    case kKDFontAlignLeft:
    case kKDFontAlignCentre:
    case kKDFontAlignRight:
        // Ids map to values by their distance from the group's first id: kKDFontAlignCentre -
        // kKDFontAlignLeft is 1. The loop makes the three toggle buttons act as one choice, and
        // pressing the one already down keeps it down.
        state.alignmentX = LAlignmentX(id - kKDFontAlignLeft);
        for (int i = 0; i < 3; ++i) SetCheck(kKDFontAlignLeft + i, kKDFontAlignLeft + i == id);
        change.alignmentX = true;
        Apply();
        return;
    case kKDFontAlignTop:
    case kKDFontAlignMiddle:
    case kKDFontAlignBottom:
        state.alignmentY = LAlignmentY(id - kKDFontAlignTop);
        for (int i = 0; i < 3; ++i) SetCheck(kKDFontAlignTop + i, kKDFontAlignTop + i == id);
        change.alignmentY = true;
        Apply();
        return;
    case kKDFontFamilyChanged: {
        char face[260] = {};
        PDLGetText(kKDFontFamily, face);
        snprintf(state.fontName, sizeof state.fontName, "%s", face);
        change.fontName = true;
        Apply();
        UpdateBoldItalicButtonsState(state.fontName);
        return;
    }
    case kKDFontSizeChanged:
        // A keystroke: the typed size waits for Return, the end of the typing or an arrow.
        return;
    case kKDFontSizeField:
    case kKDFontSizeEntered: {
        int points = 0;
        if (!KDFontSizeAccepted(UDGetDoubleUnclamped(kKDFontSize), points)) {
            // Refused: the field shows the current size again and no text changes.
            bUpdating = true;
            UDSetInt(kKDFontSize, state.size / 2);
            bUpdating = false;
            return;
        }
        // The field also reports set values and the end of typing, so an unchanged size stops here
        // and adds no undo step. In half points, 18 typed becomes 36.
        if (2 * points == state.size) return;
        state.size = 2 * points;
        change.size = true;
        Apply();
        return;
    }
    case 2000: BeginColorPicker(); return;
    case 2001: EndColorPicker(true); return;
    case kKDFontColorChanged:
        if (pColorBox) state.color = pColorBox->GetColor();
        change.color = true;
        Apply();
        return;
    default: KDStylePage::Command(id, detail);
    }
}

void KDFontDialogEm::Apply()
{
    if (!pEditor || bUpdating) return;
    // The whole state becomes the editor's default text in both modes, before the selection is
    // looked at, so the default follows the page even when nothing is selected.
    LRichTextArea style;
    style.SetState(state, 0, LRichTextArea::kEnd);
    style.horizontalAlignment = state.alignmentX;
    style.verticalAlignment = state.alignmentY;
    pEditor->SetDefaultText(&style);
    if (!bObjectsMode) {
        pEditor->UpdateDocument();
        return;
    }
    if (bNoSelection || objects.size == 0) return;
    if (!DocumentUnchanged()) return;
    KDDocumentManager* manager = pEditor->document;
    const uint64_t n = objects.size;
    // With uniform text size on, the editor picks the objects to resize and fills in their former
    // texts for the undo step. The method ends here, after baseline is refreshed so that the next
    // change starts from the new texts.
    if (change.size && KDIsUniformTextSizeEnabled(pEditor->mainWindow)) {
        LSizedArray<KDObject*> uniform;
        LArray<LRichTextArea> former;
        pEditor->SetUniformTextSize(uniform, former);
        if (uniform.size > 0) PushUndo(KDApplyTextStyleUndo(manager, uniform, former));
        for (uint64_t i = 0; i < n; ++i)
            if (objects[i]->pText) baseline[i] = *objects[i]->pText;
        return;
    }
    const LRichTextArea* last = nullptr;
    LRichTextArea fresh;
    // built has its full length from the start, so last can point into it while the loop goes on.
    // An object without a text receives the most recent styled text, or a plain new one if none
    // came before it: in the order text, none, text, the second gets the first one's style.
    LArray<LRichTextArea> built(n);
    for (uint64_t i = 0; i < n; ++i) {
        KDObject* o = objects[i];
        if (o->pText) {
            LRichTextArea& s = built[i];
            s = *o->pText;
            // Each setter runs only for a touched attribute, so a mixed selection keeps its other
            // differences. The flags last until the next load, so an earlier bold is written again
            // along with a later size.
            if (change.fontName) s.SetFontName(state.fontName, 0, LRichTextArea::kEnd);
            if (change.size) s.SetFontSize(float(state.size / 2), 0, LRichTextArea::kEnd);
            if (change.bold) s.SetBold(state.bold == 1, 0, LRichTextArea::kEnd);
            if (change.italic) s.SetItalic(state.italic == 1, 0, LRichTextArea::kEnd);
            if (change.underline) s.SetUnderline(state.underline == 1, 0, LRichTextArea::kEnd);
            if (change.color) s.SetColor(state.color, 0, LRichTextArea::kEnd);
            if (change.alignmentX) s.horizontalAlignment = state.alignmentX;
            if (change.alignmentY) s.verticalAlignment = state.alignmentY;
            manager->ApplyTextStyle(o, &s);
            last = &s;
        } else {
            manager->ApplyTextStyle(o, last ? last : &fresh);
        }
    }
    pEditor->UpdateDocument();
    LSizedArray<KDObject*> list(n, n);
    for (uint64_t i = 0; i < n; ++i) list[i] = objects[i];
    // The undo step needs the texts from before this change, so baseline is brought up to date
    // only afterwards.
    PushUndo(KDApplyTextStyleUndo(manager, list, baseline));
    for (uint64_t i = 0; i < n; ++i)
        if (objects[i]->pText) baseline[i] = *objects[i]->pText;
}

// --- Dragging the pop-up ---

void KDFontDialogEm::EvLButtonDown(int x, int y)
{
    if (!pFontHost) return;
    bDragging = true;
    // The press point is not updated during the drag: pressed at (10, 5), a move to (14, 5) shifts
    // the pop-up by 4 pixels, after which the pointer is at (10, 5) of the page again.
    pressX = x;
    pressY = y;
}

void KDFontDialogEm::EvMouseMove(int x, int y)
{
    if (!bDragging || !pFontHost) return;
    // The page moves with the pop-up, so the pointer comes back to the press point.
    pFontHost->MoveDialogOffset(x - pressX, y - pressY);
}

void KDFontDialogEm::EvLButtonUp(int x, int y)
{
    if (!bDragging) return;
    EvMouseMove(x, y);
    bDragging = false;
}

// --- The pop-up ---

KDFontDialog::KDFontDialog(bool noSelection, unsigned origin) : KDStylePopup(origin == 1), fromToolbar(origin == 1)
{
    pPage = new KDFontDialogEm(noSelection, this, nullptr);
}

KDFontDialogEm* KDFontDialog::Page() const
{
    // The constructor sets pPage to a KDFontDialogEm, which is what makes this cast valid.
    return static_cast<KDFontDialogEm*>(pPage);
}

void KDFontDialog::Close(int code)
{
    const KDFontDialogEm* page = Page();
    if (page && page->IsTextEditing() && page->pEditor && page->pEditor->operation) return;
    KDStylePopup::Close(code);
}

void KDFontDialog::MoveDialogOffset(int dx, int dy)
{
    int x = 0, y = 0;
    GetWindowPosition(x, y);
    MoveWindowPixels(x + dx, y + dy);
}

// --- The own font window of in-place text editing ---

namespace {

// Adapts the pop-up to the KDFontPage interface for in-place editing. The pop-up object exists
// from construction, but its window is opened by Show, so until then SetState, TakeChange and
// ToggleStyle work on the page's kept state.
class KDEditFontWindow : public KDFontPage {
public:
    explicit KDEditFontWindow(KDEditor* editor_) : editor(editor_), popup(new KDFontDialog(false, 0))
    {
        popup->Page()->SetTextEditing(true);
    }
    ~KDEditFontWindow() override
    {
        // Editing over, the pop-up may close.
        popup->Page()->SetTextEditing(false);
        delete popup;
    }
    KDEditFontWindow(const KDEditFontWindow&) = delete;
    KDEditFontWindow& operator=(const KDEditFontWindow&) = delete;

    void SetState(const LFormattedTextStateIndependent& s) override { popup->Page()->SetState(s); }
    void TakeChange(LFormattedTextStateIndependent& s, LFormattedTextStateChange& c) override
    {
        popup->Page()->TakeChange(s, c);
    }
    void ToggleStyle(int command) override { popup->Page()->ToggleStyle(command); }
    float GetLayoutUnit() const override { return float(KDPageUnits(KDMainWindowScale()).H); }
    void Show(int x, int y, int, int) override
    {
        if (!popup->hView) {
            LMacWindow* main = dynamic_cast<LMacWindow*>(editor->mainWindow);
            if (!main || !main->hView || !popup->OpenAt(main->hView, editor, x, y, false)) return;
            // Shows the format the edit handed over before the window existed.
            popup->Page()->UpdateControlValues();
            // The typing stays in the label, except while the user types a size.
            popup->SetBecomesKeyOnlyIfNeeded(true);
        } else {
            popup->MoveWindowPixels(x, y);
            popup->ShowWindow(true);
        }
        // The typing goes on in the view.
        if (editor->view && editor->view->GetPaintView()) LMacWindow::SetWindowFocusNoTop(editor->view->GetPaintView());
    }
    void Hide() override
    {
        // The window is hidden, not closed, so the next Show only has to move it and show it
        // again.
        if (popup->hView && popup->IsWindowValid()) popup->ShowWindow(false);
    }

private:
    KDEditor* editor;     // not owned
    KDFontDialog* popup;  // owned
};

}  // namespace

// Returns null without an editor or a main window; otherwise the caller receives a new object to
// own.
KDFontPage* KDMakeEditFontWindow(KDEditor* editor)
{
    return editor && editor->mainWindow ? new KDEditFontWindow(editor) : nullptr;
}
