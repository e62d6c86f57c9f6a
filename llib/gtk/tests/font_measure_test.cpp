// Control fonts and the text measurements of dialog layouts, at scale factors 1 and 2.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../windowimpl.h"
#include "gtktest.h"
#include "keys_testing.h"
#include "llib/gtk/paintcontrolscrollview.h"
#include "llib/gui/font.h"

namespace {

// A label, entry or other widget put into the window's content view under an id.
GtkWidget* AddView(LMacWindow& window, int id, GtkWidget* view, int x = 10, int y = 10)
{
    // The id becomes the view's tag, and the tests pass the same number to the window's measuring
    // calls. Each view of a window therefore needs an id of its own.
    LCocoaViewCategory::setTag(view, id);
    gtk_fixed_put(GTK_FIXED(window.hView), view, x, y);
    gtk_widget_show_all(view);
    return view;
}

// A font of the label family with its size in pixels.
LGuiFont PixelFont(float pixels, bool bold = false, bool italic = false)
{
    LGuiFont font;
    // The size goes in exactly as given. A test that wants 13 points on any screen has to pass 13
    // * s, which is 26 at scale 2.
    font.CocoaFontCreate(kLGuiSystemFontFamily, pixels, bold, italic, 0);
    return font;
}

// The size GTK now draws the view's text in, in points.
double StylePoints(GtkWidget* view)
{
    GtkStyleContext* style = gtk_widget_get_style_context(view);
    // Starts as null so that the checks below can tell when the style context hands back no font;
    // the size is then 0.
    PangoFontDescription* desc = nullptr;
    gtk_style_context_get(style, gtk_style_context_get_state(style), GTK_STYLE_PROPERTY_FONT, &desc, nullptr);
    // Pango counts sizes in units of 1/PANGO_SCALE, so the value is divided before anything else
    // is done with it.
    double size = desc ? pango_font_description_get_size(desc) / double(PANGO_SCALE) : 0;
    // GTK answers in typographic points unless the size is absolute.
    if (desc && !pango_font_description_get_size_is_absolute(desc)) {
        double dpi = gdk_screen_get_resolution(gdk_screen_get_default());
        // 72 typographic points make an inch: at 96 dpi a size of 9.75 becomes 9.75 * 96 / 72 =
        // 13. GDK answers -1 when no resolution is set, and 96 stands in then.
        size = size * (dpi > 0 ? dpi : 96.0) / 72.0;
    }
    // The style context returns a copy of the description, which the caller has to free.
    if (desc) pango_font_description_free(desc);
    return size;
}

// Each line takes the font size, and a gap of a third of it, rounded down, stands above, between
// and below the lines, hence lines + 1 gaps. For 13 points one line gives 13 + 2 * 4 = 21 and two
// give 26 + 3 * 4 = 38. Rounding up comes after scaling, so scale 2 gives 42 and 76.
int LineHeight(int lines, double points, double scale)
{
    return int(std::ceil(scale * (lines * points + (lines + 1) * std::floor(points / 3))));
}

}  // namespace

