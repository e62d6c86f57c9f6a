// The editor's default styles and object properties, the text-size routines (fitting a text
// into its shape, one size for all texts, scaling by a factor), free-text creation and paste,
// and the in-place text editing operation.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "brush.h"
#include "commandfactory.h"
#include "connector.h"
#include "documentwindow.h"
#include "editor.h"
#include "llib/gen/settings.h"
#include "llib/gen/variant.h"
#include "llib/graphics/brushinfo.h"
#include "llib/gui/graphicspath.h"
#include "llib/gtk/clipboard.h"
#include "llib/gtk/menu.h"
#include "llib/gtk/richtexteditor.h"
#include "llib/gui/richtextarea.h"
#include "llib/qnv/usagestats.h"
#include "node.h"
#include "operationtypes.h"
#include "painter.h"
#include "stroke.h"
#include "textsymbol.h"

// Keeps the editor's default styles, fits and scales text sizes, and runs text editing on the
// canvas. CreateTextAt picks an editable node under the point or adds a new text to the document,
// and EditText installs an EditTextOperation on it. The operation edits its own copy, writes
// changes back into the object, and ends in Finish, which settles undo, or in Cancel, which
// restores the former state. Font choices pass through a font page that Update empties; while this
// pointer is null, a plain page without a window serves. Stored sizes are half-points, sizes being
// set are points.
KDFontPage* (*gKDMakeFontPage)(KDEditor* editor) = nullptr;

namespace {

constexpr uint64_t kKDTextWholeLimit = 10001;  // bytes from which a fitted text goes to 1 pt whole
constexpr int kKDTextGrowLimit = 1000;          // growth steps before fitting gives up
// Colour channels hold their 8-bit value in the upper byte, so 0xFF00 is full and 0x7F00 about
// half.
constexpr uint16_t kKDWhite = 0xFF00;
const char kKDGroupedTextRefusal[] = "Unable to delete grouped object. Ungroup object first.";

// The window is told by a posted command, and only if the document has one.
void KDMarkUnsaved(KDDocumentManager* document)
{
    if (!document) return;
    document->bSaved = false;
    if (document->pWindow) document->pWindow->PostCommand(kKDCommandDocumentChanged, 0);
}

// Must follow a direct change of an object's text; otherwise the cached text bounds would still
// count as current.
void KDMarkTextDirty(KDObject* object)
{
    object->nStates |= kKDStateChanged | kKDStateTextChanged;
    object->bTextBoundsStale = true;
}

// One format run of a text: bytes [from, to), its size in half-points.
struct KDSizeRun {
    uint64_t from, to;
    int32_t halfPoints;
};

// The first character start at or after i: a run boundary never splits a UTF-8 sequence.
uint64_t KDCharacterStart(const LRichTextArea& text, uint64_t i)
{
    const char* s = text.text.text.GetBuffer();
    const uint64_t n = text.GetStringLength();
    while (s && i < n && (uint8_t(s[i]) & 0xC0) == 0x80) ++i;
    // Also caps an index beyond the text. In a two-byte character at bytes 3 and 4, index 4 moves
    // to 5, or to the text's end if that comes first.
    return std::min(i, n);
}

// The runs that carry a size, in text order.
std::vector<KDSizeRun> KDSizeRuns(const LRichTextArea& text)
{
    std::vector<KDSizeRun> runs;
    // A text without format commands yields no runs, so callers that scale run by run leave it
    // alone.
    if (!text.text.commands.head) return runs;
    LFormattedTextFormatRangeIterator it(text.text);
    // One state serves the whole loop, so what an earlier range applied stays in force until a
    // later one changes it.
    LFormattedTextState state;
    while (it.rangeStartCommand) {
        it.ApplyRange(state);
        const uint64_t from = KDCharacterStart(text, it.rangeStart), to = KDCharacterStart(text, it.rangeEnd);
        // Ranges that became empty after moving to character starts, and ranges without a size,
        // are left out.
        if (from < to && state.size > 0) runs.push_back({from, to, state.size});
        const uint64_t before = it.rangeStart;
        it.Next();
        // An iterator that does not move forward would otherwise keep this loop running forever.
        if (it.rangeStartCommand && it.rangeStart <= before) break;
    }
    return runs;
}

// Rounds to whole points with halves going up: 21 half-points are 10.5 and become 11.
float KDHalfPointsToPoints(int32_t halfPoints)
{
    return float(std::lround(double(halfPoints) / 2));
}

// Searches depth first and does not test the root itself. Returns null for a null root or when the
// object has no node.
KDNode* KDFindNode(KDSceneNode* root, const KDObject* object)
{
    for (KDSceneNode* c = root ? root->firstChild : nullptr; c; c = c->next) {
        KDNode* n = static_cast<KDNode*>(c);
        if (n->object == object) return n;
        if (KDNode* inner = KDFindNode(c, object)) return inner;
    }
    return nullptr;
}

bool KDStartsWithWww(const char* link)
{
    // The tests stop at the first mismatch, so a link shorter than four characters isn't read past
    // its terminator. The link must not be null.
    return std::tolower(static_cast<unsigned char>(link[0])) == 'w' &&
           std::tolower(static_cast<unsigned char>(link[1])) == 'w' &&
           std::tolower(static_cast<unsigned char>(link[2])) == 'w' && link[3] == '.';
}

// An object inside a group has the group as its parent, not the document.
bool KDIsTopLevelObject(const KDObject* object, const KDDocumentManager* document)
{
    return object && object->pParent == document;
}

// Takes a text made for an edit out of the document again (a label off its connector first);
// the caller still owns it.
void KDTakeOutNewText(KDEditor* e, KDTextSymbol* text)
{
    if (text->pLink && text->pLink->pConnector) static_cast<KDConnector*>(text->pLink->pConnector)->DetachText(text);
    KDObject* o = text;
    // The selection goes first, so it doesn't keep a node whose object is about to leave the
    // document.
    e->ClearSelection();
    e->document->Detach(&o, 1);
    e->UpdateDocument();
}

// A solid opaque black line of that width.
KDStroke* KDMakeBlackStroke(float width)
{
    KDStroke* stroke = new KDStroke;
    stroke->fWidth = width;
    stroke->nCap = stroke->nJoin = 0;
    stroke->nDash = 0;
    stroke->pBrush = new KDSolidBrush(LGuiColorAlpha(0, 0, 0, 255));
    return stroke;
}

}  // namespace

// --- The font page without window ---

KDPlainFontPage::KDPlainFontPage() : state(new LFormattedTextStateIndependent), change(new LFormattedTextStateChange) {}

KDPlainFontPage::~KDPlainFontPage()
{
    delete state;
    delete change;
}

// Leaves the pending change alone: showing the selection's font is not a choice made by the user.
void KDPlainFontPage::SetState(const LFormattedTextStateIndependent& s)
{
    *state = s;
}

// Hands over the pending change and clears it, so that one choice is applied once; a second call
// reports nothing changed.
void KDPlainFontPage::TakeChange(LFormattedTextStateIndependent& s, LFormattedTextStateChange& c)
{
    s = *state;
    c = *change;
    *change = LFormattedTextStateChange();
}

