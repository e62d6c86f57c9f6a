// The font page: only the attributes touched change on each text, one step per change, the
// size field's limits, the editor's default text, bold and italic for the family's faces, the
// caret's style from in-place editing, and the uniform text size.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../../tests/variant_record.h"
#include "dialogs/fontdialog.h"
#include "llib/gen/settings.h"
#include "llib/gui/font.h"
#include "pagetest.h"

namespace {

constexpr int kSizeText = kKDFontSize + 1;

LFormattedTextStateIndependent StateOf(const KDObject* o)
{
    return o->pText->GetStateIndependent(0);
}

std::string SizeShown(KDFontDialogEm& page)
{
    char text[260] = {};
    return page.GetEditText(kSizeText, text) ? text : "";
}

// Types a size into the field as the user would, and ends the typing (Return, Tab).
void TypeSize(KDFontDialogEm& page, const char* text)
{
    page.SetEditText(kSizeText, text);
    page.Command(kKDFontSizeChanged, 0);
    page.Command(kSizeText, 0);
}

struct FontHost : VGPageHost {
    FontHost()
    {
        a = Rect(0, 0, 40, 20);
        b = Rect(60, 0, 40, 20);
        GiveText(a, 10, true);
        GiveText(b, 14, false);
        f.editor->UpdateDocument();
    }
    SceneSymbol* a;
    SceneSymbol* b;
};

}  // namespace

TEST(FontPage, ItalicKeepsEachTextsSizeAndWeight)
{
    VG_REQUIRE_GTK();
    FontHost h;
    h.Select({h.a, h.b});
    KDFontDialogEm page(false, nullptr, nullptr);
    h.Embed(page);
    page.SetEditor(h.f.editor.get());
    page.UpdateControlValues();
    EXPECT_EQ(SizeShown(page), "10");
    EXPECT_TRUE(page.GetCheck(kKDFontBold));
    page.SetCheck(kKDFontItalic, true);
    page.Command(kKDFontItalic, 0);
    EXPECT_EQ(StateOf(h.a).italic, 1);
    EXPECT_EQ(StateOf(h.b).italic, 1);
    EXPECT_EQ(StateOf(h.a).size, 20);
    EXPECT_EQ(StateOf(h.b).size, 28);
    EXPECT_EQ(StateOf(h.a).bold, 1);
    EXPECT_EQ(StateOf(h.b).bold, 0);
    EXPECT_EQ(h.Steps(), (std::vector<std::string>{"Apply Text Style"}));
    // Every change becomes the default for new texts.
    ASSERT_NE(h.f.editor->defaultText, nullptr);
    EXPECT_EQ(h.f.editor->defaultText->GetStateIndependent(0).italic, 1);
    h.f.editor->Undo();
    EXPECT_EQ(StateOf(h.a).italic, 0);
    EXPECT_EQ(StateOf(h.b).italic, 0);
    page.Destroy();
}