TEST(ControlFont, HeightCountsLinesOfTheFont)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(false);
    const double s = window.GetBackingScaleFactor();
    // Not multiplied by s, unlike the fonts set on controls further down: a description handed
    // straight to the measurement counts in points, while the result is in pixels. The 13 gives 21
    // at scale 1 and 42 at scale 2.
    LGuiFont font = PixelFont(13);
    struct Case {
        const char* text;
        int expected;  // at scale 1
    };
    // 13 + 2 x 4 for one line, 26 + 3 x 4 for two; nothing for no text.
    const Case cases[] = {{"", 0}, {"Hello", 21}, {"Hello\nWorld", 38}, {"Hello\n", 21}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A width of 1000 points is far more than these words need, so only the newlines make
        // lines. A newline at the very end opens no further line, which is why "Hello\n" stays at
        // 21.
        EXPECT_EQ(window.MeasureTextHeight(font.font, c.text, int(1000 * s)), int(std::ceil(c.expected * s)));
    }
    EXPECT_EQ(window.MeasureTextHeight(font.font, nullptr, 100), 0);
    // The cast gives the null a type, so that the overload taking a font description is the one
    // tested.
    EXPECT_EQ(window.MeasureTextHeight(static_cast<const PangoFontDescription*>(nullptr), "Hello", 100), 0);
    // The same text wraps into more lines at a narrow width.
    int oneLine = window.MeasureTextHeight(font.font, "alpha beta gamma", int(1000 * s));
    int narrow = window.MeasureTextHeight(font.font, "alpha beta gamma", int(40 * s));
    EXPECT_EQ(oneLine, LineHeight(1, 13, s));
    // Only a lower bound, because the number of lines at 40 points depends on the glyph widths of
    // the installed font.
    EXPECT_GE(narrow, LineHeight(2, 13, s));
}

TEST(ControlFont, WrapsAtTheGivenPixelWidth)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(false);
    const double s = window.GetBackingScaleFactor();
    GtkWidget* label = AddView(window, 30, gtk_label_new("alpha beta"));
    // SetControlFont takes pixels, so the size is scaled here to give the label 13 points at
    // either scale, the size LineHeight is asked for below.
    LGuiFont font = PixelFont(float(13 * s));
    LMacWindow::SetControlFont(label, font);
    // Room for "alpha" but not for "alpha beta": two lines; room for both: one.
    const int alpha = window.MeasureTextWidth(30, "alpha");
    const int both = window.MeasureTextWidth(30, "alpha beta");
    ASSERT_GT(alpha, 0);
    // The widths are measured rather than written down, as they depend on the font. If these two
    // checks failed, the wrap widths built from them would mean nothing.
    ASSERT_GT(both, alpha);
    EXPECT_EQ(window.MeasureTextHeight(30, alpha + int(4 * s)), LineHeight(2, 13, s));
    // The small extra width keeps a rounded measurement from breaking the line by itself.
    EXPECT_EQ(window.MeasureTextHeight(30, both + int(2 * s)), LineHeight(1, 13, s));
    EXPECT_EQ(window.MeasureStaticTextHeightPixels(30, both + int(2 * s)), LineHeight(1, 13, s));
    window.Close();
}

TEST(ControlFont, WidthsUseTheControlOrTheDefaultFont)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(false);
    const double s = window.GetBackingScaleFactor();
    GtkWidget* small = AddView(window, 31, gtk_label_new("Sample text"));
    GtkWidget* large = AddView(window, 32, gtk_label_new("Sample text"));
    LGuiFont font13 = PixelFont(float(13 * s));
    LGuiFont font26 = PixelFont(float(26 * s));
    LMacWindow::SetControlFont(small, font13);
    LMacWindow::SetControlFont(large, font26);

    const int w13 = window.MeasureTextWidth(31, "Sample text");
    const int w26 = window.MeasureTextWidth(32, "Sample text");
    EXPECT_GT(w13, 40 * s);
    // Twice the font size should give twice the width. The tolerance of 2 points leaves room for
    // glyph widths and totals being rounded at each size.
    EXPECT_NEAR(w26, 2 * w13, 2 * s);
    // The control's own text measures as the same text passed in.
    EXPECT_EQ(window.MeasureTextWidth(31), w13);
    EXPECT_EQ(window.MeasureStaticTextWidthPixels(32), w26);

    // Ids below 1 and the static form use the default font.
    const int byDefault = window.MeasureTextWidth(0, "Sample text");
    EXPECT_GT(byDefault, 0);
    EXPECT_EQ(window.MeasureTextWidth(-5, "Sample text"), byDefault);
    EXPECT_EQ(window.MeasureStaticTextWidthPixels("Sample text"), byDefault);
    EXPECT_EQ(window.MeasureTextWidth(0, ""), 0);
    EXPECT_EQ(window.MeasureTextWidth(0, nullptr), 0);
    EXPECT_GT(window.MeasureTextHeight("Sample text", 1000), 0);
    window.Close();
}

