// The text tool and in-place editing in a window under the X server, driven by xdotool: typed
// keys, the Ctrl shortcuts, the clipboard, input-method composition, link clicks and the edit
// menu reach the edit, and every case waits for the state they cause, never for a fixed time.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "../../llib/gtk/tests/clipboard_tools.h"
#include "../../llib/gtk/tests/keys_testing.h"
#include "llib/gtk/clipboard.h"
#include "llib/gtk/keyhandler.h"
#include "createtest.h"
#include "documentwindow.h"
#include "llib/gtk/menu.h"
#include "viewwindow.h"

namespace {

struct TextWindow {
    ViewWindowPlacement placement;
    CreateFixture f{"", false};
    bool Ready()
    {
        if (!placement.Ready(*f.editor->view)) return false;
        f.editor->UpdateDocument();
        return true;
    }
    // A text-tool click dx pixels right of the window's middle (cases click at different places,
    // so that two of them never make a double click); true once the edit runs.
    bool StartText(int dx)
    {
        f.editor->SetTool(kKDToolText);
        return placement.MoveBy(dx, 0) && Xdo({"click", "1"}) &&
               VGTestWaitFor([&] { return f.editor->operation != nullptr; });
    }
    bool TextIs(const std::string& s)
    {
        return VGTestWaitFor([&] { return f.Objects().size() == 1 && CreateFixture::TextOf(f.Objects()[0]) == s; });
    }
    // Escape ends the edit; true once it has.
    bool EndEdit()
    {
        return Xdo({"key", "Escape"}) && VGTestWaitFor([&] { return f.editor->operation == nullptr; });
    }
    // The document point under the window's middle, where Ready leaves the pointer.
    Vec2<float> UnderPointer()
    {
        return f.editor->view->GetViewTransform().InverseTransform(placement.middleView);
    }
};

// A handler for https and file: addresses, registered as their default in this process's
// scratch data folder, that writes every address it is started with to a log.
struct RecordingUriHandler {
    std::string folder, log, script, desktop, defaults;
    bool written = false;

    RecordingUriHandler()
    {
        // Only ever in the test scripts' scratch home, never in the user's own folders.
        const char* scratch = getenv("VG_TEST_SCRATCH");
        const char* data = g_get_user_data_dir();
        if (!scratch || !*scratch || strncmp(data, scratch, strlen(scratch)) != 0) return;
        folder = std::string(data) + "/applications";
        if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) return;
        log = folder + "/vg-record-link.log";
        script = folder + "/vg-record-link.sh";
        desktop = folder + "/vg-record-link.desktop";
        defaults = folder + "/mimeapps.list";
        written = Write(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log + "'\n") &&
                  chmod(script.c_str(), 0700) == 0 &&
                  Write(desktop, "[Desktop Entry]\nType=Application\nName=Link recorder\nNoDisplay=true\nExec=\"" + script +
                                     "\" %u\nMimeType=x-scheme-handler/https;x-scheme-handler/file;\n") &&
                  Write(defaults, "[Default Applications]\nx-scheme-handler/https=vg-record-link.desktop\n"
                                  "x-scheme-handler/file=vg-record-link.desktop\n");
    }
    ~RecordingUriHandler()
    {
        for (const std::string& path : {log, script, desktop, defaults})
            if (!path.empty()) (void)unlink(path.c_str());
    }
    static bool Write(const std::string& path, const std::string& text)
    {
        std::ofstream out(path, std::ios::trunc);
        out << text;
        return bool(out.flush());
    }
    // True once the system's default for the scheme is this handler.
    static bool IsDefaultFor(const char* scheme)
    {
        GAppInfo* info = g_app_info_get_default_for_uri_scheme(scheme);
        const bool ours = info && g_app_info_get_id(info) && !strcmp(g_app_info_get_id(info), "vg-record-link.desktop");
        if (info) g_object_unref(info);
        return ours;
    }
    std::string Log() const
    {
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST(TextEditGui, TypedTextEscapeAndCtrlB)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    TextWindow w;
    ASSERT_TRUE(w.Ready());
    ASSERT_TRUE(w.StartText(-40));
    ASSERT_TRUE(Xdo({"type", "abc"}));
    ASSERT_TRUE(w.TextIs("abc"));
    ASSERT_TRUE(Xdo({"key", "ctrl+a", "ctrl+b"}));
    ASSERT_TRUE(VGTestWaitFor([&] {
        return w.f.Objects().size() == 1 && w.f.Objects()[0]->pText &&
               w.f.Objects()[0]->pText->GetStateIndependent(0).bold == 1;
    }));
    ASSERT_TRUE(w.EndEdit());
    EXPECT_EQ(w.f.Stack(), std::vector<std::string>{"Create Symbol (Text)"});
}

TEST(TextEditGui, NothingTypedLeavesNoText)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    TextWindow w;
    ASSERT_TRUE(w.Ready());
    ASSERT_TRUE(w.StartText(0));
    ASSERT_EQ(w.f.Objects().size(), 1u);
    ASSERT_TRUE(w.EndEdit());
    EXPECT_TRUE(w.f.Objects().empty());
    EXPECT_EQ(w.f.editor->commands.nCount, 0u);
}

