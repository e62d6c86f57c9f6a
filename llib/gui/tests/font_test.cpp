/*
 * Checks font listing, font creation and font metrics against the fontconfig and Pango setup of
 * the machine, so the expected names depend on the Liberation and DejaVu families being installed.
 * A requested name becomes a Pango description inside LGuiFont; the tests read that description
 * directly or load it to see which family Pango picks. Fonts taken from controls go through a
 * toolkit set globally with LGuiFontSetToolkit. The fixture installs a fake one for each of its
 * tests and removes it afterwards, and the last test needs none to be set.
 */
#include "llib/gui/font.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// The family Pango really uses for a description.
std::string ResolvedFamily(const PangoFontDescription* description)
{
    // The default map belongs to Pango and is not released here, while the context and the loaded
    // font are references this function must drop.
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(map);
    PangoFont* font = pango_font_map_load_font(map, context, description);
    std::string family;
    if (font) {
        PangoFontDescription* real = pango_font_describe(font);
        // The name belongs to the description, so it is copied into the string before the
        // description is freed.
        family = pango_font_description_get_family(real);
        pango_font_description_free(real);
        g_object_unref(font);
    }
    g_object_unref(context);
    return family;
}

// Gives the family as stored in the description, before aliases apply, or an empty string for a
// font without a description.
std::string FamilyOf(const LGuiFont& f)
{
    return f.font ? pango_font_description_get_family(f.font) : "";
}

// Starts at the head of the list, not at the iterator's position, and copies the texts so that the
// result outlives a rebuilt list.
std::vector<std::string> Listed(const LFontsInstalledIterator& it)
{
    std::vector<std::string> out;
    for (const LStringListable* e = it.families.head; e; e = e->next) out.push_back(e->text);
    return out;
}

// A toolkit whose controls all carry one font.
class FakeToolkit : public LGuiFontToolkit {
public:
    bool GetControlFont(GtkWidget*, LGuiFont& font) override
    {
        font.CocoaFontCreate("Liberation Serif", 20, bold, false, 0);
        font.underline = underline;
        return true;
    }
    double GetBackingScaleFactor(GtkWidget*) override { return scale; }
    // Bold and underline start switched on so that a test can tell a style that was turned off
    // from one that was inherited.
    bool bold = true;
    bool underline = true;
    double scale = 2;
};

GtkWidget* AnyView()
{
    static int dummy;
    return reinterpret_cast<GtkWidget*>(&dummy);  // the fake toolkit never looks inside
}

class FontWithToolkit : public testing::Test {
protected:
    void SetUp() override { LGuiFontSetToolkit(&toolkit); }
    // The toolkit is a member of the fixture, so a pointer left behind would dangle once the test
    // object is destroyed.
    void TearDown() override { LGuiFontSetToolkit(nullptr); }
    FakeToolkit toolkit;
};

}  // namespace

TEST(FontsInstalledIterator, ListsFontconfigFamiliesOnceInByteOrder)
{
    LGuiFontsInitialize();
    std::set<std::string> expected;
    // An empty pattern matches every font, and the object set limits the answer to family names.
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    for (int i = 0; i < set->nfont; ++i) {
        FcChar8* family = nullptr;
        // A font may carry several family names; index 0 takes the first. The set merges the faces
        // of one family, and the text is copied because it belongs to the font set freed below.
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch) expected.insert((const char*)family);
    }
    FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);

    LFontsInstalledIterator it;
    const std::vector<std::string> listed = Listed(it);
    EXPECT_EQ(listed, std::vector<std::string>(expected.begin(), expected.end()));  // std::set sorts by bytes
    ASSERT_TRUE(it.IsValid());
    EXPECT_STREQ(*it, listed.front().c_str());
    size_t walked = 0;
    for (; it.IsValid(); it.Next()) ++walked;
    EXPECT_EQ(walked, listed.size());

    // The iterator stands at the end here. Rebuilding has to replace the list, not append to it,
    // and put the position back at the start.
    it.CreateList();
    EXPECT_EQ(Listed(it), listed);
    EXPECT_TRUE(it.IsValid());
}