TEST(FontPage, SizeFieldAcceptsOneToAThousand)
{
    VG_REQUIRE_GTK();
    FontHost h;
    h.Select({h.a, h.b});
    KDFontDialogEm page(false, nullptr, nullptr);
    h.Embed(page);
    page.SetEditor(h.f.editor.get());
    page.UpdateControlValues();
    // The keystrokes on the way to a size apply nothing: "" and "1" on the way to "18".
    for (const char* typed : {"", "1"}) {
        page.SetEditText(kSizeText, typed);
        page.Command(kKDFontSizeChanged, 0);
        EXPECT_EQ(SizeShown(page), typed) << "the field keeps what is typed";
    }
    EXPECT_EQ(StateOf(h.a).size, 20);
    EXPECT_EQ(h.Steps().size(), 0u);
    TypeSize(page, "18");
    EXPECT_EQ(StateOf(h.a).size, 36);
    EXPECT_EQ(StateOf(h.b).size, 36);
    EXPECT_EQ(h.Steps().size(), 1u);
    struct Case {
        const char* typed;
        int halfPoints;  // of every text afterwards
        const char* shown;
    } const cases[] = {
        {"193", 386, "193"}, {"1000", 2000, "1000"}, {"1001", 2000, "1000"},
        {"0", 2000, "1000"},  {"-5", 2000, "1000"},  {"1", 2, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TypeSize(page, c.typed);
        EXPECT_EQ(StateOf(h.a).size, c.halfPoints);
        EXPECT_EQ(StateOf(h.b).size, c.halfPoints);
        EXPECT_EQ(SizeShown(page), c.shown);
    }
    // Refused sizes record nothing: 18, 193, 1000 and 1.
    EXPECT_EQ(h.Steps().size(), 4u);
    page.Destroy();
}

TEST(FontPage, NoSelectionChangesOnlyTheDefaultText)
{
    VG_REQUIRE_GTK();
    FontHost h;
    LRichTextArea start;
    start.AlterText(0, 0, "x");
    start.SetFontSize(12, 0, LRichTextArea::kEnd);
    h.f.editor->SetDefaultText(&start);
    KDFontDialogEm page(true, nullptr, nullptr);
    h.Embed(page);
    page.SetEditor(h.f.editor.get());
    page.UpdateControlValues();
    EXPECT_EQ(SizeShown(page), "12");
    TypeSize(page, "30");
    EXPECT_EQ(h.f.editor->defaultText->GetStateIndependent(0).size, 60);
    EXPECT_EQ(StateOf(h.a).size, 20);
    EXPECT_TRUE(h.Steps().empty());
    page.Destroy();
}

TEST(FontPage, BoldAndItalicFollowTheFamilysFaces)
{
    VG_REQUIRE_GTK();
    FontHost h;
    KDFontDialogEm page(false, nullptr, nullptr);
    h.Embed(page);
    LFontsInstalledIterator fonts;
    fonts.CreateList();
    std::string full, noBold, noItalic;
    for (; fonts.IsValid(); fonts.Next()) {
        if (full.empty() && fonts.HasBoldStyle() && fonts.HasItalicStyle()) full = *fonts;
        if (noBold.empty() && !fonts.HasBoldStyle()) noBold = *fonts;
        if (noItalic.empty() && !fonts.HasItalicStyle()) noItalic = *fonts;
    }
    auto enabled = [&](int id) { return gtk_widget_get_sensitive(LWindow::GetControlHandle(page.hView, id)) != 0; };
    if (!full.empty()) {
        page.UpdateBoldItalicButtonsState(full.c_str());
        EXPECT_TRUE(enabled(kKDFontBold));
        EXPECT_TRUE(enabled(kKDFontItalic));
    }
    if (!noBold.empty()) {
        SCOPED_TRACE(noBold);
        page.SetCheck(kKDFontBold, true);
        page.UpdateBoldItalicButtonsState(noBold.c_str());
        EXPECT_FALSE(enabled(kKDFontBold));
        EXPECT_FALSE(page.GetCheck(kKDFontBold));
    }
    if (!noItalic.empty()) {
        SCOPED_TRACE(noItalic);
        page.UpdateBoldItalicButtonsState(noItalic.c_str());
        EXPECT_FALSE(enabled(kKDFontItalic));
    }
    // A stored name that no family has resolves through the aliases: both stay available.
    page.UpdateBoldItalicButtonsState("Lucida Grande");
    EXPECT_TRUE(enabled(kKDFontBold));
    EXPECT_TRUE(enabled(kKDFontItalic));
    char face[260] = {};
    page.PDLGetText(kKDFontFamily, face);
    EXPECT_STREQ(face, "Lucida Grande");
    page.Destroy();
}

TEST(FontPage, SetStateReloadsOnlyOnADifference)
{
    VG_REQUIRE_GTK();
    FontHost h;
    h.Select({h.a});
    KDFontDialogEm page(false, nullptr, nullptr);
    h.Embed(page);
    page.SetEditor(h.f.editor.get());
    page.SetTextEditing(true);
    LFormattedTextStateIndependent s = StateOf(h.a);
    s.size = 30;
    page.SetState(s);
    EXPECT_EQ(SizeShown(page), "15");
    // The field changed behind the page's back stays as it is for the same state.
    page.bUpdating = true;
    page.SetEditText(kSizeText, "40");
    page.bUpdating = false;
    page.SetState(s);
    EXPECT_EQ(SizeShown(page), "40");
    s.underline = 1;
    page.SetState(s);
    EXPECT_EQ(SizeShown(page), "15");
    EXPECT_TRUE(page.GetCheck(kKDFontUnderline));
    // In text editing a change reaches the caret's editing, not the objects.
    page.SetCheck(kKDFontBold, true);
    page.Command(kKDFontBold, 0);
    LFormattedTextStateIndependent taken;
    LFormattedTextStateChange change;
    page.TakeChange(taken, change);
    EXPECT_TRUE(change.bold);
    EXPECT_EQ(taken.bold, 1);
    EXPECT_TRUE(h.Steps().empty());
    page.Destroy();
}

TEST(FontPage, UniformTextSizeGoesThroughTheEditor)
{
    VG_REQUIRE_GTK();
    FontHost h;
    const VgdVariantRecord variant("VELLUMGRAPHUniformtextsizeon");
    const SettingKept uniform("Settings", "AutoUniformText", "1");
    h.Select({h.a});
    KDFontDialogEm page(false, nullptr, nullptr);
    h.Embed(page);
    page.SetEditor(h.f.editor.get());
    page.UpdateControlValues();
    TypeSize(page, "24");
    // The uniform routine brings the unselected text to the size as well.
    EXPECT_EQ(StateOf(h.a).size, 48);
    EXPECT_EQ(StateOf(h.b).size, 48);
    EXPECT_EQ(h.Steps(), (std::vector<std::string>{"Apply Text Style"}));
    h.f.editor->Undo();
    EXPECT_EQ(StateOf(h.b).size, 28);
    page.Destroy();
}
