/*
 * Copies text, RTF, images and private data to the real display clipboard and reads them back,
 * both through the paste functions and through xclip as a separate program. A copy operation
 * replaces the clipboard's item and later renders add flavours to it. A flavour may also be
 * promised and is then produced by a render handler when it is first asked for. The display has
 * one clipboard for all processes, so the cases that use it take a lock first, and most leave it
 * empty at the end. Changes made by another program arrive asynchronously and are waited for.
 */
#include "llib/gtk/clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../gen/tests/toolrun.h"
#include "clipboard_tools.h"
#include "gtktest.h"
#include "llib/graphics/image.h"
#include "llib/gui/richtextarea.h"
#include "llib/gui/rtf.h"
#include "testmainwindow.h"

namespace {

// Copies the content into a std::string, which compares by value and prints readably when a check
// fails.
std::string Str(const LStringLongTemplate<char>& s)
{
    return s.GetBuffer();
}

}  // namespace

// One case: parallel test processes share the display's clipboard.
TEST(Clipboard, CopiesAndPastesRtfAndTextAsOneItem)
{
    VG_REQUIRE_GTK();
    VGTestClipboardLock clipboardLock;
    ASSERT_TRUE(clipboardLock.locked());
    LRichTextArea area;
    // Nine characters but ten bytes, since the last letter takes two in UTF-8. The bold range 0 to
    // 4 covers "Bold" and the colour starts after the space.
    area.AlterText(0, 0, "Bold caf\xC3\xA9");
    area.SetBold(true, 0, 4);
    area.SetColor(LGuiColor(0xFF00, 0, 0), 5, LRichTextArea::kEnd);
    LStringLongTemplate<char> rtf;
    area.GetRTF(rtf);

    LClipboardCopyRTF(rtf.GetBuffer(), area.text.text.GetBuffer());
    EXPECT_TRUE(LClipboard::HasRTF());
    EXPECT_TRUE(LClipboard::HasText());
    EXPECT_TRUE(LClipboardHasText());

    // The old content shows that a successful paste replaces the string and does not append to it.
    LStringLongTemplate<char> pasted("old");
    ASSERT_TRUE(LClipboard::PasteRTF(pasted));
    EXPECT_EQ(Str(pasted), Str(rtf));
    LRichTextArea back;
    ASSERT_TRUE(back.SetRTF(pasted.GetBuffer()));
    EXPECT_EQ(Str(back.text.text), "Bold caf\xC3\xA9");
    EXPECT_EQ(back.GetStateIndependent(LRichTextArea::kEnd).bold, 1) << "the start state is bold";

    LStringLongTemplate<char> text("old");
    ASSERT_TRUE(LClipboard::PasteText(text));
    EXPECT_EQ(Str(text), "Bold caf\xC3\xA9");

    // A new copy of text alone replaces the whole item: no RTF is left, and pasting RTF fails
    // without touching the string.
    LClipboard copy;
    copy.StartCopyOperation();
    EXPECT_TRUE(copy.copyStarted);
    LClipboardRenderText("line one\nline two");
    // The HasText check below would fail if this second call on the same object started a new item
    // and dropped the text.
    copy.StartCopyOperation();  // no effect a second time
    EXPECT_FALSE(LClipboard::HasRTF());
    EXPECT_TRUE(LClipboard::HasText());
    LStringLongTemplate<char> keep("kept");
    EXPECT_FALSE(LClipboard::PasteRTF(keep));
    EXPECT_EQ(Str(keep), "kept");
    ASSERT_TRUE(LClipboard::PasteText(text));
    EXPECT_EQ(Str(text), "line one\nline two");

    // Renders within one copy add flavours to the same item.
    LClipboard both;
    // A new object's first call does start a new item, so the text pasted below can only be the
    // "plain" rendered here.
    both.StartCopyOperation();
    LClipboardRenderText("plain");
    LClipboardRenderRTF(rtf.GetBuffer());
    EXPECT_TRUE(LClipboard::HasRTF());
    ASSERT_TRUE(LClipboard::PasteText(text));
    EXPECT_EQ(Str(text), "plain");
    EXPECT_TRUE(copy.Close());
}