TEST(FontsInstalledIterator, PostScriptNamesAndFamiliesRoundTrip)
{
    LFontsInstalledIterator it;
    EXPECT_STREQ(it.GetFontName("LiberationSans-Bold"), "Liberation Sans");
    const char* ps = it.GetPostScriptName("Liberation Sans");
    ASSERT_NE(ps, nullptr);
    EXPECT_STREQ(it.GetFontName(ps), "Liberation Sans");
    for (; it.IsValid(); it.Next()) {
        SCOPED_TRACE(*it);
        // A family may have no PostScript name, so null is skipped here and only names that were
        // returned must lead back to a family.
        if (const char* name = it.GetPostScriptName(*it)) {
            EXPECT_NE(it.GetFontName(name), nullptr);
        }
    }
    EXPECT_EQ(it.GetPostScriptName(""), nullptr);
    EXPECT_EQ(it.GetPostScriptName(nullptr), nullptr);
    EXPECT_EQ(it.GetPostScriptName("No Such Family"), nullptr);
    EXPECT_EQ(it.GetFontName("NoSuchFont-Regular"), nullptr);
    EXPECT_EQ(it.GetFontName(""), nullptr);
}

TEST(FontsInstalledIterator, FamilyTraits)
{
    EXPECT_TRUE(LMacFontFamilyHasTrait("Liberation Sans", 2));
    EXPECT_TRUE(LMacFontFamilyHasTrait("Liberation Sans", 1));
    EXPECT_TRUE(LMacFontFamilyHasTrait("Liberation Sans", 3));
    EXPECT_FALSE(LMacFontFamilyHasTrait("No Such Family", 2));
    LFontsInstalledIterator it;
    while (it.IsValid() && strcmp(*it, "Liberation Serif") != 0) it.Next();
    // Stops the test if the loop ran off the end, since the style queries below need a current
    // family.
    ASSERT_TRUE(it.IsValid());
    EXPECT_TRUE(it.HasBoldStyle());
    EXPECT_TRUE(it.HasItalicStyle());
}