void KDPlainFontPage::ToggleStyle(int command)
{
    switch (command) {
    case 1004: state->bold = !state->bold; change->bold = true; break;
    case 1005: state->italic = !state->italic; change->italic = true; break;
    case 1006: state->underline = !state->underline; change->underline = true; break;
    default: break;
    }
}

bool KDIsUniformTextSizeEnabled(const KDMainWindowOptions* mainWindow)
{
    if (!mainWindow || !LSVariantApp("VELLUMGRAPHUniformtextsizeon", "VELLUMGRAPHUniformtextsizeoff")) return false;
    // Any value whose first character is neither NUL nor "0" is on.
    LStringLongTemplate<char> value;
    (void)_LUserSettingGetString("Settings", "AutoUniformText", "", value);
    const char* text = value.GetBuffer();
    return text && text[0] && text[0] != '0';
}

// --- Default styles ---

// A default line's cap, join and dash count among the usage choices.
static void KDRecordStrokeChoices(const KDStroke& stroke, const char* cap, const char* join, const char* dash)
{
    LAppUsageStatsChoice(cap, stroke.nCap);
    LAppUsageStatsChoice(join, stroke.nJoin);
    LAppUsageStatsChoice(dash, stroke.nDash);
}

// Stores a clone, so the caller keeps its brush. The old default is deleted first, so the argument
// must not be that same object.
void KDEditor::SetDefaultSymbolFill(const KDBrush* brush)
{
    delete defaultSymbolFill;
    defaultSymbolFill = brush ? brush->MakeClone() : nullptr;
    // Without fill and line a new symbol would be invisible.
    if (!brush && !defaultSymbolStroke) defaultSymbolStroke = KDMakeBlackStroke(0.4f);
}

void KDEditor::SetDefaultSymbolStroke(const KDStroke* stroke)
{
    delete defaultSymbolStroke;
    defaultSymbolStroke = nullptr;
    if (stroke) {
        defaultSymbolStroke = new KDStroke;
        stroke->CopyTo(defaultSymbolStroke);
        KDRecordStrokeChoices(*stroke, "SLineCap", "SLineJoin", "SLineDash");
        return;
    }
    // The counterpart of the rule for fills: with neither line nor fill, a white fill keeps new
    // symbols visible.
    if (!defaultSymbolFill) defaultSymbolFill = new KDSolidBrush(LGuiColorAlpha(kKDWhite, kKDWhite, kKDWhite, 255));
}

void KDEditor::SetDefaultText(const LRichTextArea* text)
{
    delete defaultText;
    defaultText = nullptr;
    if (!text) return;
    defaultText = new LRichTextArea;
    // Only the format at the first position and the alignments are taken over; the characters of
    // the source are not.
    defaultText->SetState(text->GetStateIndependent(0), 0, LRichTextArea::kEnd);
    defaultText->horizontalAlignment = text->horizontalAlignment;
    defaultText->verticalAlignment = text->verticalAlignment;
}

// Unlike the symbol and text defaults, this one is not null after the call, whatever is passed.
void KDEditor::SetDefaultConnectorStroke(const KDStroke* stroke)
{
    delete defaultConnectorStroke;
    if (stroke) {
        defaultConnectorStroke = new KDStroke;
        stroke->CopyTo(defaultConnectorStroke);
        KDRecordStrokeChoices(*stroke, "CLineCap", "CLineJoin", "CLineDash");
        return;
    }
    // A connector needs a visible line: the thin black fallback.
    defaultConnectorStroke = KDMakeBlackStroke(0.2f);
}

// Null is a valid default and means that new texts get no border.
void KDEditor::SetDefaultTextSymbolStroke(const KDStroke* stroke)
{
    delete defaultTextStroke;
    defaultTextStroke = nullptr;
    if (!stroke) return;
    defaultTextStroke = new KDStroke;
    stroke->CopyTo(defaultTextStroke);
}

// The arrays run parallel to the objects, and the caller must have sized them beforehand. The
// brushes and strokes are fresh copies that the caller has to delete.
void KDEditor::GetObjectsProperties(LSizedArray<KDObject*>& objects, LArray<KDBrush*>& fills,
                                    LArray<KDStroke*>& strokes, LArray<LRichTextArea>& texts)
{
    for (uint64_t i = 0; i < objects.size; ++i) {
        const KDObject* o = objects[i];
        fills[i] = o && o->pFillBrush ? o->pFillBrush->MakeClone() : nullptr;
        strokes[i] = nullptr;
        if (o && o->pStroke) {
            strokes[i] = new KDStroke;
            o->pStroke->CopyTo(strokes[i]);
        }
        // An object without text reports the default text style, so the caller still has a style
        // to show.
        if (o && o->pText) o->pText->CopyStyleTo(&texts[i]);
        else if (defaultText) defaultText->CopyStyleTo(&texts[i]);
    }
}

// --- Object properties dialog ---

void KDEditor::ShowObjectPropertiesDialog()
{
    if (selection.size == 1 && selection[0]->object && selection[0]->object->GetObjectType() == kKDObjectTypeSymbol &&
        selection[0]->object->nSwimlaneRole == 1)
        CancelOperation();
    // An open dialog is taken down even when no service is there to show a new one.
    DestroyObjectPropertiesDialog();
    if (gKDEditorServices.showPropertiesDialog) gKDEditorServices.showPropertiesDialog(this);
}

void KDEditor::UpdateTransformObjectPropertiesDialog()
{
    if (gKDEditorServices.updateTransformPropertiesDialog) gKDEditorServices.updateTransformPropertiesDialog(this);
}

// --- Text sizes ---

bool KDEditor::FitTextToShape(const KDSymbol& symbol, LRichTextArea& text)
{
    // Laying out a very long text again and again would be slow, so it goes straight to the
    // smallest size used here.
    if (text.GetStringLength() >= kKDTextWholeLimit) {
        text.SetFontSize(1, 0, LRichTextArea::kEnd);
        return true;
    }
    const LBoundingBox2T<float> box = symbol.GetTextBox();
    const float width = box.right - box.left, height = box.bottom - box.top;
    text.FindSegments(width, height);
    const float laidOut = text.GetHeight();
    // Returning false means the text was not changed: one that already fits is not enlarged.
    if (laidOut <= height) return false;

    // The share of the height that is too much. At height 200 in a box of 100 it is 0.5, so a run
    // of 24 half-points goes to (24 - 12) / 2 = 6 points.
    const double ratio = (double(laidOut) - height) / laidOut;
    // The runs are a separate list, so setting sizes in the loop doesn't disturb the walk.
    for (const KDSizeRun& r : KDSizeRuns(text)) {
        const long points = std::lround((r.halfPoints - ratio * r.halfPoints) / 2);
        // A run that would drop below 1 point keeps its size.
        if (points >= 1) text.SetFontSize(float(points), r.from, r.to);
    }
    // Smaller letters also need fewer lines, so the proportional cut usually shrinks too far. The
    // sizes grow back by a point per step until the text is no longer lower than the box.
    for (int step = 0; step < kKDTextGrowLimit; ++step) {
        text.FindSegments(width, height);
        if (!(height > text.GetHeight())) break;
        for (const KDSizeRun& r : KDSizeRuns(text))
            text.SetFontSize(KDHalfPointsToPoints(r.halfPoints) + 1, r.from, r.to);
    }
    // The growth stops at the first size that fills or exceeds the box, so one point is taken
    // back. If a box of 100 gets heights 60, 80 and 105 at 6, 7 and 8 points, the result is 7.
    for (const KDSizeRun& r : KDSizeRuns(text)) {
        const float points = KDHalfPointsToPoints(r.halfPoints) - 1;
        if (points >= 1) text.SetFontSize(points, r.from, r.to);
    }
    return true;
}