// --- Other programs, promises, images ---

namespace {

const char* const kPrivateType = "VellumgraphClipboardData";

// Written as a macro because GTEST_SKIP returns from the function it stands in; inside a helper
// function it would not leave the test.
#define VG_REQUIRE_GTK_AND_XCLIP()                                                  \
    do {                                                                          \
        VG_REQUIRE_GTK();                                                         \
        if (!VGHaveProgram("xclip")) GTEST_SKIP() << "xclip is not installed";   \
    } while (0)

bool Lists(const std::vector<std::string>& names, const std::string& name)
{
    for (const std::string& n : names)
        if (n == name) return true;
    return false;
}

// Nobody owns the clipboard afterwards: a copy of ours is taken and withdrawn.
void EmptyClipboard()
{
    // gtk_clipboard_clear is meant for a clipboard this process owns. Taking ownership first makes
    // the clearing work even when another program was the last owner.
    LClipboard copy;
    copy.StartCopyOperation();
    LClipboardRenderText("x");
    gtk_clipboard_clear(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    VGTestClipboardRoundTrip();
}

// Leaves the clipboard empty at the end of a case, whoever owns it then.
struct ClipboardCase {
    // A destructor's body runs before the members are destroyed, so the clipboard is emptied while
    // the lock is still held. Tests declare this object before their copies, so it is destroyed
    // after them.
    VGTestClipboardLock lock;
    ~ClipboardCase() { EmptyClipboard(); }
};

// Answers like the application's main window: only the private type, only while enabled and
// holding copied data.
class RecordingRenderHandler : public LClipboardRenderHandler {
public:
    struct Call {
        LClipboardFormat format;
        std::string name;
    };
    std::vector<Call> calls;
    bool enabled = true;
    std::string copied;

    bool EvClipboardRender(LClipboardFormat format, const char* name) override
    {
        // Recorded before the decision, so refused requests count too. A null name is noted as
        // "(null)" to tell it from an empty one.
        calls.push_back({format, name ? name : "(null)"});
        if (!enabled || copied.empty() || format != kLClipboardFormatCustom || strcmp(name, kPrivateType) != 0)
            return false;
        // Answers the promise by rendering the data under the requested name; the explicit size
        // lets the data contain zero bytes.
        return RenderCustomFormat(copied.data(), copied.size(), name);
    }
};

// An encoded picture of width x height in one colour.
std::string EncodedImage(LImage::Encoding encoding, int width, int height)
{
    LImageFormat format(B8G8R8A8, width, height, false);
    format.SetDefaultAlignment();
    LImageBuffer image(format, true);
    // EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns a string.
    EXPECT_EQ(image.Clear(LPixelColour(0x20, 0x40, 0x80, 0xFF)), LProcessResultSuccess);
    LSizedArray<unsigned char> bytes;
    LImageEncodeSettings settings;
    EXPECT_EQ(LImage::Save(image, bytes, encoding, settings), LProcessResultSuccess);
    // Built from pointer and size, since encoded image data contains zero bytes.
    return std::string(reinterpret_cast<const char*>(bytes.data), size_t(bytes.size));
}

// Converts RTF to plain text with an installed program, soffice first and unrtf otherwise. Returns
// an empty string when neither is there or the conversion fails.
std::string PlainTextOfRtf(const std::string& rtf)
{
    // A writable array, because mkdtemp replaces the X characters in place.
    char folderTemplate[] = "/tmp/vg-clipboard-rtf-XXXXXX";
    if (!mkdtemp(folderTemplate)) return "";
    const std::string folder = folderTemplate;
    const std::string file = folder + "/copy.rtf";
    {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the converter opens it.
        std::ofstream(file, std::ios::binary) << rtf;
    }
    std::string text;
    if (VGHaveProgram("soffice")) {
        // A profile inside the temporary folder keeps the run apart from a soffice the user may
        // have open, and it is deleted with the folder.
        if (VGRunTool({"soffice", "-env:UserInstallation=file://" + folder + "/profile", "--headless", "--convert-to",
                       "txt:Text", "--outdir", folder + "/out", file}) == 0) {
            // The converter keeps the base name, so copy.rtf becomes copy.txt in the output
            // folder.
            std::ifstream in(folder + "/out/copy.txt", std::ios::binary);
            std::stringstream data;
            data << in.rdbuf();
            text = data.str();
        }
    } else if (VGHaveProgram("unrtf")) {
        (void)VGRunTool({"unrtf", "--text", file}, &text);
    }
    (void)VGRunTool({"rm", "-rf", folder});
    return text;
}

}  // namespace

TEST(Clipboard, TextAndRtfAreReadByOtherPrograms)
{
    VG_REQUIRE_GTK();
    if (!VGHaveProgram("xclip")) GTEST_SKIP() << "xclip is not installed";
    if (!VGHaveProgram("soffice") && !VGHaveProgram("unrtf")) GTEST_SKIP() << "neither soffice nor unrtf";
    ClipboardCase guard;
    ASSERT_TRUE(guard.lock.locked());

    LClipboard copy;
    copy.StartCopyOperation();
    LClipboardRenderText("abc");
    // The list is read by xclip, so it shows what other programs are offered and not what this
    // process believes it has set.
    const std::vector<std::string> targets = VGXclipTargets();
    EXPECT_TRUE(Lists(targets, "UTF8_STRING"));
    EXPECT_TRUE(Lists(targets, "text/plain;charset=utf-8"));
    EXPECT_FALSE(Lists(targets, kLClipboardRTFTarget));
    EXPECT_EQ(VGXclipRead("UTF8_STRING").out, "abc");
    EXPECT_EQ(VGXclipRead("text/plain;charset=utf-8").out, "abc");

    // What the rich-text editor copies: the public form of its text.
    LRichTextArea area;
    area.AlterText(0, 0, "Copied words");
    area.SetBold(true, 0, 6);
    // "Copied words" is 6 + 1 + 5 = 12 characters, so this range is the whole text. The result
    // belongs to the caller and is deleted once the RTF has been made from it.
    LFormattedText* part = area.GetFormattedText(0, 12);
    ASSERT_NE(part, nullptr);
    LStringLongTemplate<char> rtf;
    LFormattedTextToPublicRTF(*part, rtf);
    delete part;
    LClipboardCopyRTF(rtf.GetBuffer(), "Copied words");
    const std::vector<std::string> both = VGXclipTargets();
    EXPECT_TRUE(Lists(both, kLClipboardRTFTarget));
    EXPECT_TRUE(Lists(both, "UTF8_STRING"));
    const VGToolRun read = VGXclipRead(kLClipboardRTFTarget);
    ASSERT_EQ(read.status, 0);
    EXPECT_EQ(read.out, Str(rtf));
    const std::string plain = PlainTextOfRtf(read.out);
    // Searched for, not compared, because a converter may put text or line breaks of its own
    // around the words.
    EXPECT_NE(plain.find("Copied words"), std::string::npos) << plain << "\n" << read.out;
    EXPECT_EQ(VGXclipRead("UTF8_STRING").out, "Copied words");
}

TEST(Clipboard, PromisedPrivateTypeIsRenderedOnceWhenAsked)
{
    VG_REQUIRE_GTK_AND_XCLIP();
    ClipboardCase guard;
    ASSERT_TRUE(guard.lock.locked());
    VGTestWindow window;
    RecordingRenderHandler handler;
    // Makes the handler the one that is asked for promised data; ClipboardRenderDestroy at the end
    // of the test is its counterpart.
    handler.ClipboardRenderInit(window);
    // 7 + 1 + 5 = 13 bytes with a zero in the middle, so code that treated the data as a C string
    // would deliver just "diagram".
    handler.copied = std::string("diagram\0bytes", 13);

    LClipboard copy;
    EXPECT_FALSE(copy.SetCopyAvailableCustomFormat(""));
    EXPECT_FALSE(copy.SetCopyAvailableCustomFormat(nullptr));
    ASSERT_TRUE(copy.SetCopyAvailableCustomFormat(kPrivateType));
    EXPECT_TRUE(Lists(VGXclipTargets(), kPrivateType));
    EXPECT_TRUE(handler.calls.empty()) << "listing the targets renders nothing";

    // The first read makes the clipboard call the handler. The second xclip read and the paste
    // below are served from the data kept then, so the count stays at one.
    const VGToolRun first = VGXclipRead(kPrivateType);
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.out, handler.copied);
    ASSERT_EQ(handler.calls.size(), 1u);
    EXPECT_EQ(handler.calls[0].format, kLClipboardFormatCustom);
    EXPECT_EQ(handler.calls[0].name, kPrivateType);
    EXPECT_EQ(VGXclipRead(kPrivateType).out, handler.copied);
    LSizedArray<unsigned char> pasted;
    ASSERT_TRUE(LClipboard::PasteCustomFormat(pasted, kPrivateType));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pasted.data), size_t(pasted.size)), handler.copied);
    EXPECT_EQ(handler.calls.size(), 1u) << "a rendered promise is kept";

    // A disabled window, or one without copied data, gives nothing; the promise stays and is
    // asked again.
    handler.calls.clear();
    handler.enabled = false;
    // A new copy replaces the item that was already rendered, which gives a fresh promise to
    // refuse.
    LClipboard second;
    ASSERT_TRUE(second.SetCopyAvailableCustomFormat(kPrivateType));
    EXPECT_TRUE(VGXclipRead(kPrivateType).out.empty());
    LSizedArray<unsigned char> keep;
    EXPECT_FALSE(LClipboard::PasteCustomFormat(keep, kPrivateType));
    EXPECT_EQ(keep.data, nullptr);
    handler.enabled = true;
    const std::string held = handler.copied;
    handler.copied.clear();
    EXPECT_TRUE(VGXclipRead(kPrivateType).out.empty());
    handler.copied = held;
    EXPECT_EQ(VGXclipRead(kPrivateType).out, held);
    // One call each for the xclip read and the paste while disabled, one for the read without
    // copied data, and one for the read that succeeds. A refusal is not remembered as an answer.
    EXPECT_EQ(handler.calls.size(), 4u);

    // Other promised formats reach the handler with their kind and an empty name.
    handler.calls.clear();
    LClipboard kinds;
    // Both promises go into one item, since the second call on the same object adds to it. The
    // handler refuses both formats; the test looks at how it was asked.
    ASSERT_TRUE(kinds.SetCopyAvailableCustomFormat("image/png"));
    ASSERT_TRUE(kinds.SetCopyAvailableCustomFormat(kLClipboardRTFTarget));
    (void)VGXclipRead("image/png");
    (void)VGXclipRead(kLClipboardRTFTarget);
    ASSERT_EQ(handler.calls.size(), 2u);
    EXPECT_EQ(handler.calls[0].format, kLClipboardFormatImage);
    EXPECT_EQ(handler.calls[0].name, "");
    EXPECT_EQ(handler.calls[1].format, kLClipboardFormatRTF);
    // Called while both the handler and the window still exist, so that the clipboard is not left
    // with a handler that has gone.
    handler.ClipboardRenderDestroy(window);
}

