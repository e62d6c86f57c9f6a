// Rich text copied from an edit view with the keys reaches other programs with all its formats:
// the clipboard's RTF, read as another program reads it, opens in LibreOffice Writer with its
// strike-out, backgrounds and paragraph settings, and pasted back into an edit view it keeps
// them. The keys are the display's (xdotool), in a display of their own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "../../gen/tests/toolrun.h"
#include "clipboard_tools.h"
#include "input_fixture.h"

namespace {

// The test styles each word of a source edit view, copies it with key presses and checks the
// clipboard along two paths. On the first, the RTF goes to a file that LibreOffice Writer turns
// into HTML, which is searched for a mark of each format. On the second, the clipboard is pasted
// into a target view whose getters are asked for the same ranges. Key presses go to whatever holds
// the keyboard, so the window must be active and the right view focused before each shortcut, and
// the copy must have arrived before anything is read from it.
const int kSource = 40;
const int kTarget = 41;

// Returns whether xdotool itself succeeded, not whether the view acted on the keys. Callers
// therefore wait afterwards for the effect they expect.
bool Keys(const char* keys)
{
    const bool sent = VGRunTool({"xdotool", "key", keys}) == 0;
    (void)VGTestPassTimerDue(100);
    return sent;
}

// Gives the whole file, or an empty string if it can't be read. A missing file and an empty one
// look alike to the caller, which treats both as a failed conversion.
std::string ReadFile(const std::string& path)
{
    gchar* contents = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(path.c_str(), &contents, &length, nullptr)) return "";
    // Built from the length and not up to the first NUL, so the bytes are kept whole. The GLib
    // buffer is then freed here, since the string has its own copy.
    std::string bytes(contents, length);
    g_free(contents);
    return bytes;
}

// The HTML with its line breaks made blanks, so that a tag split over lines is found whole.
std::string OneLine(std::string html)
{
    for (char& c : html)
        if (c == '\n' || c == '\r') c = ' ';
    return html;
}

}  // namespace