// Gives texts the default size and returns the affected objects with their former texts, in the
// same order. No command is recorded here; the caller does that when the list is not empty.
void KDEditor::SetUniformTextSize(LSizedArray<KDObject*>& objects, LArray<LRichTextArea>& oldTexts)
{
    if (!defaultText) return;
    const int32_t s = defaultText->GetStateIndependent(0).size;
    // Half-points are kept here: 25 becomes 12.5.
    const float target = float(s) / 2;
    if (selection.size == 1 && selection[0]->object) {
        KDObject* only = selection[0]->object;
        if (only->GetObjectType() == kKDObjectTypeConnector) return;
        // A single selected text is only saved, with its size unchanged; the caller applies the
        // new format to it.
        if (only->GetObjectType() == kKDObjectTypeText) {
            objects.SetArrayCapacity(1);
            objects.size = 1;
            objects[0] = only;
            oldTexts.SetArraySize(1);
            if (only->pText) oldTexts[0] = *only->pText;
            return;
        }
    }
    std::vector<std::pair<KDObject*, LRichTextArea>> list;
    // Looks only at the size at the start of the text, and needs an object that has one.
    auto sizeOf = [](const KDObject* o) { return o->pText->GetStateIndependent(0).size; };
    auto setWhole = [&](KDObject* o) {
        o->pText->SetFontSize(target, 0, LRichTextArea::kEnd);
        KDMarkTextDirty(o);
    };
    LSizedArray<KDObject*> all;
    GetAllObjects(all);
    for (uint64_t i = 0; i < all.size; ++i) {
        KDObject* o = all[i];
        const int type = o->GetObjectType();
        if (type != kKDObjectTypeGroup && type != kKDObjectTypeSymbol && type != kKDObjectTypeText &&
            type != kKDObjectTypeImage && type != kKDObjectTypeVectorImage)
            continue;
        for (KDObject* c = o->pFirstChild; c; c = c->pNextSibling) {
            if (!c->pText || sizeOf(c) == s) continue;
            // The copy must be taken before the size is set, or undo would bring back the new
            // size.
            list.emplace_back(c, *c->pText);
            setWhole(c);
        }
        if (o->pText) {
            list.emplace_back(o, *o->pText);
            // A free text is listed with its old state but keeps its own size.
            if (sizeOf(o) != s && type != kKDObjectTypeText) setWhole(o);
        }
    }
    // The output arrays stay as the caller passed them when there is nothing to change.
    if (list.empty()) return;
    objects.SetArrayCapacity(list.size());
    objects.size = list.size();
    oldTexts.SetArraySize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        objects[i] = list[i].first;
        oldTexts[i] = list[i].second;
    }
}

// Scales from the reference and not from the object's current sizes, so repeated calls with
// different factors don't pile up rounding errors. Returns false for anything but a symbol with
// text, and for a reference without sized runs.
bool SetFontSize(KDEditor* editor, KDObject* object, const LRichTextArea& reference, float factor)
{
    if (!editor || !object || object->GetObjectType() != kKDObjectTypeSymbol || !object->pText) return false;
    const std::vector<KDSizeRun> runs = KDSizeRuns(reference);
    if (runs.empty()) return false;
    LRichTextArea copy(*object->pText);
    for (const KDSizeRun& r : runs) {
        // The half-point is dropped before scaling: both 24 and 25 half-points count as 12 points,
        // and a factor of 1.5 gives 18.
        const long points = std::lround(double(r.halfPoints / 2) * factor);
        copy.SetFontSize(float(points), r.from, r.to);
    }
    // The changed copy goes through the document, so the object's own text is not edited directly
    // here.
    editor->document->ApplyTextStyle(object, &copy);
    return true;
}

// --- Creating free texts ---

void KDEditor::SetTextTool(LRichTextArea* text)
{
    if (!text) return;
    Cancel();
    SetTool(kKDToolText);
    // The editor takes the text over and keeps it until CreateTextAt puts it into a shape or a new
    // text symbol.
    pasteText = text;
    ShowHints(nullptr);
}

void KDEditor::CreateText(const Vec2<float>& point, LRichTextArea* text)
{
    if (!text) return;
    // A text still waiting to be placed is replaced, so the new one must be a different object.
    delete pasteText;
    pasteText = text;
    CreateText(point, false);
}

// The point is in view pixels. The search takes a top-level node near it, then goes down to the
// child exactly under it.
KDNode* KDEditor::GetHotTextEditableNode(const Vec2<float>& p)
{
    LList<LListableRef<KDNode>> touched;
    const LBoundingBox2T<float> box(p.x - 5, p.y - 5, p.x + 5, p.y + 5);
    view->TestOverlapRect<KDNode>(touched, box, false, static_cast<void*>(nullptr));
    KDNode* pick = nullptr;
    for (LListableRef<KDNode>* r = touched.head; r; r = r->next) {
        // An entry without an object ends the whole search instead of being skipped.
        if (!r->ref || !r->ref->object) return nullptr;
        // Later entries replace earlier ones, so the last unlocked node that isn't a free text is
        // used.
        if (!r->ref->object->bLocked && r->ref->object->GetObjectType() != kKDObjectTypeText) pick = r->ref;
    }
    if (!pick) return nullptr;
    KDNode* inner = static_cast<KDNode*>(view->TestOverlapPoint(pick, p, view->GetViewTransform(), nullptr));
    // If no child lies under the point, as can happen within the 5 pixel margin, the top-level
    // node itself is the candidate.
    KDNode* result = inner ? inner : pick;
    return result->IsTextEditable() ? result : nullptr;
}