TEST(ControlFont, MissingControlsAndViewsWithoutTextMeasureZero)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(false);
    // A drawing area has a valid id but no text, whereas 4242 below belongs to no control. Both
    // have to end in zero rather than in a measurement with the default font, which is kept for
    // ids below 1.
    AddView(window, 40, gtk_drawing_area_new());
    for (int id : {4242, 40}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(window.MeasureTextWidth(id, "text"), 0);
        EXPECT_EQ(window.MeasureTextWidth(id), 0);
        EXPECT_EQ(window.MeasureStaticTextWidthPixels(id), 0);
        EXPECT_EQ(window.MeasureTextHeight(id, "text", 500), 0);
        EXPECT_EQ(window.MeasureTextHeight(id, 500), 0);
        EXPECT_EQ(window.MeasureStaticTextHeightPixels(id, 500), 0);
    }
    window.Close();
}

TEST(ControlFont, OwnTextOfButtonsEntriesAndScrolledViews)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(false);
    window.AddPushButton(50, "Caption", 10, 10, 100, 21);
    GtkWidget* entry = AddView(window, 51, gtk_entry_new());
    gtk_entry_set_text(GTK_ENTRY(entry), "Typed words");
    GtkWidget* textView = gtk_text_view_new();
    gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(textView)), "Edited lines", -1);
    GtkWidget* scroll = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_container_add(GTK_CONTAINER(scroll), textView);
    // The id goes on the scrolled window and not on the text view inside it. The measurement has
    // to look into the container to find "Edited lines".
    AddView(window, 52, scroll);
    struct Case {
        int id;
        const char* text;
    };
    const Case cases[] = {{50, "Caption"}, {51, "Typed words"}, {52, "Edited lines"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const int width = window.MeasureTextWidth(c.id);
        EXPECT_GT(width, 0);
        // Comparing with the same text passed in checks which text was read without relying on
        // widths that vary with the font.
        EXPECT_EQ(width, window.MeasureTextWidth(c.id, c.text));
        EXPECT_EQ(window.MeasureTextHeight(c.id, 2000), window.MeasureTextHeight(c.id, c.text, 2000));
    }
    window.Close();
}

TEST(ControlFont, SetAndGetRoundTripInPixels)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(false);
    const double s = window.GetBackingScaleFactor();
    GtkWidget* label = AddView(window, 60, gtk_label_new("Words"));
    LGuiFont font = PixelFont(26, true, true);
    LMacWindow::SetControlFont(label, font);
    // 26 pixels are 13 points on a screen of scale 2.
    EXPECT_DOUBLE_EQ(StylePoints(label), 26 / s);

    LGuiFont read;
    LMacWindow::GetControlFont(label, read);
    ASSERT_NE(read.font, nullptr);
    // Reading gives pixels again: the style holds 26 / s points, and the way back multiplies by
    // the scale, so 26 is expected at either scale.
    EXPECT_FLOAT_EQ(read.GetPointSize(), 26.0f);
    EXPECT_TRUE(read.IsBold());
    EXPECT_TRUE(read.IsItalic());
    EXPECT_FALSE(read.underline);
    EXPECT_STREQ(pango_font_description_get_family(read.font), kLGuiSystemFontFamily);

    // Fonts made from the control start from its font.
    LGuiFont derived;
    derived.CreateFromControl(label, 1.0f, nullptr, 0, 0, 0, 0);
    EXPECT_TRUE(derived.IsBold());
    EXPECT_FLOAT_EQ(derived.GetPointSize(), 26.0f);

    // A view without a font of its own reads as the default font; a view without text takes none.
    GtkWidget* area = AddView(window, 61, gtk_drawing_area_new());
    LGuiFont fallback;
    LMacWindow::GetControlFont(area, fallback);
    EXPECT_NE(fallback.font, nullptr);
    LMacWindow::SetControlFont(area, font);
    // Nothing stored under this key shows that SetControlFont left the drawing area alone.
    EXPECT_EQ(g_object_get_data(G_OBJECT(area), "LControlFontCss"), nullptr);
    window.Close();
}