TEST(EditViewClipboard, CopiedRichTextOpensInAWordProcessorAndPastesBackWithEveryFormat)
{
    VG_REQUIRE_GTK();
    for (const char* tool : {"soffice", "xclip", "xdotool"})
        if (!VGHaveProgram(tool)) GTEST_SKIP() << tool << " is not installed";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay();
    // Declared before the window, so it is released only after the window is gone.
    VGTestClipboardLock lock;
    VGTestWindow window;
    window.Open(false);
    // The wait for the window to become active depends on this: a window that refuses focus would
    // not get the keys.
    gtk_window_set_accept_focus(GTK_WINDOW(window.pNativeWindow), TRUE);
    LEditFlags flags;
    flags.bRichText = true;
    window.AddEdit(kSource, flags, 10, 10, 280, 80);
    window.AddEdit(kTarget, flags, 10, 100, 280, 80);
    const char kText[] = "Bold italic under struck yellow red\nCentred\nRight";
    window.SetEditText(kSource, kText);
    GtkWidget* source = window.ControlGetRealControlHandle(kSource);
    GtkWidget* target = window.ControlGetRealControlHandle(kTarget);
    // Channels are 16 bits wide with the 8-bit value in the high byte, so 255 is 0xFF00.
    const LGuiColorAlpha yellow(0xFF00, 0xFF00, 0), red(0xFF00, 0, 0);
    // Ranges are a start and a length. In the first line "Bold" is {0, 4}, "italic" {5, 6},
    // "under" {12, 5}, "struck" {18, 6}, "yellow" {25, 6} and "red" {32, 3}; the blanks between
    // them stay unformatted.
    LCocoaEditViewImplSetBold(source, true, {0, 4});
    LCocoaEditViewImplSetItalic(source, true, {5, 6});
    LCocoaEditViewImplSetUnderline(source, true, {12, 5});
    LCocoaEditViewImplSetStrikeOut(source, true, {18, 6});
    LCocoaEditViewImplSetBackColor(source, &yellow, {25, 6});
    LCocoaEditViewImplSetFontColor(source, &red, {32, 3});
    // The first line has 35 characters and a line break, so "Centred" starts at 36 and "Right" at
    // 44. One character is enough to name the paragraph. Alignment 1 is centred and 2 is right.
    LCocoaEditViewImplSetAlignmentX(source, 1, {36, 1});
    LCocoaEditViewImplSetFirstLineHeadIndent(source, 18, {36, 1});
    LCocoaEditViewImplSetParagraphSpaceBefore(source, 6, {36, 1});
    LCocoaEditViewImplSetParagraphSpaceAfter(source, 12, {36, 1});
    LCocoaEditViewImplSetAlignmentX(source, 2, {44, 1});
    window.ShowWindow(true);
    ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_get_mapped(window.pNativeWindow) != FALSE; }));
    gtk_window_present(GTK_WINDOW(window.pNativeWindow));
    ASSERT_TRUE(VGTestWaitFor([&] { return gtk_window_is_active(GTK_WINDOW(window.pNativeWindow)) != FALSE; }))
        << "the window did not get the keyboard";
    // The select-all and copy keys act on the focused widget, so the source must hold the focus
    // before they are sent.
    gtk_widget_grab_focus(source);
    ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_has_focus(source) != FALSE; }));

    ASSERT_TRUE(Keys("ctrl+a"));
    ASSERT_TRUE(Keys("ctrl+c"));
    VGToolRun copied;
    // Polls until the clipboard offers text that starts as RTF, because the copy happens some time
    // after the key press. The last result stays in the outer variable for the failure message and
    // for the file written below.
    ASSERT_TRUE(VGTestWaitFor([&] {
        copied = VGXclipRead("text/rtf");
        return copied.status == 0 && copied.out.rfind("{\\rtf1", 0) == 0;
    }, 20000)) << copied.out;
    const VGToolRun plain = VGXclipRead("UTF8_STRING");
    EXPECT_EQ(plain.out, kText);

    // LibreOffice Writer reads the clipboard's RTF; its HTML shows what it made of each format.
    char folderTemplate[] = "/tmp/vg-editview-writer-XXXXXX";
    // mkdtemp replaces the X characters in place, which is why the template is a writable array
    // and is read again afterwards for the real name.
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    const std::string folder = folderTemplate;
    ASSERT_TRUE(g_file_set_contents((folder + "/copied.rtf").c_str(), copied.out.data(), gssize(copied.out.size()), nullptr));
    // A profile inside the temporary folder keeps this run apart from a LibreOffice that is
    // already open with the user's own profile, which could otherwise take over the request.
    const VGToolRun converted = VGRunToolLooping({"soffice", "-env:UserInstallation=file://" + folder + "/profile", "--headless",
                                                  "--convert-to", "html", "--outdir", folder, folder + "/copied.rtf"},
                                                 nullptr, true, 240000);
    const std::string html = OneLine(ReadFile(folder + "/copied.html"));
    ASSERT_FALSE(html.empty()) << converted.out;
    struct Seen {
        const char* what;
        const char* html;
    };
    // The lengths were set in points and come back in inches, at 72 points to the inch: 18 gives
    // 0.25, 6 gives 0.083 shown as 0.08, and 12 gives 0.167 shown as 0.17.
    const Seen seen[] = {
        {"bold", "<b>Bold</b>"},                        {"italic", "<i>"},
        {"underline", "<u>"},                           {"strike-out", "<strike>"},
        {"background", "background: #ffff00\">yellow"}, {"colour", "color=\"#ff0000\""},
        {"centred", "align=\"center\""},                {"first-line indent", "text-indent: 0.25in"},
        {"space before", "margin-top: 0.08in"},         {"space after", "margin-bottom: 0.17in"},
        {"right", "align=\"right\""},
    };
    for (const Seen& s : seen) EXPECT_NE(html.find(s.html), std::string::npos) << s.what << " in " << html;
    (void)VGRunTool({"rm", "-rf", folder});

    // Pasted back, the text has its formats again.
    gtk_widget_grab_focus(target);
    ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_has_focus(target) != FALSE; }));
    ASSERT_TRUE(Keys("ctrl+v"));
    LStringLongTemplate<char> pasted;
    // The paste is also handled after the key press, so the formats are read only once the full
    // text is there. The buffer can be null, hence the test before it is made a string.
    ASSERT_TRUE(VGTestWaitFor([&] {
        window.GetEditText(kTarget, pasted);
        return pasted.GetBuffer() && std::string(pasted.GetBuffer()) == kText;
    }));
    EXPECT_TRUE(LCocoaEditViewImplGetBoldForRange(target, {0, 4}));
    EXPECT_TRUE(LCocoaEditViewImplGetItalicForRange(target, {5, 6}));
    EXPECT_TRUE(LCocoaEditViewImplGetUnderlineForRange(target, {12, 5}));
    EXPECT_TRUE(LCocoaEditViewImplGetStrikeOutForRange(target, {18, 6}));
    // One character more takes in the blank after "struck". The getter answers true only if the
    // whole range has the format, so this shows that the strike-out ends where it should.
    EXPECT_FALSE(LCocoaEditViewImplGetStrikeOutForRange(target, {18, 7}));
    LGuiColorAlpha got;
    ASSERT_TRUE(LCocoaEditViewImplGetBackColorForRange(target, {25, 6}, got));
    EXPECT_EQ(got.blue, 0);
    ASSERT_TRUE(LCocoaEditViewImplGetFontColorForRange(target, {32, 3}, got));
    EXPECT_EQ(got.red, 0xFF00);
    EXPECT_EQ(LCocoaEditViewImplGetAlignmentX(target, {36, 1}), 1);
    EXPECT_DOUBLE_EQ(LCocoaEditViewImplGetFirstLineHeadIndent(target, {36, 1}), 18);
    EXPECT_DOUBLE_EQ(LCocoaEditViewImplGetParagraphSpaceBefore(target, {36, 1}), 6);
    EXPECT_DOUBLE_EQ(LCocoaEditViewImplGetParagraphSpaceAfter(target, {36, 1}), 12);
    EXPECT_EQ(LCocoaEditViewImplGetAlignmentX(target, {44, 1}), 2);
    // The paste is one step: one undo takes it all away.
    ASSERT_TRUE(Keys("ctrl+z"));
    EXPECT_TRUE(VGTestWaitFor([&] {
        window.GetEditText(kTarget, pasted);
        return pasted.GetBuffer() && std::string(pasted.GetBuffer()).empty();
    }));
}