TEST(Clipboard, TargetNamesMapToFormats)
{
    // The last row shows that matching is case-sensitive: "image/PNG" is not known as an image
    // type and counts as custom, like a private name.
    const struct {
        const char* target;
        LClipboardFormat format;
    } cases[] = {
        {"UTF8_STRING", kLClipboardFormatText},     {"text/plain;charset=utf-8", kLClipboardFormatText},
        {"STRING", kLClipboardFormatText},          {"text/rtf", kLClipboardFormatRTF},
        {"image/png", kLClipboardFormatImage},      {"image/jp2", kLClipboardFormatImage},
        {"image/bmp", kLClipboardFormatImage},      {"text/uri-list", kLClipboardFormatFileURL},
        {kPrivateType, kLClipboardFormatCustom},    {"image/PNG", kLClipboardFormatCustom},
    };
    for (const auto& c : cases) EXPECT_EQ(LClipboardFormatFromTarget(c.target), c.format) << c.target;
}

TEST(Clipboard, ClosingResolvesPromisesAndKeepsTheClipboard)
{
    VG_REQUIRE_GTK_AND_XCLIP();
    ClipboardCase guard;
    ASSERT_TRUE(guard.lock.locked());
    VGTestWindow window;
    {
        RecordingRenderHandler handler;
        handler.ClipboardRenderInit(window);
        handler.copied = "kept after closing";
        LClipboard copy;
        ASSERT_TRUE(copy.SetCopyAvailableCustomFormat(kPrivateType));
        // Rendered at once into the same item as the promise, so closing has a single promise left
        // to resolve.
        LClipboardRenderText("text too");
        handler.ClipboardRenderDestroy(window);
        ASSERT_EQ(handler.calls.size(), 1u) << "the outstanding promise is rendered while closing";
        EXPECT_EQ(handler.calls[0].name, kPrivateType);
    }
    // The handler is gone; what it rendered is still on the clipboard.
    EXPECT_TRUE(LClipboard::HasCustomFormat(kPrivateType));
    EXPECT_EQ(VGXclipRead(kPrivateType).out, "kept after closing");
    EXPECT_EQ(VGXclipRead("UTF8_STRING").out, "text too");

    // Another program's content is left where it is.
    RecordingRenderHandler later;
    later.ClipboardRenderInit(window);
    later.copied = "ours";
    LClipboard ours;
    ASSERT_TRUE(ours.SetCopyAvailableCustomFormat(kPrivateType));
    // xclip takes over the clipboard, which makes the promise given just above obsolete.
    ASSERT_TRUE(VGXclipWrite("from another program", "UTF8_STRING"));
    // Closing earlier could still find this process noted as the owner, and the handler would be
    // asked to render into a clipboard that is no longer its own.
    ASSERT_TRUE(VGTestWaitFor([] { return !LClipboard::HasCustomFormat(kPrivateType); }));
    later.ClipboardRenderDestroy(window);
    EXPECT_TRUE(later.calls.empty());
    EXPECT_EQ(VGXclipRead("UTF8_STRING").out, "from another program");
}

