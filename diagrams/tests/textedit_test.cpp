// Free texts made with the text tool or by pasting, and the in-place editing of an object's
// text, driven through the editor's entry points: what each ending records on the undo stack.
#include <string>
#include <vector>

#include "../../llib/gtk/tests/gtktest.h"
#include "createtest.h"
#include "dialogs/fontdialog.h"
#include "llib/gen/settings.h"
#include "llib/gtk/hyperlink.h"
#include "llib/gtk/menu.h"
#include "llib/gui/formattedtext.h"

namespace {

// A free text of those characters at document (x, y), shown in the scene.
KDTextSymbol* AddText(CreateFixture& f, const char* chars, float x = 0, float y = 0, KDObject* parent = nullptr)
{
    // The box is 48 by 20 and centred on (x, y), so at the default position it spans -24 to 24
    // across and -10 to 10 down. The link tests pick their click points from these numbers.
    KDTextSymbol* t = new KDTextSymbol;
    t->vHalfSize = Vec2<float>(24, 10);
    t->vPosition = Vec2<float>(x, y);
    t->pText = new LRichTextArea;
    t->pText->AlterText(0, 0, chars);
    // Runs after AlterText so that the range from 0 to kEnd covers the characters just inserted.
    t->pText->SetFontSize(12, 0, LRichTextArea::kEnd);
    KDObject* o = t;
    f.doc->Append(&o, 1, parent);
    // Brings the scene up to date with the appended object; the tests then look up its node with
    // f.Node(t) and hand that to EditText.
    f.editor->UpdateDocument();
    return t;
}

// The click puts a text object in the document at once, before anything is typed, so the object
// count is 1 during the edit. Ending the edit while it is still empty takes the object out again
// and leaves the undo stack untouched.
TEST(TextTool, ClickOnEmptySpaceWithNothingTypedLeavesNothing)
{
    CreateFixture f;
    f.editor->SetTool(kKDToolText);
    f.Click(f.At(0, 0));
    ASSERT_NE(f.editor->operation, nullptr) << "editing started";
    ASSERT_EQ(f.Objects().size(), 1u);
    f.Escape();
    EXPECT_EQ(f.editor->operation, nullptr);
    EXPECT_TRUE(f.Objects().empty());
    EXPECT_EQ(f.editor->commands.nCount, 0u);
}

TEST(TextTool, TypingThenEscapeRecordsOneCreation)
{
    CreateFixture f;
    f.editor->SetTool(kKDToolText);
    f.Click(f.At(10, 20));
    f.Type("abc");
    ASSERT_EQ(f.Objects().size(), 1u);
    EXPECT_EQ(CreateFixture::TextOf(f.Objects()[0]), "abc") << "every change is committed at once";
    f.Escape();
    EXPECT_EQ(f.Stack(), std::vector<std::string>{"Create Symbol (Text)"});
    ASSERT_EQ(f.Objects().size(), 1u);
    KDTextSymbol* t = static_cast<KDTextSymbol*>(f.Objects()[0]);
    EXPECT_NEAR(t->vPosition.x, 10, 0.01);
    // Compared for equality, not as a mask, so a further flag on a clicked text would fail here
    // too.
    EXPECT_EQ(t->nLayoutFlags, unsigned(kKDTextLayoutKeepOffset | kKDTextLayoutFitHeight));
    EXPECT_TRUE(f.Node(t)->textVisible);

    f.editor->Undo();
    EXPECT_TRUE(f.Objects().empty());
    f.editor->Redo();
    // The object is read from the list again instead of through t, since undo removed it in
    // between. at(0) throws if redo brought nothing back, where [0] would read past the end.
    EXPECT_EQ(CreateFixture::TextOf(f.Objects().at(0)), "abc");
}

// Two Type calls tell replacing from appending: "n" replaces the selected "old", then "ew" has to
// land behind it. If the selection outlived the first key, the text would end as "ew". Both calls
// together still make a single "Edit Text" entry.
TEST(TextEdit, StartsWithAllSelectedAndTypingReplaces)
{
    CreateFixture f;
    KDTextSymbol* t = AddText(f, "old");
    f.editor->EditText(f.Node(t));
    f.Type("n");
    f.Type("ew");
    EXPECT_EQ(CreateFixture::TextOf(t), "new");
    f.Escape();
    EXPECT_EQ(CreateFixture::TextOf(t), "new") << "and keeps it";
    EXPECT_EQ(f.Stack(), std::vector<std::string>{"Edit Text"});
    f.editor->Undo();
    EXPECT_EQ(CreateFixture::TextOf(t), "old");
}

TEST(TextEdit, CtrlBBoldsTheSelection)
{
    // With the plain page, and with the edit's own font window where that window could not open
    // (this editor's main window has no view).
    for (KDFontPage* (*makePage)(KDEditor*) : {static_cast<KDFontPage* (*)(KDEditor*)>(nullptr), &KDMakeEditFontWindow}) {
        SCOPED_TRACE(makePage ? "own font window" : "plain page");
        CreateFixture f;
        // Set before EditText so that the edit starts with the page maker this pass is about; null
        // stands for the plain page.
        gKDMakeFontPage = makePage;
        KDTextSymbol* t = AddText(f, "word");
        f.editor->EditText(f.Node(t));
        EXPECT_TRUE(f.Ctrl('b'));
        EXPECT_EQ(t->pText->GetStateIndependent(0).bold, 1);
        // The second press turns bold off again, which needs the selection to survive the first.
        // No character is selected by hand: the edit starts with the whole text selected.
        EXPECT_TRUE(f.Ctrl('b'));
        EXPECT_EQ(t->pText->GetStateIndependent(0).bold, 0);
        EXPECT_TRUE(f.Ctrl('i'));
        EXPECT_EQ(t->pText->GetStateIndependent(0).italic, 1);
        f.Escape();
    }
}

TEST(TextEdit, EmptyingATopLevelTextDeletesItUndoably)
{
    CreateFixture f;
    KDTextSymbol* t = AddText(f, "gone");
    f.editor->EditText(f.Node(t));
    // The virtual key code goes in the top byte and the low 24 bits stay zero. As the whole text
    // is selected at the start, one Delete empties it.
    EXPECT_TRUE(f.Key(unsigned(kLVKDelete) << 24));
    f.Escape();
    EXPECT_TRUE(f.Objects().empty());
    // The edit ends as one deletion, with no separate "Edit Text" before it. Its undo must
    // therefore bring back "gone", the text from before the edit, and not the emptied object.
    EXPECT_EQ(f.Stack(), std::vector<std::string>{"Delete Object"});
    f.editor->Undo();
    ASSERT_EQ(f.Objects().size(), 1u);
    EXPECT_EQ(CreateFixture::TextOf(f.Objects()[0]), "gone");
}

TEST(TextEdit, EmptyingAGroupedTextGivesItsTextBack)
{
    CreateFixture f;
    KDTextSymbol* t = AddText(f, "keep");
    SceneSymbol* r = f.Rect(40, 0);
    f.Group({t, r});
    f.editor->EditText(f.Node(t));
    EXPECT_TRUE(f.Key(unsigned(kLVKDelete) << 24));
    f.Escape();
    EXPECT_EQ(CreateFixture::TextOf(t), "keep");
    EXPECT_EQ(f.editor->commands.nCount, 0u);
    EXPECT_EQ(f.main.infoBar, std::vector<std::string>{"Unable to delete grouped object. Ungroup object first."});
    ASSERT_NE(f.Node(t), nullptr);
    EXPECT_TRUE(f.Node(t)->textVisible);
}

TEST(TextEdit, UndoKeyOnAnEmptyStackIsPassedOn)
{
    CreateFixture f;
    KDTextSymbol* t = AddText(f, "abc");
    f.editor->EditText(f.Node(t));
    KDOperation* op = f.editor->operation;
    // With nothing to undo, the key is reported as not handled and the same operation keeps
    // running.
    EXPECT_FALSE(f.Ctrl('z')) << "not consumed";
    EXPECT_EQ(f.editor->operation, op);

    // Records one "Edit Text", so the second edit starts with a command on the stack. Ctrl+Z then
    // does two things in one press: it ends the running edit and undoes the earlier one, taking
    // "x" back to "abc".
    f.Type("x");
    f.Escape();
    f.editor->EditText(f.Node(t));
    EXPECT_TRUE(f.Ctrl('z')) << "with a command to undo, the edit is cancelled and undone";
    EXPECT_EQ(f.editor->operation, nullptr);
    EXPECT_EQ(CreateFixture::TextOf(t), "abc");
}

TEST(TextEdit, ClickOutsideFinishesAndRecords)
{
    CreateFixture f;
    KDTextSymbol* t = AddText(f, "abc");
    f.editor->EditText(f.Node(t));
    f.Type("z");
    // Far outside the 48 by 20 box around the origin, so the click ends the edit instead of moving
    // the caret.
    f.Click(f.At(150, 120));
    EXPECT_EQ(CreateFixture::TextOf(t), "z");
    EXPECT_EQ(f.Stack(), std::vector<std::string>{"Edit Text"});
}

// The last page made for an edit; the test changes its size as the user would on the font window.
KDPlainFontPage* gLastPage = nullptr;

TEST(TextEdit, UniformTextSizeStillRecordsTheEdit)
{
    CreateFixture f("VELLUMGRAPHUniformtextsizeon");
    ASSERT_TRUE(LUserSettingSetString("Settings", "AutoUniformText", "1"));
    auto* saved = gKDMakeFontPage;
    // Keeps a pointer to the page the edit creates, so the test can change the size through it.
    // The previous maker is put back at the end because the hook is global.
    gKDMakeFontPage = [](KDEditor*) -> KDFontPage* { return gLastPage = new KDPlainFontPage; };
    LRichTextArea style;
    style.SetFontSize(20, 0, LRichTextArea::kEnd);
    // The default size of 20 differs from the 12 that AddText sets and from the 28 chosen below,
    // so the three sizes can't be mistaken for each other.
    f.editor->SetDefaultText(&style);
    KDTextSymbol* t = AddText(f, "abc");
    SceneSymbol* r = f.Rect(60, 0);
    r->pText = new LRichTextArea;
    r->pText->AlterText(0, 0, "label");
    f.editor->EditText(f.Node(t));
    ASSERT_NE(gLastPage, nullptr);
    gLastPage->state->size = 28;
    // The state holds the new value and the change flag marks the size as the field that was
    // altered. UpdateDocument follows before any typing, so the size change is dealt with while
    // the edit is still open.
    gLastPage->change->size = true;
    f.editor->UpdateDocument();
    f.Type("new");
    f.Escape();
    EXPECT_EQ(f.Stack(), (std::vector<std::string>{"Apply Text Style", "Edit Text"}));
    f.editor->Undo();
    EXPECT_EQ(CreateFixture::TextOf(t), "abc");
    gKDMakeFontPage = saved;
    ASSERT_TRUE(LUserSettingSetString("Settings", "AutoUniformText", "0"));
}

TEST(TextEdit, OneWordTextEndsAtLeastTwentyWideWithResizeAfterEdit)
{
    CreateFixture f("VELLUMGRAPHResizetextwidthafterediton");
    f.editor->SetTool(kKDToolText);
    f.Click(f.At(0, 0));
    f.Type("a");
    f.Escape();
    ASSERT_EQ(f.Objects().size(), 1u);
    // vHalfSize.x is half the width, so a width of 20 means a half size of at least 10.
    EXPECT_GE(2 * static_cast<KDFigure*>(f.Objects()[0])->vHalfSize.x, 20);
}

TEST(TextPaste, PasteOntoAConnectorWithoutLabelsIsStillRecorded)
{
    CreateFixture f;
    KDConnector* k = new KDConnector;
    k->nConnectorType = KDConnectorType(5);
    KDObject* o = k;
    f.doc->Append(&o, 1, nullptr);
    f.editor->UpdateDocument();
    // Set directly, in place of moving the pointer over the connector, so that CreateText finds a
    // connector to attach the text to.
    f.editor->hotConnector = k;
    LRichTextArea* pasted = new LRichTextArea;
    pasted->AlterText(0, 0, "pasted");
    f.editor->CreateText(f.At(0, 0), pasted);
    EXPECT_EQ(f.calls, std::vector<std::string>{"anchorText"});
    EXPECT_EQ(f.Stack(), std::vector<std::string>{"Create Symbol (Text)"});
    f.editor->Undo();
    // The connector was appended straight to the document and not through a command, so one undo
    // removes the pasted text and leaves it alone.
    EXPECT_EQ(f.Objects().size(), 1u) << "only the connector is left";
}

// SetTextTool selects the text tool and holds the pasted text until the next click. Clicking the
// rectangle then replaces its label instead of making a new text object.
TEST(TextPaste, ArmedPasteOntoAnObjectReplacesItsTextInOneStep)
{
    CreateFixture f;
    SceneSymbol* r = f.Rect(0, 0, 20, 10);
    r->pText = new LRichTextArea;
    r->pText->AlterText(0, 0, "before");
    LRichTextArea* pasted = new LRichTextArea;
    pasted->AlterText(0, 0, "after");
    f.editor->SetTextTool(pasted);
    EXPECT_EQ(f.editor->tool, kKDToolText);
    f.Click(f.At(0, 0));
    EXPECT_EQ(CreateFixture::TextOf(r), "after");
    ASSERT_FALSE(f.Stack().empty());
    EXPECT_EQ(f.Stack()[0], "Edit Text");
    f.Escape();
}

std::vector<std::string> gOpened;
// Stands in for the real opener, so no browser or mail program starts. The address is copied into
// gOpened, and returning true reports it as opened.
bool RecordOpen(GtkWidget*, const char* url)
{
    gOpened.push_back(url);
    return true;
}

TEST(TextEdit, LinksOpenOnlyForWebAndMail)
{
    struct Case { const char* url; const char* opened; };
    const Case cases[] = {{"https://example.org/a", "https://example.org/a"},
                          {"HTTP://example.org/b", "HTTP://example.org/b"},
                          {"www.example.org", "http://www.example.org"},
                          {"mailto:someone@example.org", "mailto:someone@example.org"},
                          {"file:///etc/passwd", nullptr}, {"javascript:alert(1)", nullptr},
                          {"ftp://example.org/", nullptr}};
    const LHyperLinkURLOpener previous = LCocoaHyperLinkImplSetURLOpener(RecordOpen);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        CreateFixture f;
        KDTextSymbol* t = AddText(f, "link link link");
        t->pText->horizontalAlignment = LAlignmentXLeft;
        t->pText->verticalAlignment = LAlignmentYTop;
        t->pText->SetHyperlinkURL(c.url, 0, LRichTextArea::kEnd);
        f.editor->EditText(f.Node(t));
        gOpened.clear();
        // With the text aligned left and top, its first character starts near the box corner at
        // (-24, -10). This point lies 2 right of and 1.5 below that corner, so it hits the link.
        const Vec2<float> p = f.At(-22, -8.5f);
        f.editor->operation->HandleHyperlink(f.editor.get(), int(p.x), int(p.y));
        EXPECT_EQ(gOpened.size(), c.opened ? 1u : 0u);
        if (c.opened && !gOpened.empty()) {
            EXPECT_EQ(gOpened[0], c.opened);
        }
        f.Escape();
    }
    (void)LCocoaHyperLinkImplSetURLOpener(previous);
}