TEST(ControlFont, UnderlineOnlyWhenItCoversTheWholeText)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(false);
    struct Case {
        const char* markup;
        bool underline;
        bool strikeThrough;
    };
    const Case cases[] = {
        {"<u>First</u> word", false, false},
        {"<u>All of it</u>", true, false},
        {"<s>Gone</s>", false, true},
        {"Plain", false, false},
    };
    // Each label gets the next id, 70 to 73 for the four cases, which stays clear of the button's
    // 80.
    int id = 70;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        GtkWidget* label = gtk_label_new(nullptr);
        // The label turns markup into attributes over ranges of text. In "<u>First</u> word" the
        // underline covers 5 of 10 characters, so the font must not read as underlined.
        gtk_label_set_markup(GTK_LABEL(label), c.markup);
        AddView(window, id++, label);
        LGuiFont font;
        LMacWindow::GetControlFont(label, font);
        EXPECT_EQ(font.underline, c.underline);
        EXPECT_EQ(font.strikeThrough, c.strikeThrough);
    }

    // Setting an underlined font underlines the whole title of a button.
    window.AddPushButton(80, "Underlined", 10, 10, 100, 21);
    GtkWidget* button = LMacWindow::GetControlHandle(window.hView, 80);
    LGuiFont underlined = PixelFont(13);
    underlined.underline = true;
    LMacWindow::SetControlFont(button, underlined);
    LGuiFont read;
    LMacWindow::GetControlFont(button, read);
    EXPECT_TRUE(read.underline);
    EXPECT_FALSE(read.strikeThrough);
    window.Close();
}

TEST(ControlFont, StaticTextLinesStandAsTheMeasurementCountsThem)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(false);
    const double s = window.GetBackingScaleFactor();
    window.AddStatic(90, "Line one\nLine two");
    GtkWidget* label = LMacWindow::GetControlHandle(window.hView, 90);
    ASSERT_NE(label, nullptr);
    LGuiFont font = PixelFont(float(13 * s));
    LMacWindow::SetControlFont(label, font);
    // One line every 13 + floor(13 / 3) points.
    PangoAttrList* list = gtk_label_get_attributes(GTK_LABEL(label));
    ASSERT_NE(list, nullptr);
    PangoAttrIterator* it = pango_attr_list_get_iterator(list);
    PangoAttribute* attr = pango_attr_iterator_get(it, PANGO_ATTR_ABSOLUTE_LINE_HEIGHT);
    ASSERT_NE(attr, nullptr);
    // The value is in points times PANGO_SCALE, without s, because GTK applies the scale when it
    // draws. Two lines of 17 and one more gap of 4 make 38, the same as LineHeight(2, 13, 1).
    EXPECT_EQ(reinterpret_cast<PangoAttrInt*>(attr)->value, 17 * PANGO_SCALE);
    // The attribute belongs to the list and not to the caller, so only the iterator is freed.
    pango_attr_iterator_destroy(it);
    EXPECT_EQ(window.MeasureStaticTextHeightPixels(90, int(1000 * s)), LineHeight(2, 13, s));
    window.Close();
}

TEST(ControlFont, ScaleFactorTwo)
{
    VG_REQUIRE_GTK();
    // The filter below matches this test too. Without the skip, each child would start another
    // child.
    if (VGTestInChild()) GTEST_SKIP() << "the child run itself";
    // GDK reads GDK_SCALE when it opens the display, so another scale needs a new process.
    VGTestChildResult child = VGTestRunWithVariable("ControlFont.*", "GDK_SCALE", "2");
    EXPECT_TRUE(child.passed) << child.output;
}
