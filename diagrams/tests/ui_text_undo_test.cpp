// Undo and redo inside text inputs of real dialogs, with the keys typed on the display's keyboard
// (XTest, about 100 ms apart) in a display of their own: typing grouped as one expects, a paste
// and a cut each one step, and the diagram's own undo left to the diagram while an input has the
// focus and used again once none has.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "../../llib/gtk/tests/keys_testing.h"
#include "dialogs/findtextdialog.h"
#include "llib/gtk/updown.h"
#include "ui_style_testing.h"
#include "viewwindow.h"

namespace {

class TextUndoTest : public StyleTest {
protected:
    // The window with its Find command and a blank document; false without a display.
    bool OpenWithFind()
    {
        w = Start({"VELLUMGRAPHFindsymboltexton"});
        if (!w) return false;
        w->CmNewBlank();
        if (!w->currentDocumentWindow) return false;
        editor = &w->currentDocumentWindow->editor;
        return true;
    }
    std::vector<KDObject*> TopLevel() const
    {
        std::vector<KDObject*> out;
        for (KDObject* o = editor->document->pFirstChild; o; o = o->pNextSibling) out.push_back(o);
        return out;
    }
};

std::string TextOf(GtkWidget* entry)
{
    return gtk_entry_get_text(GTK_ENTRY(entry));
}

// One key or combination at a time, as a hand types: each waits for what it causes, then 100 ms.
bool Press(const char* keys, const std::function<bool()>& caused)
{
    if (!Xdo({"key", keys})) return false;
    const bool done = VGTestWaitFor(caused);
    (void)VGTestPassTimerDue(100);
    return done;
}

bool TypeInto(GtkWidget* entry, const std::string& text)
{
    for (char c : text) {
        const std::string before = TextOf(entry);
        const std::string key = c == '.' ? "period" : std::string(1, c);
        if (!Press(key.c_str(), [&] { return TextOf(entry) != before; })) return false;
    }
    return true;
}

// Presses keys and waits for the entry to show expected.
::testing::AssertionResult KeysGive(GtkWidget* entry, const char* keys, const std::string& expected)
{
    if (!Press(keys, [&] { return TextOf(entry) == expected; }))
        return ::testing::AssertionFailure() << keys << " gave \"" << TextOf(entry) << "\", not \"" << expected << "\"";
    return ::testing::AssertionSuccess();
}

// A click in the middle of a widget with the display's pointer.
bool ClickOn(GtkWidget* widget)
{
    GdkWindow* window = gtk_widget_get_window(widget);
    if (!window) return false;
    int ox = 0, oy = 0, x = 0, y = 0;
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    gdk_window_get_origin(gtk_widget_get_window(top), &ox, &oy);
    if (!gtk_widget_translate_coordinates(widget, top, gtk_widget_get_allocated_width(widget) / 2,
                                          gtk_widget_get_allocated_height(widget) / 2, &x, &y))
        return false;
    const int scale = gtk_widget_get_scale_factor(widget);
    return Xdo({"mousemove", "--sync", std::to_string((ox + x) * scale), std::to_string((oy + y) * scale), "click", "1"});
}

}  // namespace