void KDEditor::CreateTextAt(const Vec2<float>& p, bool startEditing)
{
    KDNode* target = nullptr;
    KDTextSymbol* fresh = nullptr;
    // A hot connector takes precedence: the text is then attached to it, even if an editable shape
    // lies under the pointer.
    KDNode* hot = hotConnector ? nullptr : GetHotTextEditableNode(p);
    if (hot) {
        if (pasteText) {
            LRichTextArea* text = pasteText;
            // The pointer is cleared before the command takes the text, so there is one owner at a
            // time.
            pasteText = nullptr;
            DoCommand(new EditTextCommand(hot->object, text, document));
        }
        target = hot;
    } else {
        KDTextSymbol* symbol = new KDTextSymbol;
        if (pasteText) {
            symbol->pText = pasteText;
            pasteText = nullptr;
        }
        symbol->vHalfSize = Vec2<float>(24, 10);
        // The point comes in view pixels, while positions are stored in document coordinates.
        symbol->vPosition = view->GetViewTransform().InverseTransform(p);
        symbol->nLayoutFlags = kKDTextLayoutKeepOffset | kKDTextLayoutFitHeight;
        KDMarkTextDirty(symbol);
        KDMarkUnsaved(document);
        KDObject* o = symbol;
        // The text joins the document before it is anchored, so that the link is made between two
        // of its objects.
        document->Append(&o, 1, nullptr);
        if (hotConnector) {
            if (gKDEditorServices.anchorText) gKDEditorServices.anchorText(this, symbol, view->GetViewTransform());
            else AnchorText(symbol, view->GetViewTransform());
        }
        if (defaultTextStroke) {
            symbol->pStroke = new KDStroke;
            defaultTextStroke->CopyTo(symbol->pStroke);
        }
        // The node of the new text is looked up right afterwards, and it exists only once the
        // scene has been brought up to date.
        UpdateDocument();
        target = KDFindNode(view->root, symbol);
        if (symbol->pText && symbol->pText->GetStringLength() > 0) {
            // Recorded even on a connector kind without labels, so that undo can take it away.
            commands.Add(KDCreateSymbolUndo(document, symbol));
            if (mainWindow) mainWindow->EnableControls();
        } else {
            // An empty text gets no command yet; the edit that follows records it if characters
            // are typed.
            fresh = symbol;
        }
    }
    if (target && target->IsTextEditable() && startEditing) {
        CancelOperation();
        SetTool(kKDToolSelect);
        // The mark is repainted while the hot symbol is still known, then cleared.
        UpdateHotSymbolAnchor();
        hotSymbol = nullptr;
        // From here the operation owns the new text.
        EditText(target, fresh);
        return;
    }
    if (fresh) {
        // An empty text nobody edits would stay in the document without a command.
        KDTakeOutNewText(this, fresh);
        delete fresh;
    }
}

void KDEditor::EditText(KDNode* node, KDTextSymbol* newText)
{
    if (!node) return;
    KDNode* nodes[1] = {node};
    SetSelection(nodes, 1);
    // The operation follows the node that the selection actually holds, and uses the given one
    // only if nothing was selected.
    KDNode* selected = selection.size ? selection[0] : node;
    // The tool is read before the running operation is finished, because a text edit sets its own
    // start tool when it ends.
    KDOperation* op = KDEditTextOperation(selected, this, newText, KDTool(tool));
    FinishOperation();
    InstallOperation(op, false);
    if (mainWindow) mainWindow->EnableControls();
}

// --- In-place text editing ---

static void KDShowTextEditMenuAtPointer(KDEditor* editor, LPopupMenu& menu)
{
    if (editor && editor->documentWindow) editor->documentWindow->DisplayPopupMenu(menu, false);
}

// Can be replaced to show the menu in another way; HandleEvPopup calls it with the finished menu.
void (*gKDShowTextEditMenu)(KDEditor* editor, LPopupMenu& menu) = KDShowTextEditMenuAtPointer;

namespace {

// One text edit, from opening a node to Finish or Cancel. The edited copy lives here, and the
// object receives a fresh copy at every commit, so shape and layout follow the typing. While it
// runs, the node's own text is hidden and the operation draws the text itself.
class EditTextOperation : public KDOperation {
public:
    EditTextOperation(KDNode* node_, KDEditor* editor_, KDTextSymbol* newText_, KDTool startTool_);
    ~EditTextOperation() override;

    KDOperationState BeginMove(KDEditor* editor, const Vec2<float>& p) override;
    KDOperationState Moving(KDEditor* editor, const Vec2<float>& p) override;
    // Ends the drag but leaves the selection it made.
    KDOperationState EndMove(KDEditor*) override
    {
        textEditor->clicked = false;
        return kKDOperationKeep;
    }
    KDOperationState HandleEvPopup(KDEditor* editor, const Vec2<float>& p) override;
    KDOperationState Input(KDEditor* editor, LKey key) override;
    KDOperationState Char(KDEditor* editor, const char* utf8) override;
    // Provisional input takes the same way as typed keys, so the object also shows unfinished
    // compositions.
    int IMEChanged(const LKeyIMEEventData& event) override
    {
        textEditor->EvIMEChanged(event);
        CommitIfChanged();
        return 0;
    }
    KDOperationState HandleCommand(KDEditor* editor, int id) override;
    KDOperationState HandleCommand(KDEditor* editor, int notification, long a, long b) override;
    void Cancel(KDEditor* editor) override;
    void Finish(KDEditor* editor) override;
    void Update(KDEditor* editor) override;
    void Draw(KDEditor* editor, LPaintContext& context, const Mat2<float>& view) override;
    // Ending from outside keeps what was typed; only Cancel discards it.
    void Terminate(KDEditor* e) override { Finish(e); }
    bool IsCapturingKeys() const override { return true; }
    KDOperationState HandleDoubleClick() override { return kKDOperationKeep; }
    void HandleHyperlink(KDEditor* editor, int x, int y) override;

    void UpdateTextEditBounds();
    void EvTextEditorChanged();
    void EvTextEditorUpdate();
    void ShowFontDialog();
    void UpdateFontDialogFromTextTool(LFormattedTextStateIndependent& font);
    // The format run under a view point, or -1.
    int64_t GetSegmentIndex(const Vec2<float>& p);

private:
    // Null for a connector or the document, whose text boxes need no position added. Other objects
    // give their boxes relative to their position.
    KDFigure* Figure() const
    {
        const int t = node->object->GetObjectType();
        return t == kKDObjectTypeConnector || t == kKDObjectTypeDocument ? nullptr
                                                                          : static_cast<KDFigure*>(node->object);
    }
    bool InDisplayBox(const Vec2<float>& p) const;
    // Commits when a key or paste changed the text (the editor is not bound to a host window).
    void CommitIfChanged();
    void ReplaceObjectText(const LRichTextArea* text);
    // RTF instead of plain characters, so that a mere format change also counts as a change.
    void Snapshot(LStringLongTemplate<char>& out) const { editText->GetRTF(out); }