TEST(TextEditGui, PasteTakesTheRichText)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGHaveProgram("xclip")) GTEST_SKIP() << "xclip is not installed";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    TextWindow w;
    ASSERT_TRUE(w.Ready());
    ASSERT_TRUE(VGXclipWrite("{\\rtf1\\ansi{\\fonttbl{\\f0 Helvetica;}}\\f0\\b bold\\b0}", kLClipboardRTFTarget));
    ASSERT_TRUE(w.StartText(-80));
    ASSERT_TRUE(Xdo({"key", "ctrl+v"}));
    ASSERT_TRUE(w.TextIs("bold"));
    EXPECT_EQ(w.f.Objects()[0]->pText->GetStateIndependent(0).bold, 1) << "the RTF, not the plain text";
    ASSERT_TRUE(w.EndEdit());
}

TEST(TextEditGui, UnicodeCompositionInsertsTheCharacter)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    TextWindow w;
    ASSERT_TRUE(w.Ready());
    // The toolkit's own input method, whatever the environment would choose.
    GtkIMContext* simple = gtk_im_context_simple_new();
    w.f.editor->view->GetIMEKeyHandler()->SetIMContext(simple);
    g_object_unref(simple);
    ASSERT_TRUE(w.StartText(40));
    // The input method is told where the caret is, inside the view, and follows it.
    LKeyHandler* ime = w.f.editor->view->GetIMEKeyHandler();
    ASSERT_TRUE(VGTestWaitFor([&] { return ime->nCompositionCaretHeight > 0; }));
    const int caretBefore = ime->nCompositionCaretX;
    GtkWidget* paint = w.f.editor->view->GetPaintView();
    EXPECT_GE(caretBefore, 0);
    EXPECT_LT(caretBefore, gtk_widget_get_allocated_width(paint));
    EXPECT_GE(ime->nCompositionCaretY, 0);
    EXPECT_LT(ime->nCompositionCaretY, gtk_widget_get_allocated_height(paint));
    ASSERT_TRUE(Xdo({"key", "ctrl+shift+u", "e", "9"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return ime->HasMarkedText(); }));
    ASSERT_TRUE(Xdo({"key", "space"}));
    ASSERT_TRUE(w.TextIs("\xC3\xA9"));
    EXPECT_FALSE(ime->HasMarkedText());
    EXPECT_TRUE(VGTestWaitFor([&] { return ime->nCompositionCaretX > caretBefore; })) << "the caret moved right";
    ASSERT_TRUE(w.EndEdit());
    EXPECT_EQ(w.f.Stack(), std::vector<std::string>{"Create Symbol (Text)"});
}