TEST_F(TextUndoTest, TheFindFieldUndoesItsTypingPasteAndCutAndTheDiagramKeepsItsOwn)
{
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay();
    if (!OpenWithFind()) GTEST_SKIP() << "no display";
    ReleaseInput release;
    VGTestClipboardLock lock;
    SceneSymbol* kept = Rect(40, 40);
    SceneSymbol* removed = Rect(90, 40);
    ASSERT_TRUE(VGTestWaitMainActive(*w));
    // A step of the diagram's own to undo later.
    Select({removed});
    w->Command(1104, 0);
    ASSERT_EQ(TopLevel(), std::vector<KDObject*>{kept});

    w->Command(1015, 0);
    auto* find = static_cast<KDFindTextDialog*>(w->pFindTextDialog);
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(find->IsWindowValid());
    GtkWidget* field = LMacWindow::GetControlHandle(find->hView, kKDFindTextInput);
    ASSERT_TRUE(GTK_IS_ENTRY(field));
    ASSERT_TRUE(VGTestWaitFor([&] {
        return gtk_window_is_active(GTK_WINDOW(find->pNativeWindow)) && gtk_widget_has_focus(field);
    })) << "the find field did not get the keyboard";

    // Typing is one step until the caret moves.
    ASSERT_TRUE(TypeInto(field, "ab"));
    ASSERT_TRUE(Press("Left", [&] { return gtk_editable_get_position(GTK_EDITABLE(field)) == 1; }));
    ASSERT_TRUE(Press("Right", [&] { return gtk_editable_get_position(GTK_EDITABLE(field)) == 2; }));
    ASSERT_TRUE(TypeInto(field, "cd"));
    EXPECT_TRUE(KeysGive(field, "ctrl+z", "ab"));
    EXPECT_TRUE(KeysGive(field, "ctrl+z", ""));
    EXPECT_TRUE(KeysGive(field, "ctrl+shift+z", "ab"));
    EXPECT_TRUE(KeysGive(field, "ctrl+shift+z", "abcd"));
    // A paste is one step, and so is a cut.
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "XY", -1);
    EXPECT_TRUE(KeysGive(field, "ctrl+v", "abcdXY"));
    EXPECT_TRUE(KeysGive(field, "ctrl+z", "abcd"));
    EXPECT_TRUE(Press("ctrl+a", [&] {
        int from = 0, to = 0;
        return gtk_editable_get_selection_bounds(GTK_EDITABLE(field), &from, &to) && from == 0 && to == 4;
    }));
    EXPECT_TRUE(KeysGive(field, "ctrl+x", ""));
    EXPECT_TRUE(KeysGive(field, "ctrl+z", "abcd"));
    // Nothing of that reached the diagram's history.
    EXPECT_EQ(TopLevel(), std::vector<KDObject*>{kept});

    // With the pop-up gone and the view holding the keyboard, the same key undoes the diagram.
    ASSERT_TRUE(Press("Escape", [&] { return !find->IsWindowValid(); }));
    ASSERT_TRUE(VGTestWaitMainActive(*w));
    GtkWidget* view = w->currentDocumentWindow->editor.view->hView;
    ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_has_focus(view) || gtk_window_get_focus(GTK_WINDOW(w->pNativeWindow)) == nullptr; }));
    EXPECT_TRUE(Press("ctrl+z", [&] { return TopLevel().size() == 2; }));
}

TEST_F(TextUndoTest, APropertiesFieldUndoesTheValueTypedAndTheShapeFollows)
{
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay();
    if (!Open()) GTEST_SKIP() << "no display";
    ReleaseInput release;
    w->nUnits = 0;
    SceneSymbol* r = Rect();
    ASSERT_TRUE(VGTestWaitMainActive(*w));
    Select({r});
    w->ShowProperties();
    KDObjectPropertiesDialog* dialog = editor->propertiesDialog;
    ASSERT_NE(dialog, nullptr);
    KDStylePage* linePage = dialog->TabPage("Line");
    ASSERT_NE(linePage, nullptr);
    for (unsigned i = 0; LTab* t = dialog->tabBar.GetTabAtIndex(i); ++i)
        if (reinterpret_cast<KDStylePage*>(uintptr_t(t->dataTag)) == linePage) dialog->tabBar.SelectTabAtIndex(i);
    dialog->Command(kKDPropertiesTabPicked, 0);
    ASSERT_EQ(dialog->CurrentPage(), linePage);
    KDLineDialogEm* page = dialog->pLinePage;
    GtkWidget* field = LCocoaInputUpDownImplTextField(page->widthField.hField);
    ASSERT_TRUE(GTK_IS_ENTRY(field));
    ASSERT_EQ(TextOf(field), "1.13");
    ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_get_mapped(field) && gtk_widget_is_drawable(field); }));
    ASSERT_TRUE(VGTestWaitPlaced(gtk_widget_get_toplevel(field)));
    ASSERT_TRUE(ClickOn(field));
    ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_has_focus(field); })) << "the width field did not get the keyboard";
    const int steps = Steps();

    // The typed value replaces the whole text, and both go back in one step.
    ASSERT_TRUE(Press("ctrl+a", [&] {
        int from = 0, to = 0;
        return gtk_editable_get_selection_bounds(GTK_EDITABLE(field), &from, &to) && to - from == 4;
    }));
    ASSERT_TRUE(TypeInto(field, "2.5"));
    ASSERT_EQ(TextOf(field), "2.5");
    ASSERT_NE(r->pStroke, nullptr);
    EXPECT_NEAR(r->pStroke->fWidth, 2.5 / 72 * 25.4, 1e-4);
    EXPECT_TRUE(KeysGive(field, "ctrl+z", "1.13"));
    EXPECT_NEAR(r->pStroke->fWidth, 1.13 / 72 * 25.4, 1e-3);
    int from = 0, to = 0;
    EXPECT_TRUE(gtk_editable_get_selection_bounds(GTK_EDITABLE(field), &from, &to));
    EXPECT_EQ(to - from, 4);  // what came back is selected
    EXPECT_TRUE(KeysGive(field, "ctrl+shift+z", "2.5"));
    EXPECT_NEAR(r->pStroke->fWidth, 2.5 / 72 * 25.4, 1e-4);
    // The field's undo was the field's: the dialog made its own steps of the values it applied.
    EXPECT_GT(Steps(), steps);
    editor->DestroyObjectPropertiesDialog();
}