TEST(Clipboard, PastesWhatOtherProgramsPut)
{
    VG_REQUIRE_GTK_AND_XCLIP();
    ClipboardCase guard;
    ASSERT_TRUE(guard.lock.locked());

    ASSERT_TRUE(VGXclipWrite("put by xclip \xC3\xA9", "UTF8_STRING"));
    // The paste must not run before this process has noticed the new owner, so the test waits for
    // the text to be reported.
    EXPECT_TRUE(VGTestWaitFor([] { return LClipboard::HasText(); }));
    LStringLongTemplate<char> text("old");
    ASSERT_TRUE(LClipboard::PasteText(text));
    EXPECT_EQ(Str(text), "put by xclip \xC3\xA9");
    // The length counts bytes: 13 for "put by xclip " and 2 for the accented letter.
    EXPECT_EQ(text.GetLength(), 15u);
    EXPECT_FALSE(LClipboard::HasImage());

    // Width and height differ, so swapping them would be noticed.
    ASSERT_TRUE(VGXclipWrite(EncodedImage(LImage::EncodingTIFF, 7, 5), "image/tiff"));
    // The targets of the earlier owner are kept until its change of owner has been seen.
    EXPECT_TRUE(VGTestWaitFor([] { return LClipboard::HasImage(); }));
    EXPECT_FALSE(LClipboard::HasText());
    LImageBuffer image;
    ASSERT_TRUE(LClipboard::PasteImage(image));
    EXPECT_TRUE(image.IsValid());
    EXPECT_EQ(image.GetWidthPixels(), 7);
    EXPECT_EQ(image.heightPixels, 5);
}