// Fills the link table and the format run by hand, through the inner text object, because the test
// needs a particular entry number in the run.
TEST(TextEdit, LinkNumberPastTheTableOpensNothing)
{
    const LHyperLinkURLOpener previous = LCocoaHyperLinkImplSetURLOpener(RecordOpen);
    CreateFixture f;
    KDTextSymbol* t = AddText(f, "link");
    t->pText->horizontalAlignment = LAlignmentXLeft;
    t->pText->verticalAlignment = LAlignmentYTop;
    // Entry 0 empty and the run pointing at the last entry: entry n + 1 does not exist.
    t->pText->text.SetHyperlinkURL(0, "");
    t->pText->text.SetHyperlinkURL(1, "https://example.org/last");
    t->pText->text.InsertFormat(0, LTextFormatHyperlink, 1);
    f.editor->EditText(f.Node(t));
    gOpened.clear();
    const Vec2<float> p = f.At(-22, -8.5f);
    f.editor->operation->HandleHyperlink(f.editor.get(), int(p.x), int(p.y));
    EXPECT_TRUE(gOpened.empty());
    f.Escape();
    (void)LCocoaHyperLinkImplSetURLOpener(previous);
}

// The entries of the last edit menu shown, with their enabled state, and the one to choose.
struct ShownMenu {
    // Titles in menu order, with " (off)" added to a disabled entry. choose is the command id to
    // send back, 0 for none, and shown counts the menus since the last reset.
    std::vector<std::string> entries;
    int choose = 0;
    int shown = 0;
};
ShownMenu gMenu;