TEST(TextEditGui, LinkClickReachesTheHandlerForWebNeverForFiles)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!getenv("VG_TEST_SCRATCH")) GTEST_SKIP() << "needs the test scripts' scratch home";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    RecordingUriHandler handler;
    ASSERT_TRUE(handler.written);
    ASSERT_TRUE(VGTestWaitFor([] { return RecordingUriHandler::IsDefaultFor("https"); }));
    ASSERT_TRUE(RecordingUriHandler::IsDefaultFor("file")) << "a file: address would reach the handler too";
    TextWindow w;
    ASSERT_TRUE(w.Ready());
    KDTextSymbol* t = new KDTextSymbol;
    t->vHalfSize = Vec2<float>(60, 12);
    t->vPosition = w.UnderPointer();
    t->pText = new LRichTextArea;
    t->pText->AlterText(0, 0, "linklinklinklinklink");
    t->pText->SetFontSize(12, 0, LRichTextArea::kEnd);
    KDObject* o = t;
    w.f.doc->Append(&o, 1, nullptr);
    w.f.editor->UpdateDocument();
    // The file: link first, at one place, then the web link a few pixels on (no double click).
    struct Case { const char* url; int dx; };
    const Case cases[] = {{"file:///etc/passwd", -8}, {"https://example.org/vg-link", 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        t->pText->SetHyperlinkURL(c.url, 0, LRichTextArea::kEnd);
        w.f.editor->EditText(NodeOf(w.f.editor->view->root, t));
        ASSERT_NE(w.f.editor->operation, nullptr);
        ASSERT_TRUE(w.placement.MoveBy(c.dx, 0));
        ASSERT_TRUE(VGTestWaitFor([&] { return w.f.editor->view->cursorResource == kKDCursorHyperlink; }));
        // The edit ends once the view has taken the click.
        ASSERT_TRUE(XdoClickTaken(w.f.editor->view->GetPaintView()));
        ASSERT_TRUE(w.EndEdit());
    }
    ASSERT_TRUE(VGTestWaitFor([&] { return handler.Log().find("https://example.org/vg-link") != std::string::npos; }));
    EXPECT_EQ(handler.Log(), "https://example.org/vg-link\n") << "the file: link never reaches the handler";
}

// Shows the edit menu the editor's own way and chooses its second entry ("Copy") once it is up.
void (*gDefaultTextEditMenu)(KDEditor*, LPopupMenu&) = nullptr;
GtkWidget* gShownEditMenu = nullptr;
void ShowAndChooseCopy(KDEditor* editor, LPopupMenu& menu)
{
    gShownEditMenu = menu.hMenu;
    g_timeout_add(5, [](gpointer) -> gboolean {
        if (!gtk_widget_get_mapped(gtk_widget_get_toplevel(gShownEditMenu))) return G_SOURCE_CONTINUE;
        GList* items = gtk_container_get_children(GTK_CONTAINER(gShownEditMenu));
        GtkWidget* copy = GTK_WIDGET(g_list_nth_data(items, 1));
        g_list_free(items);
        gtk_menu_shell_activate_item(GTK_MENU_SHELL(gShownEditMenu), copy, TRUE);
        return G_SOURCE_REMOVE;
    }, nullptr);
    gDefaultTextEditMenu(editor, menu);
    gShownEditMenu = nullptr;
}

TEST(TextEditGui, EditMenuCopiesThroughTheDocumentWindow)
{
    VG_REQUIRE_GTK();
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    VgdVariantRecord variants(CreateVariants().c_str());
    FakeMainWindow main;
    VGTestWindow host;
    host.Open();
    ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_get_mapped(host.pNativeWindow) != 0; }));
    KDDocumentWindow w(&main);
    int width = 0, height = 0;
    host.GetClientSize(width, height);
    w.Init(host, width, height);
    GtkWidget* view = w.editor.view->GetPaintView();
    ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_get_mapped(view) && gtk_widget_get_allocated_height(view) > 60; }));
    const auto savedEdit = gKDEditorServices.editText;
    gKDEditorServices.editText = nullptr;
    KDTextSymbol* t = new KDTextSymbol;
    t->vHalfSize = Vec2<float>(24, 10);
    t->vPosition = Vec2<float>(40, 30);
    t->pText = new LRichTextArea;
    t->pText->AlterText(0, 0, "copied");
    KDObject* o = t;
    w.editor.document->Append(&o, 1, nullptr);
    w.editor.UpdateDocument();
    w.editor.EditText(NodeOf(w.editor.view->root, t));
    ASSERT_NE(w.editor.operation, nullptr);
    LClipboard clipboard;
    clipboard.StartCopyOperation();
    LClipboardRenderText("before");
    gDefaultTextEditMenu = gKDShowTextEditMenu;
    gKDShowTextEditMenu = ShowAndChooseCopy;
    const Vec2<float> inside = w.editor.view->GetViewTransform().Transform(t->vPosition);
    EXPECT_TRUE(w.editor.Popup(int(inside.x), int(inside.y)));
    gKDShowTextEditMenu = gDefaultTextEditMenu;
    LStringLongTemplate<char> pasted;
    ASSERT_TRUE(LClipboard::PasteText(pasted));
    EXPECT_STREQ(pasted.GetBuffer(), "copied") << "Copy reached the edit through the window's command";
    EXPECT_NE(w.editor.operation, nullptr);
    w.editor.Finish();
    gKDEditorServices.editText = savedEdit;
    w.Destroy();
    host.DestroyCommon();
}

}  // namespace