    LRichTextArea* editText = nullptr;       // owned
    LRichTextEditor* textEditor = nullptr;   // owned
    KDEditor* editor = nullptr;              // not owned
    KDFontPage* ownPage = nullptr;           // owned
    KDFontPage* activePage = nullptr;        // not owned: the properties dialog's or ownPage
    KDNode* node = nullptr;                  // not owned
    // The box the object gives its text, used for line breaking; displayBox has the same width but
    // reaches down to the end of longer text.
    LBoundingBox2T<float> editBox;           // document coordinates
    LBoundingBox2T<float> displayBox;        // document coordinates
    LRichTextArea* formerText = nullptr;     // owned; null when the object had none
    KDTextSymbol* newText = nullptr;         // owned until its creation is recorded
    // Set when Finish or Cancel begins, so that Update takes no more font choices.
    bool ending = false;
    bool modified = false;
    // Both ways of ending the edit put this tool back.
    KDTool startTool = kKDToolSelect;
    LStringLongTemplate<char> committed;     // the edit text as last put into the object
};

EditTextOperation::EditTextOperation(KDNode* node_, KDEditor* editor_, KDTextSymbol* newText_, KDTool startTool_)
    : editor(editor_), node(node_), newText(newText_), startTool(startTool_)
{
    editText = new LRichTextArea;
    textEditor = new LRichTextEditor(editText);
    ownPage = gKDMakeFontPage ? gKDMakeFontPage(editor) : nullptr;
    // The operation has a page of its own even when the dialog's page is the active one, so Show
    // and Hide need no null test.
    if (!ownPage) ownPage = new KDPlainFontPage;
    editor->UpdateObjectPropertiesDialog();
    KDFontPage* dialogPage = gKDEditorServices.propertiesFontPage ? gKDEditorServices.propertiesFontPage(editor) : nullptr;
    activePage = dialogPage ? dialogPage : ownPage;

    KDObject* object = node->object;
    if (object->pText) {
        // The state undo and Cancel return to. Staying null records that the object had no text.
        formerText = new LRichTextArea(*object->pText);
        *editText = *object->pText;
    } else if (editor->defaultText) {
        editor->defaultText->CopyStyleTo(editText);
    }
    UpdateTextEditBounds();
    // Taken before any input, so that a key which changes nothing, such as an arrow, isn't
    // mistaken for an edit.
    Snapshot(committed);
    if (KDFigure* f = Figure()) {
        const LBoundingBox2T<float>& b = f->GetTextBoundsWithRotation();
        const bool fitting = editor->mainWindow && editor->mainWindow->autoFitText;
        if (b.bottom - b.top > f->vHalfSize.y && !fitting) EvTextEditorChanged();
    }
    textEditor->IMESetUnderlineThickness(1.5f);
    // Without this the object's text would be drawn a second time beneath the edited copy.
    node->textVisible = false;
    node->UpdateBounds();
    // The edit starts with the whole text selected and the caret at its end, so typing replaces
    // it.
    textEditor->anchor = 0;
    textEditor->caret = editText->GetStringLength();
    EvTextEditorUpdate();
    ShowFontDialog();
}

// Frees the new text and the former text only if they are still owned here: Finish sets the
// pointers to null when a command takes them. The text editor goes before the text it works on.
EditTextOperation::~EditTextOperation()
{
    if (ownPage) ownPage->Hide();
    delete newText;
    delete formerText;
    delete ownPage;
    delete textEditor;
    delete editText;
}

// Computes both boxes afresh from the object. Call it after anything that moves or resizes the
// object or changes the height of the text.
void EditTextOperation::UpdateTextEditBounds()
{
    KDObject* object = node->object;
    KDFigure* f = Figure();
    editBox = f ? f->GetTextBoxWithRotation() : object->GetTextBox();
    editText->FindSegments(editBox.right - editBox.left, editBox.bottom - editBox.top);
    // The lower edge follows the text when it is higher than the box: top -10, bottom 10 and a
    // text height of 35 give a bottom of 25.
    displayBox = LBoundingBox2T<float>(editBox.left, editBox.top, editBox.right,
                                       std::max(editBox.bottom, editBox.top + editText->GetHeight()));
    // The position is added last, after the heights were compared in the figure's own coordinates.
    if (f) {
        editBox = LBoundingBox2T<float>(editBox.left + f->vPosition.x, editBox.top + f->vPosition.y,
                                        editBox.right + f->vPosition.x, editBox.bottom + f->vPosition.y);
        displayBox = LBoundingBox2T<float>(displayBox.left + f->vPosition.x, displayBox.top + f->vPosition.y,
                                           displayBox.right + f->vPosition.x, displayBox.bottom + f->vPosition.y);
    }
    textEditor->boxLeft = displayBox.left;
    textEditor->boxTop = displayBox.top;
    textEditor->boxRight = displayBox.right;
    textEditor->boxBottom = displayBox.bottom;
}

// Puts a copy into the object, so the argument stays with its owner. The old text is deleted
// first, hence the argument must not be the object's own text. Null leaves the object without one.
void EditTextOperation::ReplaceObjectText(const LRichTextArea* text)
{
    KDObject* object = node->object;
    delete object->pText;
    object->pText = text ? new LRichTextArea(*text) : nullptr;
    KDMarkTextDirty(object);
    KDMarkUnsaved(editor->document);
}

void EditTextOperation::EvTextEditorChanged()
{
    const Mat2<float> v = editor->view->GetViewTransform();
    // Repaints the old area before the boxes are computed again, since the text may be about to
    // shrink.
    editor->view->UpdateScreenRect(KDTransformBox(v, displayBox));
    ReplaceObjectText(editText);
    // The update can change the object's size, so it has to come before the boxes are read again.
    editor->UpdateDocument();
    const LBoundingBox2T<float> old = displayBox;
    UpdateTextEditBounds();
    modified = true;
    // Keeps the snapshot in step; otherwise the next caret move would look like a change and
    // commit again.
    Snapshot(committed);
    if (old.left != displayBox.left || old.top != displayBox.top || old.right != displayBox.right ||
        old.bottom != displayBox.bottom)
        editor->view->UpdateScreenRect(KDTransformBox(v, displayBox));
}

void EditTextOperation::CommitIfChanged()
{
    LStringLongTemplate<char> now;
    Snapshot(now);
    const char* a = now.GetBuffer();
    const char* b = committed.GetBuffer();
    // A missing buffer counts as an empty text. Without a difference only the caret and selection
    // are refreshed, which spares a document update.
    if (strcmp(a ? a : "", b ? b : "") != 0) EvTextEditorChanged();
    else EvTextEditorUpdate();
}

void EditTextOperation::EvTextEditorUpdate()
{
    editText->FindSegments(editBox.right - editBox.left, editBox.bottom - editBox.top);
    editor->view->UpdateScreenRect(KDTransformBox(editor->view->GetViewTransform(), displayBox));
    // While a format waits to be used for the next input, the page must keep showing it and not
    // the font at the caret.
    if (!textEditor->pendingActive) activePage->SetState(textEditor->GetSelectionFont());
}

// Shows the own page only when the properties dialog isn't open, then settles the starting font
// and passes it to the active page.
void EditTextOperation::ShowFontDialog()
{
    editor->UpdateObjectPropertiesDialog();
    const bool dialogOpen = gKDEditorServices.propertiesFontPage && gKDEditorServices.propertiesFontPage(editor);
    if (!dialogOpen && editor->mainWindow && editor->mainWindow->nativeWindow) {
        // Centred above the text's anchor point on screen.
        const double scale = editor->mainWindow->backingScale;
        const int width = int(scale * 320);
        const float u = ownPage->GetLayoutUnit();
        // Each part is rounded by itself and then multiplied: a unit of 20 gives 67 + 2 * 8 + 3 *
        // 25 = 158 pixels.
        const int height = int(3.36f * u + 0.5f) + 2 * int(0.412f * u + 0.5f) + 3 * int(1.23f * u + 0.5f);
        Vec2<float> anchor;
        if (KDFigure* f = Figure()) anchor = f->GetFigureMatrix().Transform(f->GetTextBoxPosition());
        int ox = 0, oy = 0;
        KDDocumentView* view = editor->view;
        if (view->pWindow && view->hView) view->pWindow->_GetControlAbsoluteScreenPositionPixels(view->GetPaintView(), ox, oy);
        // From document to view pixels, then to the screen by adding the view's origin there.
        const Vec2<float> s = editor->view->GetViewTransform().Transform(anchor) + Vec2<float>(float(ox), float(oy));
        const float half = Figure() ? Figure()->vHalfSize.y : 0;
        int left = int(s.x - 0.5f * width);
        // The page ends 0.15 of its height above the figure's upper edge when the anchor lies at
        // the centre; the zoom turns the half height into pixels.
        int top = int(s.y - 1.15f * height - half * editor->view->zoom);
        // Kept inside the main window: its top, its left edge, its right edge.
        if (LMacWindow* main = dynamic_cast<LMacWindow*>(editor->mainWindow); main && main->hView) {
            RECT frame{};
            main->GetWindowRect(frame);
            top = std::max(top, int(frame.top));
            left = left < frame.left ? int(frame.left) : std::min(left, int(frame.right) - width);
        }
        ownPage->Show(left, top, width, height);
    }
    LFormattedTextStateIndependent font = textEditor->GetSelectionFont();
    // The stored default font is used only if the object had no text before, so existing formats
    // aren't overwritten.
    if (LSVariantApp("VELLUMGRAPHDefaultfontsettingson", "VELLUMGRAPHDefaultfontsettingsoff") && !formerText) {
        const int size = LUserSettingGet<int>("Settings", "DefaultFontSize", 12);
        LStringLongTemplate<char> stored;
        const char* name = "Lucida Grande";
        // A stored name that is missing or empty leaves the built-in one in place.
        if (_LUserSettingGetString("Settings", "DefaultFont", "Lucida Grande", stored) && stored.GetBuffer() &&
            *stored.GetBuffer())
            name = stored.GetBuffer();
        editText->SetFontSize(float(size), 0, LRichTextArea::kEnd);
        editText->SetFontName(name, 0, LRichTextArea::kEnd);
        // The setting is in points and the state in half-points: 12 is stored as 24.
        font.size = size * 2;
        snprintf(font.fontName, sizeof font.fontName, "%s", name);
        LFormattedTextStateChange change;
        // Only size and name are marked, so bold, colour and the other attributes stay as they
        // are.
        change.size = change.fontName = true;
        textEditor->SetSelectionFont(font, change);
        // The new size changes the height of the text, so the boxes have to follow.
        UpdateTextEditBounds();
    }
    // Comes after the default font, so a title setting wins over it, and before the page is
    // filled, so the page shows the final font.
    UpdateFontDialogFromTextTool(font);
    activePage->SetState(font);
}

// Setting 0 gives a bold 30 point title and 1 a bold 18 point one. Any other value, including the
// default 2, leaves both the text and the font alone.
void EditTextOperation::UpdateFontDialogFromTextTool(LFormattedTextStateIndependent& font)
{
    if (!LSVariantApp("VELLUMGRAPHTitletexton", "VELLUMGRAPHTitletextoff")) return;
    const int choice = LUserSettingGet<int>("Settings", "TitleText", 2);
    const float size = choice == 0 ? 30 : choice == 1 ? 18 : 0;
    if (size == 0) return;
    snprintf(font.fontName, sizeof font.fontName, "%s", "Lucida Grande");
    font.bold = 1;
    font.size = int32_t(size * 2);
    // The text is changed as well as the state, so that the page and the canvas agree.
    editText->SetFontName("Lucida Grande", 0, LRichTextArea::kEnd);
    editText->SetFontSize(size, 0, LRichTextArea::kEnd);
    editText->SetBold(true, 0, LRichTextArea::kEnd);
    UpdateTextEditBounds();
}

// Takes view pixels and tests the box that grows with the text, edges included, so overflowing
// lines can be clicked too.
bool EditTextOperation::InDisplayBox(const Vec2<float>& p) const
{
    const LBoundingBox2T<float> s = KDTransformBox(editor->view->GetViewTransform(), displayBox);
    return s.left <= p.x && p.x <= s.right && s.top <= p.y && p.y <= s.bottom;
}

KDOperationState EditTextOperation::BeginMove(KDEditor* e, const Vec2<float>& p)
{
    // A press beside the text ends the edit and keeps what was typed.
    if (!InDisplayBox(p)) return kKDOperationFinish;
    // The text editor's box is in document coordinates, so the point must be too.
    const Vec2<float> d = e->view->GetViewTransform().InverseTransform(p);
    textEditor->EvLButtonDown(LPointTemplate<float>(d.x, d.y));
    EvTextEditorUpdate();
    return kKDOperationKeep;
}

KDOperationState EditTextOperation::Moving(KDEditor* e, const Vec2<float>& p)
{
    if (textEditor->clicked) {
        const Vec2<float> d = e->view->GetViewTransform().InverseTransform(p);
        int64_t i = editText->FindIndex(LPointTemplate<float>(d.x - displayBox.left, d.y - displayBox.top));
        if (i < 0) i = 0;
        // Only the caret moves; the anchor stays at the press, and that extends the selection. The
        // index is capped at the text's length.
        textEditor->caret = std::min<uint64_t>(uint64_t(i), editText->GetStringLength());
        EvTextEditorUpdate();
    }
    // The link test runs with or without a drag, so the cursor follows mere hovering too.
    const int64_t run = GetSegmentIndex(p);
    const bool overLink = run >= 0 && editText->segments[uint64_t(run)].state.hyperlink >= 0;
    if (overLink) {
        e->view->SetCursorResource(kKDCursorHyperlink);
        e->ShowHints("[Hyperlink] Click to follow link");
    } else {
        e->view->cursorKind = kKDCursorArrow;
        e->view->cursorResource = -1;
        e->view->RestoreCursor();
    }
    return kKDOperationKeep;
}

int64_t EditTextOperation::GetSegmentIndex(const Vec2<float>& p)
{
    const Vec2<float> d = editor->view->GetViewTransform().InverseTransform(p);
    const int64_t i = editText->FindIndex(LPointTemplate<float>(d.x - displayBox.left, d.y - displayBox.top));
    // An index alone doesn't prove that the point is on the text, so the box is tested as well.
    if (i < 0 || d.x < displayBox.left || d.x > displayBox.right || d.y < displayBox.top || d.y > displayBox.bottom)
        return -1;
    for (uint64_t k = 0; k < editText->segments.size; ++k) {
        const LRichTextAreaSegment& s = editText->segments[k];
        // Ends are exclusive: with runs 0 to 5 and 5 to 9, index 5 belongs to the second.
        if (uint64_t(i) >= s.start && uint64_t(i) < s.end) return int64_t(k);
    }
    return -1;
}

void EditTextOperation::HandleHyperlink(KDEditor*, int x, int y)
{
    const int64_t run = GetSegmentIndex(Vec2<float>(float(x), float(y)));
    if (run < 0) return;
    const int64_t n = editText->segments[uint64_t(run)].state.hyperlink;
    if (n < 0) return;
    const LFormattedText& t = editText->text;
    const uint64_t count = t.GetHyperlinkCount();
    const char* first = count > 0 ? t.GetHyperlinkInTable(0) : nullptr;
    const char* link = nullptr;
    // If entry 0 holds a link, the number indexes the table directly. If it is empty, the links
    // begin at entry 1 and the number is shifted: with three entries, number 1 then opens entry 2,
    // and number 2 opens nothing.
    if (first && *first) link = uint64_t(n) < count ? t.GetHyperlinkInTable(n) : nullptr;
    else if (uint64_t(n) + 1 < count) link = t.GetHyperlinkInTable(n + 1);
    else link = first;
    if (!link || !*link) return;
    // A link written without scheme ("www.") is a web page; the opener takes only web and
    // mail addresses.
    if (KDStartsWithWww(link)) {
        std::string web = std::string("http://") + link;
        (void)LRichTextOpenLink(web.c_str());
        return;
    }
    (void)LRichTextOpenLink(link);
}

KDOperationState EditTextOperation::HandleEvPopup(KDEditor* e, const Vec2<float>& p)
{
    // A click beside the text ends the edit without a menu, and the selection is dropped.
    if (!InDisplayBox(p)) {
        e->ClearSelection();
        return kKDOperationFinish;
    }
    // A chosen entry reaches this operation as the window's command.
    LPopupMenu menu;
    menu.Create(e->documentWindow, "");
    // The numbers must match the cases in HandleCommand, where the chosen entry arrives.
    menu.AppendMenuItem(1102, "Cut");
    menu.AppendMenuItem(1101, "Copy");
    menu.AppendMenuItem(1103, "Paste");
    const bool selection = textEditor->HasSelection();
    menu.EnableMenuItem(1102, selection);
    menu.EnableMenuItem(1101, selection);
    menu.EnableMenuItem(1103, LClipboard::HasText() || LClipboard::HasRTF());
    gKDShowTextEditMenu(e, menu);
    return kKDOperationKeep;
}

KDOperationState EditTextOperation::Input(KDEditor* e, LKey key)
{
    // The text editor gets the key first; the shortcuts below only see what it did not use.
    if (textEditor->EvKeyDown(key)) {
        CommitIfChanged();
        return kKDOperationKeep;
    }
    const unsigned mods = key.GetCode() & kLKeyModifierMask;
    const unsigned code = key.GetCode() & kLKeyCodeMask;
    const int ch = std::tolower(int(key.GetCode() & kLKeyCharMask));
    // Only character keys with Command count, and not those that add Option or Control.
    if (code == 0 && (mods & kLKeyCommand) && !(mods & (kLKeyOption | kLKeyControl))) {
        const int style = ch == 'b' ? 1004 : ch == 'i' ? 1005 : ch == 'u' ? 1006 : 0;
        if (style && !(mods & kLKeyShift)) {
            // Goes through the page and Update like a click on the page's button, so page and text
            // stay the same.
            activePage->ToggleStyle(style);
            Update(e);
            return kKDOperationKeep;
        }
        if (ch == 'z' && !(mods & kLKeyShift)) {
            // With nothing to undo, the key is passed on to whoever else handles it.
            if (e->commands.nCurrent == -1) return kKDOperationNotHandled;
            e->Undo();
            return kKDOperationKeep;
        }
    }
    const unsigned vk = code >> 24;
    // Command with an arrow that the editor left unused is swallowed here, so it doesn't act on
    // anything outside the text.
    if ((mods & kLKeyCommand) && (vk == kLVKLeftArrow || vk == kLVKRightArrow)) return kKDOperationKeep;
    // Escape finishes and keeps the text; it does not cancel.
    if (vk == kLVKEscape) return kKDOperationFinish;
    return kKDOperationNotHandled;
}

KDOperationState EditTextOperation::Char(KDEditor*, const char* utf8)
{
    // Control characters are dropped without a change; such keys were already offered to Input.
    if (!utf8 || uint8_t(utf8[0]) <= 31) return kKDOperationKeep;
    // Final text replaces the provisional composition, which therefore has to be removed first.
    if (textEditor->composing && textEditor->compositionStart >= 0 && textEditor->compositionEnd >= 0) {
        uint64_t n = 0;
        const char* s = editText->text.text.GetBuffer();
        for (int32_t i = textEditor->compositionStart; s && i < textEditor->compositionEnd; ++i)
            if ((uint8_t(s[i]) & 0xC0) != 0x80) ++n;
        textEditor->caret = uint64_t(textEditor->compositionEnd);
        // Without an anchor there is no selection, so each deletion takes just the character
        // before the caret.
        textEditor->anchor = LRichTextEditor::kNoAnchor;
        for (uint64_t i = 0; i < n; ++i) (void)textEditor->DeleteText(true);
        textEditor->IMEReset();
    }
    textEditor->AddString(utf8);
    CommitIfChanged();
    return kKDOperationKeep;
}

// Commands that return at once leave the text as it is; those that break go on to the commit
// below.
KDOperationState EditTextOperation::HandleCommand(KDEditor*, int id)
{
    switch (id) {
    case 102: ShowFontDialog(); return kKDOperationKeep;
    case 103: ownPage->Hide(); return kKDOperationKeep;
    case 104:
    // 104 makes the text editor active and 105 inactive, and the refresh shows the difference.
    case 105:
        textEditor->active = id == 104;
        EvTextEditorUpdate();
        return kKDOperationKeep;
    case 1101: textEditor->Copy(); return kKDOperationKeep;
    case 1102: textEditor->Cut(); break;
    case 1103: textEditor->Paste(); break;
    case 1113: textEditor->PastePlainText(); break;
    case 1104:
        // A selection is removed as a whole; without one the character after the caret goes.
        if (textEditor->HasSelection()) (void)textEditor->DeleteText(true);
        else (void)textEditor->DeleteText(false);
        break;
    default: return kKDOperationNotHandled;
    }
    CommitIfChanged();
    return kKDOperationKeep;
}

// Notifications have their own numbers, apart from the commands above. 1 refreshes, 2 commits
// without comparing, and 3 is accepted with nothing to do.
KDOperationState EditTextOperation::HandleCommand(KDEditor*, int notification, long, long)
{
    switch (notification) {
    case 1: EvTextEditorUpdate(); return kKDOperationKeep;
    case 2: EvTextEditorChanged(); return kKDOperationKeep;
    case 3: return kKDOperationKeep;
    default: return kKDOperationNotHandled;
    }
}

// Applies what was chosen on the active page to the selection. It can be called at any time, as a
// page without a pending change leads to no edit.
void EditTextOperation::Update(KDEditor* e)
{
    if (ending) return;
    LFormattedTextStateIndependent state;
    LFormattedTextStateChange change;
    activePage->TakeChange(state, change);
    // With uniform sizes on, a size change on a selection also reaches the other texts. Their
    // command is recorded before the one for this edit, which Finish adds.
    if (KDIsUniformTextSizeEnabled(e->mainWindow) && textEditor->HasSelection() && change.size) {
        LSizedArray<KDObject*> objects;
        LArray<LRichTextArea> old;
        e->SetUniformTextSize(objects, old);
        if (objects.size) {
            e->commands.Add(KDApplyTextStyleUndo(e->document, objects, old));
            if (e->mainWindow) e->mainWindow->EnableControls();
        }
    }
    const bool any = change.fontName || change.size || change.bold || change.italic || change.underline ||
                     change.color || change.alignmentX || change.alignmentY;
    // Without a choice the text must not be touched, or every update would set the page's font on
    // the selection.
    if (!any) return;
    textEditor->SetSelectionFont(state, change);
    CommitIfChanged();
}

void EditTextOperation::Draw(KDEditor* editor, LPaintContext& context, const Mat2<float>& view)
{
    // The input method's candidates go under the caret's line.
    if (editor && editor->view) {
        // The caret is capped in case the text has become shorter.
        const uint64_t caret = std::min<uint64_t>(textEditor->caret, editText->GetStringLength());
        const LPointTemplate<float> p = editText->FindPosition(caret);
        const Vec2<float> below = view.Transform(Vec2<float>(textEditor->boxLeft + p.x, textEditor->boxTop + p.y));
        editor->view->ShowCompositionCaret(below, 1);
    }
    KDSurfacePainter painter(context);
    // The frame is drawn in pixels, so its line stays 1 pixel wide at any zoom.
    painter.TransformReset(Mat2<float>().ToLMatrix());
    const LBoundingBox2T<float> s = KDTransformBox(view, displayBox);
    LGraphicsPath box;
    box.AddRectangle(s.left, s.top, s.right - s.left, s.bottom - s.top);
    LBrushInfo white, grey;
    KDSolidBrush(LGuiColorAlpha(kKDWhite, kKDWhite, kKDWhite)).ComputeGraphicsBrush(white);
    KDSolidBrush(LGuiColorAlpha(0x7F00, 0x7F00, 0x7F00)).ComputeGraphicsBrush(grey);
    // The white ground covers the shape and whatever lies behind the text while it is edited.
    painter.FillPath(white, box);
    painter.DrawPath(grey, box, 1, nullptr);
    // Back to document coordinates, in which the text editor and the text have their boxes.
    painter.TransformReset(view.ToLMatrix());
    textEditor->Paint(context);
    editText->Paint(painter, displayBox);
}

void EditTextOperation::Finish(KDEditor* e)
{
    ending = true;
    // A last commit, so the object holds the final text even if a change has not been reported
    // yet.
    EvTextEditorChanged();
    KDObject* object = node->object;
    const bool hasCharacters = editText->GetStringLength() > 0;
    if (object->GetObjectType() == kKDObjectTypeText && hasCharacters &&
        LSVariantApp("VELLUMGRAPHResizetextwidthafterediton", "VELLUMGRAPHResizetextwidthaftereditoff")) {
        KDTextSymbol* t = static_cast<KDTextSymbol*>(object);
        // Half the width, so the box becomes 1.4 times as wide as the text: width 100 gives 70.
        // Below about 14 the minimum of 10 applies.
        t->vHalfSize.x = std::max(10.0f, 0.7f * editText->GetWidth());
        t->vHalfSize.x = std::max(t->vHalfSize.x, 0.1f);
        t->vHalfSize.y = std::max(t->vHalfSize.y, 0.1f);
        t->nLayoutFlags |= kKDTextLayoutFitHeight;
        KDMarkTextDirty(t);
    }
    // An emptied text is stored as none at all, not as a text of length zero.
    ReplaceObjectText(hasCharacters ? editText : nullptr);
    node->textVisible = true;
    EvTextEditorUpdate();

    const bool formerHadCharacters = formerText && formerText->GetStringLength() > 0;
    // A text created for this edit has no command yet, so it is either recorded as a creation or
    // taken out again.
    if (newText && !formerHadCharacters) {
        if (hasCharacters) {
            KDTextSymbol* created = newText;
            // Cleared so that the destructor doesn't delete a symbol that now belongs to the
            // document.
            newText = nullptr;
            e->commands.Add(KDCreateSymbolUndo(e->document, created));
            if (e->mainWindow) e->mainWindow->EnableControls();
        } else {
            // The pointer stays set, and the destructor frees the symbol.
            KDTakeOutNewText(e, newText);
        }
    } else if (!hasCharacters && object->GetObjectType() == kKDObjectTypeText) {
        // Emptying an existing free text deletes it. The former text goes back in first, so that
        // undoing the deletion brings it back with its characters.
        ReplaceObjectText(formerText);
        node->textVisible = false;
        e->ClearSelection();
        e->UpdateDocument();
        if (KDIsTopLevelObject(object, e->document)) {
            LSizedArray<KDObject*> list(1, 1);
            list[0] = object;
            e->DoCommand(KDDeleteObjectExecution(e->document, list));
        } else {
            // The node is looked up again, because the scene was updated after the edit began. The
            // grouped text stays, with its former characters.
            if (KDNode* n = KDFindNode(e->view->root, object)) n->textVisible = true;
            if (e->mainWindow) e->mainWindow->ShowInfoBar(kKDGroupedTextRefusal);
        }
    } else {
        // Recorded even with uniform text sizes, after any style command, so no edit escapes undo.
        LRichTextArea* former = formerText;
        // The command owns the former text from here on, and null keeps the destructor away from
        // it.
        formerText = nullptr;
        // The object already has the new text, so the command is recorded and not executed.
        e->commands.Add(new EditTextCommand(object, former, e->document));
        if (e->mainWindow) e->mainWindow->EnableControls();
    }
    e->SetTool(startTool);
}

void EditTextOperation::Cancel(KDEditor* e)
{
    ending = true;
    // A text made for this edit disappears without an undo step, and the destructor frees it. An
    // existing object gets its former text back, or none if it had none.
    if (newText) {
        KDTakeOutNewText(e, newText);
    } else {
        ReplaceObjectText(formerText);
        EvTextEditorUpdate();
        node->textVisible = true;
    }
    e->SetTool(startTool);
}

}  // namespace

// The way in from outside, since the class is local to this unit. The node, its object and the
// editor must not be null; the new text may be, and otherwise passes to the operation.
KDOperation* KDEditTextOperation(KDNode* node, KDEditor* editor, KDTextSymbol* newText, KDTool startTool)
{
    return new EditTextOperation(node, editor, newText, startTool);
}
