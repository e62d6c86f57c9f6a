#include "llib/gtk/clipboard.h"

#include <gtest/gtest.h>

#include <string>

#include "gtktest.h"
#include "llib/gui/richtextarea.h"

namespace {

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
    area.AlterText(0, 0, "Bold caf\xC3\xA9");
    area.SetBold(true, 0, 4);
    area.SetColor(LGuiColor(0xFF00, 0, 0), 5, LRichTextArea::kEnd);
    LStringLongTemplate<char> rtf;
    area.GetRTF(rtf);

    LClipboardCopyRTF(rtf.GetBuffer(), area.text.text.GetBuffer());
    EXPECT_TRUE(LClipboard::HasRTF());
    EXPECT_TRUE(LClipboard::HasText());
    EXPECT_TRUE(LClipboardHasText());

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
    both.StartCopyOperation();
    LClipboardRenderText("plain");
    LClipboardRenderRTF(rtf.GetBuffer());
    EXPECT_TRUE(LClipboard::HasRTF());
    ASSERT_TRUE(LClipboard::PasteText(text));
    EXPECT_EQ(Str(text), "plain");
    EXPECT_TRUE(copy.Close());
}