// Takes the place of the function that shows the edit menu: it lists the entries without
// displaying them. The chosen command is run before it returns, so its effect is already visible
// when Popup comes back.
void RecordAndChoose(KDEditor* editor, LPopupMenu& menu)
{
    ++gMenu.shown;
    gMenu.entries.clear();
    for (int i = 0; i < LCocoaMenuImpl::getItemCount(menu.hMenu); ++i) {
        char title[260] = {};
        if (!LCocoaMenuImpl::getItemTitleAtIndex(menu.hMenu, i, title)) continue;
        // Titles are read by position but the enabled state by command id, so this maps one to the
        // other: position 0 is Cut (1102), 1 is Copy (1101) and 2 is Paste (1103). The i < 3 test
        // keeps a longer menu from reading past the array and lists its further entries as off.
        const int ids[] = {1102, 1101, 1103};
        const bool on = i < 3 && LCocoaMenuImpl::isItemEnabled(menu.hMenu, ids[i]);
        gMenu.entries.push_back(std::string(title) + (on ? "" : " (off)"));
    }
    // A chosen entry comes back as the window's command.
    if (gMenu.choose) (void)editor->HandleCommand(gMenu.choose);
}

TEST(TextEdit, ContextMenuInsideCutsCopiesAndPastes)
{
    VG_REQUIRE_GTK();
    // Cut and Paste go through the display's clipboard, which other test programs share.
    VGTestClipboardLock clipboardLock;
    auto* const saved = gKDShowTextEditMenu;
    gKDShowTextEditMenu = RecordAndChoose;
    gMenu = ShownMenu();
    CreateFixture f;
    KDTextSymbol* t = AddText(f, "abc");
    f.editor->EditText(f.Node(t));
    const Vec2<float> inside = f.At(0, 0);
    gMenu.choose = 1102;
    EXPECT_TRUE(f.editor->Popup(int(inside.x), int(inside.y)));
    ASSERT_EQ(gMenu.entries.size(), 3u);
    EXPECT_EQ(gMenu.entries[0], "Cut");
    EXPECT_EQ(gMenu.entries[1], "Copy");
    // Just the first five characters are compared, because whether Paste is enabled here depends
    // on what the clipboard held before the test.
    EXPECT_EQ(gMenu.entries[2].substr(0, 5), "Paste");
    EXPECT_EQ(CreateFixture::TextOf(t), "") << "Cut took the selected text";
    ASSERT_NE(f.editor->operation, nullptr) << "the edit goes on";

    // Depends on the Cut above, which put "abc" on the clipboard and left the edit empty with
    // nothing selected. Paste therefore has something to insert, while Cut and Copy are off.
    gMenu.choose = 1103;
    EXPECT_TRUE(f.editor->Popup(int(inside.x), int(inside.y)));
    EXPECT_EQ(gMenu.entries, (std::vector<std::string>{"Cut (off)", "Copy (off)", "Paste"}))
        << "nothing selected, text on the clipboard";
    EXPECT_EQ(CreateFixture::TextOf(t), "abc");

    // Outside the edit box the edit ends and no edit menu shows.
    const int shown = gMenu.shown;
    // The menu hook is still installed, so an edit menu shown by mistake would raise gMenu.shown
    // above the count saved before the call.
    const Vec2<float> outside = f.At(200, 200);
    (void)f.editor->Popup(int(outside.x), int(outside.y));
    EXPECT_EQ(gMenu.shown, shown);
    EXPECT_EQ(f.editor->operation, nullptr);
    gKDShowTextEditMenu = saved;
}

}  // namespace