TEST(GuiFont, StoredNamesResolveThroughTheAliases)
{
    struct Case { const char* name; const char* family; };
    static const Case kCases[] = {
        {"Lucida Grande", "DejaVu Sans"},   {"Arial", "Liberation Sans"},       {"Helvetica", "Liberation Sans"},
        {"Times", "Liberation Serif"},      {"Times New Roman", "Liberation Serif"},
        {"Courier", "Liberation Mono"},     {"Courier New", "Liberation Mono"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        LGuiFont f;
        f.CocoaFontCreate(c.name, 12, false, false, 0);
        // An alias counts as a known name, so it does not trigger the fallback to the system font.
        EXPECT_FALSE(f.systemFont);
        EXPECT_EQ(FamilyOf(f), c.name);  // stored as written
        EXPECT_EQ(ResolvedFamily(f.font), c.family);
    }
}

TEST(GuiFont, UnknownNameFallsBackToTheLabelFont)
{
    LGuiFont f;
    f.CocoaFontCreate("No Such Family 12345", 17, false, true, 0);
    // Only the family is replaced; the requested size and styles still apply.
    EXPECT_TRUE(f.systemFont);
    EXPECT_EQ(FamilyOf(f), kLGuiSystemFontFamily);
    EXPECT_FLOAT_EQ(f.GetPointSize(), 17);
    EXPECT_TRUE(f.IsItalic());
    EXPECT_FALSE(f.IsBold());
    f.CocoaFontCreate(nullptr, 11, true, false, 0);
    EXPECT_TRUE(f.systemFont);
    EXPECT_TRUE(f.IsBold());
    f.CocoaFontCreate("", 0, false, false, 0);  // no size: 12 points
    EXPECT_FLOAT_EQ(f.GetPointSize(), 12);
}

TEST(GuiFont, PostScriptNameGivesThatFace)
{
    LGuiFont f;
    f.CocoaFontCreate("LiberationSerif-Bold", 14, false, false, 0);
    EXPECT_FALSE(f.systemFont);
    EXPECT_EQ(FamilyOf(f), "Liberation Serif");
    // Bold comes from the face name, although the bold argument was false.
    EXPECT_TRUE(f.IsBold());
    EXPECT_EQ(ResolvedFamily(f.font), "Liberation Serif");
}

TEST(GuiFont, WeightIsSentOnlyWhenGiven)
{
    LGuiFont f;
    f.CocoaFontCreate("Liberation Sans", 12, false, false, 900);
    EXPECT_EQ(pango_font_description_get_weight(f.font), 900);
    // Zero means no weight was given, so the bold flag decides. The 900 from the call before must
    // not linger in the reused object.
    f.CocoaFontCreate("Liberation Sans", 12, false, false, 0);
    EXPECT_EQ(pango_font_description_get_weight(f.font), PANGO_WEIGHT_NORMAL);
    f.CocoaFontCreate("Liberation Sans", 12, true, false, 0);
    EXPECT_EQ(pango_font_description_get_weight(f.font), PANGO_WEIGHT_BOLD);
}

TEST(GuiFont, CopiesAndBold)
{
    // Underline is the third argument and strikeThrough the last one, after the name.
    LGuiFont f(15, false, true, false, "Liberation Mono", true);
    EXPECT_TRUE(f.underline);
    EXPECT_TRUE(f.strikeThrough);
    LGuiFontEx copy(f);
    // Each font has its own description; if they shared one, SetBold on the copy would also change
    // f.
    EXPECT_NE(copy.font, f.font);
    EXPECT_EQ(FamilyOf(copy), "Liberation Mono");
    EXPECT_TRUE(copy.underline);
    copy.SetBold(true);
    EXPECT_TRUE(copy.IsBold());
    EXPECT_FALSE(f.IsBold());
    copy.SetBold(false);
    EXPECT_FALSE(copy.IsBold());
    // The braces matter: with parentheses this line would declare a function.
    LGuiFontEx empty{LGuiFont()};
    EXPECT_EQ(empty.font, nullptr);
    EXPECT_TRUE(empty.systemFont);
}

TEST(GuiFont, AttributesReportTheFontAndKeepOtherStyleBits)
{
    LGuiFont f(18, true, true, true, "Liberation Serif", false);
    LFontAttributes a;
    // Bit 16 is none of the four style flags and must survive, while the strikeThrough bit must be
    // cleared because the font lacks that style.
    a.style = 16 | LFontStyleStrikeThrough;
    LGuiFontGetAttributes(f, a);
    EXPECT_STREQ(a.name, "Liberation Serif");
    EXPECT_FLOAT_EQ(a.size, 18);
    EXPECT_EQ(a.unitKind, LFontUnitPoints);
    EXPECT_EQ(a.style, 16 | LFontStyleBold | LFontStyleItalic | LFontStyleUnderline);
    LGuiFontGetAttributes(LGuiFont(), a);
    // The record is reused, so an empty font has to clear the earlier name.
    EXPECT_STREQ(a.name, "");
}

TEST(FontAttributes, AscentAndDescentOnlyForMeasuredUnits)
{
    LFontAttributes a;
    strcpy(a.name, "DejaVu Sans");
    a.size = 12;
    for (int kind : {0, 3, 7}) {
        a.unitKind = kind;
        EXPECT_EQ(a.GetAscent(), 0) << kind;
        EXPECT_EQ(a.GetDescent(), 0) << kind;
    }
    a.unitKind = LFontUnitPoints;
    const float ascent12 = a.GetAscent();
    const float descent12 = a.GetDescent();
    EXPECT_GT(ascent12, 8);
    EXPECT_LT(ascent12, 14);
    EXPECT_GT(descent12, 1);
    a.size = 24;
    a.unitKind = LFontUnitDrawing;
    // The ratio of two also needs both unit kinds to be measured in the same way.
    EXPECT_NEAR(a.GetAscent(), 2 * ascent12, 0.05);  // unrounded metrics scale with the size
}

TEST(FontAttributes, MetricsFromSeveralThreads)
{
    LFontAttributes a;
    strcpy(a.name, "Liberation Sans");
    a.size = 10;
    a.unitKind = LFontUnitPoint;
    const float expected = a.GetAscent();
    std::vector<std::thread> threads;
    // Sized before the threads start, and each thread writes only its own element, so no lock is
    // needed.
    std::vector<float> seen(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) seen[t] = a.GetAscent();
        });
    for (std::thread& t : threads) t.join();
    for (float s : seen) EXPECT_EQ(s, expected);
}

