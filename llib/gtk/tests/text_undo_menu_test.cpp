// The main window's Edit menu undoes and redoes in the text input that has the focus, as the
// keys do, and leaves the window's own Undo and Redo commands alone while it does. The typing is
// the display's keyboard (xdotool), in a display of its own.
#include <gtest/gtest.h>

#include <string>

#include "../../gen/tests/toolrun.h"
#include "clipboard_tools.h"
#include "gtktest.h"
#include "keys_testing.h"
#include "llib/gtk/keys.h"
#include "llib/gtk/menu.h"
#include "testmainwindow.h"

namespace {

const int kUndo = 1105;
const int kRedo = 1106;

LKey KeyOf(unsigned int code)
{
    LKey key;
    key.nCode = code;
    return key;
}

class TextUndoMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = gLMainWindowServices;
        gLMainWindowServices = VGRecordingServices::Make();
        VGMainLog().clear();
    }
    void TearDown() override
    {
        if (window) {
            if (window->hView) window->DestroyCommon();
            delete window;
        }
        LMainMenu::theMainMenu.Release();
        LMainMenu::SetHelpMenu(nullptr);
        gLMainWindowServices = saved;
    }

    std::string Text() const
    {
        char text[260] = {};
        window->GetText(VGTestMainWindow::kInputId, text, sizeof text);
        return text;
    }
    // Chooses an item of the bar's menus as a click on it does.
    static bool Choose(int id)
    {
        GtkWidget* item = LCocoaMenuImpl::findFirstItem(LMainMenu::GetMenuBar(), id);
        if (!item || !gtk_widget_is_sensitive(item)) return false;
        gtk_menu_item_activate(GTK_MENU_ITEM(item));
        return true;
    }

    LMainWindowServices saved;
    VGTestMainWindow* window = nullptr;
};

}  // namespace

TEST_F(TextUndoMenu, EditMenuUndoesAndRedoesInTheFocusedInput)
{
    VG_REQUIRE_GTK();
    if (!VGHaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay();
    window = new VGTestMainWindow;
    window->withInput = true;
    ASSERT_TRUE(window->MainWindowInit());
    ASSERT_TRUE(VGTestWaitFor([] { return VGMainLogHas("EvWindowReady"); }));
    const LKeyToCommandMap kKeys[] = {{KeyOf(kLKeyCommand | 'Z'), kUndo}, {KeyOf(kLKeyCommand | kLKeyShift | 'Z'), kRedo}};
    static const LMenuItem kTable[] = {{-1, "Edit", -1}, {kUndo, "Undo", -1}, {kRedo, "Redo", -1}, {-1, nullptr, -1}};
    window->SetMenu(kTable, sizeof kTable / sizeof kTable[0], kKeys, sizeof kKeys / sizeof kKeys[0]);
    ASSERT_NE(LCocoaMenuImpl::findFirstItem(LMainMenu::GetMenuBar(), kUndo), nullptr);

    gtk_window_set_accept_focus(GTK_WINDOW(window->pNativeWindow), TRUE);
    gtk_window_present(GTK_WINDOW(window->pNativeWindow));
    ASSERT_TRUE(VGTestWaitFor([&] { return gtk_window_is_active(GTK_WINDOW(window->pNativeWindow)) != FALSE; }))
        << "the window did not get the keyboard";
    window->SetFocus(VGTestMainWindow::kInputId);
    ASSERT_TRUE(VGTestWaitFor([&] { return window->IsControlFocus(VGTestMainWindow::kInputId); }));
    ASSERT_EQ(VGRunTool({"xdotool", "type", "--delay", "100", "ab cd"}), 0);
    ASSERT_TRUE(VGTestWaitFor([&] { return Text() == "ab cd"; })) << Text();
    window->commands.clear();

    // The typing is one step: the menu takes it back whole and puts it again.
    ASSERT_TRUE(Choose(kUndo));
    EXPECT_TRUE(VGTestWaitFor([&] { return Text().empty(); })) << Text();
    ASSERT_TRUE(Choose(kRedo));
    EXPECT_TRUE(VGTestWaitFor([&] { return Text() == "ab cd"; })) << Text();
    // The window's own commands were not run: the input's history was.
    for (int id : window->commands) EXPECT_TRUE(id != kUndo && id != kRedo) << id;

    // Without a text control at the focus the items are the window's again.
    gtk_window_set_focus(GTK_WINDOW(window->pNativeWindow), nullptr);
    ASSERT_TRUE(Choose(kUndo));
    EXPECT_TRUE(VGTestWaitFor([&] {
        for (int id : window->commands)
            if (id == kUndo) return true;
        return false;
    }));
    EXPECT_EQ(Text(), "ab cd");
}