TEST(Clipboard, PasteImageTakesTheFirstTypeThatDecodes)
{
    VG_REQUIRE_GTK();
    ClipboardCase guard;
    ASSERT_TRUE(guard.lock.locked());
    // The three pictures have widths 3, 6 and 9, so the width of the pasted image tells which
    // flavour was decoded.
    const std::string png = EncodedImage(LImage::EncodingPNG, 3, 2);
    const std::string tiff = EncodedImage(LImage::EncodingTIFF, 6, 4);
    const std::string bmp = EncodedImage(LImage::EncodingBMP, 9, 1);
    // The first half of the file still begins like a PNG, so the failure comes from decoding it
    // and not from an unknown type.
    const std::string corrupt = png.substr(0, png.size() / 2);
    const struct {
        const char* name;
        std::vector<std::pair<const char*, std::string>> offer;  // in offer order
        int width;  // 0: no image
    } cases[] = {
        {"png wins over tiff", {{"image/tiff", tiff}, {"image/png", png}}, 3},
        {"corrupt png gives way to tiff", {{"image/png", corrupt}, {"image/tiff", tiff}}, 6},
        {"bmp alone", {{"image/bmp", bmp}}, 9},
        {"only corrupt data", {{"image/png", corrupt}, {"image/jpeg", "not a jpeg"}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LClipboard copy;
        copy.StartCopyOperation();
        for (const auto& flavour : c.offer)
            ASSERT_TRUE(LClipboard::RenderCustomFormat(flavour.second.data(), flavour.second.size(), flavour.first));
        // True even for the case with nothing but corrupt data, because this looks at the offered
        // types and does not decode.
        EXPECT_TRUE(LClipboard::HasImage());
        LImageBuffer image;
        if (c.width) {
            ASSERT_TRUE(LClipboard::PasteImage(image));
            EXPECT_EQ(image.GetWidthPixels(), c.width);
        } else {
            // A valid 2 x 2 picture is put in beforehand, so a failed paste that cleared or
            // replaced the buffer would show.
            LImageFormat format(B8G8R8A8, 2, 2, false);
            format.SetDefaultAlignment();
            LImageBuffer kept(format, true);
            EXPECT_FALSE(LClipboard::PasteImage(kept));
            EXPECT_TRUE(kept.IsValid()) << "the buffer is left as it was";
            EXPECT_EQ(kept.GetWidthPixels(), 2);
        }
    }
}

TEST(Clipboard, AnEmptyClipboardHasNothing)
{
    VG_REQUIRE_GTK();
    ClipboardCase guard;
    ASSERT_TRUE(guard.lock.locked());
    LClipboard copy;
    copy.StartCopyOperation();
    const char bytes[] = "abc";
    // An item with one unknown type first shows that the lookups go by name, and that null and
    // empty names are refused, before the clipboard is emptied.
    ASSERT_TRUE(LClipboard::RenderCustomFormat(bytes, 3, "application/x-vg-other"));
    EXPECT_FALSE(LClipboard::RenderCustomFormat(bytes, 3, nullptr));
    EXPECT_FALSE(LClipboard::HasCustomFormat(""));
    EXPECT_FALSE(LClipboard::HasCustomFormat(nullptr));
    EXPECT_TRUE(LClipboard::HasCustomFormat("application/x-vg-other"));
    EXPECT_TRUE(LClipboard::HasAppleFormat("application/x-vg-other"));

    EmptyClipboard();
    EXPECT_FALSE(LClipboard::HasText());
    EXPECT_FALSE(LClipboardHasText());
    EXPECT_FALSE(LClipboard::HasRTF());
    EXPECT_FALSE(LClipboard::HasImage());
    EXPECT_FALSE(LClipboard::HasCustomFormat("application/x-vg-other"));
    LStringLongTemplate<char> text("old text");
    EXPECT_FALSE(LClipboard::PasteText(text));
    EXPECT_TRUE(text.IsEmpty()) << "PasteText empties its string first";
    LStringLongTemplate<char> rtf("old rtf");
    // Unlike PasteText, a failed PasteRTF leaves its string untouched.
    EXPECT_FALSE(LClipboard::PasteRTF(rtf));
    EXPECT_EQ(Str(rtf), "old rtf");
    LSizedArray<unsigned char> array(4, 4);
    // Comparing the pointer as well as the size shows that a failed paste does not reallocate the
    // array.
    unsigned char* before = array.data;
    EXPECT_FALSE(LClipboard::PasteCustomFormat(array, "application/x-vg-other"));
    EXPECT_EQ(array.data, before);
    EXPECT_EQ(array.size, 4u);
    LImageFormat format(B8G8R8A8, 2, 2, false);
    format.SetDefaultAlignment();
    LImageBuffer image(format, true);
    EXPECT_FALSE(LClipboard::PasteImage(image));
    EXPECT_TRUE(image.IsValid());
}

namespace {

class ClipboardWatchingWindow : public VGTestMainWindow {
public:
    int changes = 0;
    // Counts the calls, so the test can tell an unwanted notification from a missing one.
    void EvClipboardChanged() override { ++changes; }
};

}  // namespace

TEST(Clipboard, MonitorTellsTheMainWindowOfOwnerChanges)
{
    VG_REQUIRE_GTK();
    ClipboardCase guard;
    ASSERT_TRUE(guard.lock.locked());
    // Without owner-change notification from the display the wait below could not succeed, so the
    // case is skipped.
    if (!gdk_display_supports_selection_notification(gdk_display_get_default()))
        GTEST_SKIP() << "the display does not report owner changes";
    ClipboardWatchingWindow window;
    {
        // Declared after the window it points to and inside a block of its own, so it is destroyed
        // while the window still exists and the test can go on without it.
        LCocoaPasteBoard monitor(&window);
        LClipboard before;
        before.StartCopyOperation();
        LClipboardRenderText("not watched yet");
        VGTestClipboardRoundTrip();
        // Building the monitor is not enough; calls begin once it has been scheduled.
        EXPECT_EQ(window.changes, 0);
        monitor.scheduleEventMonitorHandle();
        monitor.scheduleEventMonitorHandle();  // once
        LClipboard copy;
        copy.StartCopyOperation();
        LClipboardRenderText("watched");
        // At least one, not exactly one: the test does not fix how many owner changes a single
        // copy reports.
        ASSERT_TRUE(VGTestWaitFor([&] { return window.changes >= 1; }));
        const int seen = window.changes;
        // Checks by hand with an unchanged clipboard, which must not repeat the notification
        // already given.
        monitor.checkForChangesInPasteboard();
        EXPECT_EQ(window.changes, seen) << "no change, no call";
    }
    const int after = window.changes;
    LClipboard later;
    later.StartCopyOperation();
    LClipboardRenderText("no longer watched");
    // Gives a notification for the last copy the chance to arrive, so the unchanged count means
    // that the destroyed monitor no longer reports.
    VGTestClipboardRoundTrip();
    EXPECT_EQ(window.changes, after);
}