TEST_F(FontWithToolkit, StyleValuesOverrideTheControlFont)
{
    LGuiFont f;
    // For the four style values, 1 turns a style off, 0 keeps what the control font has and 2
    // turns it on. The 1.5 multiplies the control's 20 points to 30.
    f.CreateFromControl(AnyView(), 1.5f, "Liberation Sans", 1, 1, 1, 1);
    EXPECT_FALSE(f.IsBold());  // the control font is bold and underlined
    EXPECT_FALSE(f.underline);
    EXPECT_FLOAT_EQ(f.GetPointSize(), 30);
    f.CreateFromControl(AnyView(), 1.0f, "Liberation Sans", 0, 0, 0, 0);
    EXPECT_TRUE(f.IsBold());
    EXPECT_FALSE(f.IsItalic());
    EXPECT_TRUE(f.underline);
    EXPECT_FALSE(f.strikeThrough);
    f.CreateFromControl(AnyView(), 1.0f, "Liberation Sans", 2, 2, 2, 2);
    EXPECT_TRUE(f.IsItalic());
    EXPECT_TRUE(f.strikeThrough);
}

TEST_F(FontWithToolkit, ControlFontFamilyWithOffset)
{
    LGuiFont f;
    // Here the number is an offset in points: 20 - 2 is 18. The control's bold is not carried
    // over.
    f.CreateFromControl(AnyView(), -2, false, true);
    EXPECT_EQ(FamilyOf(f), "Liberation Serif");
    EXPECT_FLOAT_EQ(f.GetPointSize(), 18);
    EXPECT_FALSE(f.IsBold());
    EXPECT_TRUE(f.underline);
}

TEST_F(FontWithToolkit, DialogFontsScaleWithTheView)
{
    LGuiFont f;
    f.CreateFromDialog(AnyView(), 2, true, false);
    EXPECT_TRUE(f.systemFont);
    // The view's scale multiplies the system size before the offset is added: a size of 10 would
    // give 22, not 24.
    EXPECT_FLOAT_EQ(f.GetPointSize(), 2 * kLGuiSystemFontSize + 2);
    EXPECT_TRUE(f.IsBold());
    f.CreateFromDialog(AnyView(), 1.5f, "Liberation Sans", 2, 1, 1, 1);
    // No control font is read: the system size times 1.5 times the scale of 2.
    EXPECT_FLOAT_EQ(f.GetPointSize(), kLGuiSystemFontSize * 3);
    EXPECT_TRUE(f.IsBold());
}

TEST(GuiFont, WithoutToolkitControlsUseTheSystemFont)
{
    LGuiFont f;
    // Without a toolkit there is no control size or scale to read, so the offset is added to the
    // plain system size.
    f.CreateFromControl(AnyView(), 3, false, false);
    EXPECT_TRUE(f.systemFont);
    EXPECT_FLOAT_EQ(f.GetPointSize(), kLGuiSystemFontSize + 3);
    // A null view is accepted too, and the style value 0 has no control font to inherit bold from.
    f.CreateFromControl(nullptr, 2.0f, "Liberation Sans", 0, 0, 0, 0);
    EXPECT_FALSE(f.IsBold());
    EXPECT_FLOAT_EQ(f.GetPointSize(), 2 * kLGuiSystemFontSize);
}
