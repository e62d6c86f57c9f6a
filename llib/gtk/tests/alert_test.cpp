// Alerts: return codes by the buttons shown, the default button, the check box and the window
// that asks. Each test answers the alert from a timer once it is on screen.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "../windowimpl.h"
#include "gtktest.h"
#include "llib/gtk/alert.h"

namespace {

// Only a mapped message dialog counts, so an alert that exists but is not yet on screen is not
// answered too early. Null means none is up.
GtkWidget* FindAlert()
{
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item && !found; item = item->next)
        if (GTK_IS_MESSAGE_DIALOG(item->data) && gtk_widget_get_mapped(GTK_WIDGET(item->data)))
            found = GTK_WIDGET(item->data);
    // The list belongs to the caller but the windows in it do not, so only the list is freed.
    g_list_free(windows);
    return found;
}

// Walks the widget tree depth first. Check boxes are GtkButtons in GTK's class tree and are
// collected as well, which is how FindButton also finds them.
void CollectButtons(GtkWidget* widget, std::vector<GtkWidget*>& out)
{
    if (GTK_IS_BUTTON(widget)) out.push_back(widget);
    if (!GTK_IS_CONTAINER(widget)) return;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* item = children; item; item = item->next) CollectButtons(GTK_WIDGET(item->data), out);
    g_list_free(children);
}

// The alert's button or check box with this label, or null.
GtkWidget* FindButton(GtkWidget* alert, const char* label)
{
    std::vector<GtkWidget*> buttons;
    CollectButtons(alert, buttons);
    for (GtkWidget* b : buttons) {
        // A button without a label text gives null, which strcmp must not receive.
        const char* l = gtk_button_get_label(GTK_BUTTON(b));
        if (l && strcmp(l, label) == 0) return b;
    }
    return nullptr;
}

// The labels of the buttons shown, by their response codes 1, 2 and 3.
std::vector<std::string> ButtonLabels(GtkWidget* alert)
{
    // Codes without a button are skipped, so the result has no gaps and an alert with a single
    // button gives one label.
    std::vector<std::string> labels;
    for (int response = 1; response <= 3; ++response)
        if (GtkWidget* b = gtk_dialog_get_widget_for_response(GTK_DIALOG(alert), response))
            labels.push_back(gtk_button_get_label(GTK_BUTTON(b)));
    return labels;
}

// Runs action on the alert once it is shown; an alert still open after 20 s is closed.
class AlertScript {
public:
    // Must be constructed before the alert runs: running it blocks the test, and only the timer,
    // called from the alert's own main loop, can answer it.
    explicit AlertScript(std::function<void(GtkWidget*)> action_) : action(std::move(action_))
    {
        timer = g_timeout_add(20, &AlertScript::Tick, this);
    }
    ~AlertScript()
    {
        // The timer holds a bare pointer to this object, so it must not outlive it.
        if (timer) g_source_remove(timer);
    }
    // A copy would remove the same timer a second time, and the timer would still point to the
    // first object.
    AlertScript(const AlertScript&) = delete;
    AlertScript& operator=(const AlertScript&) = delete;

    // Lets a test tell an alert that was answered by its action from one that never appeared.
    bool ran = false;

private:
    static gboolean Tick(gpointer data)
    {
        AlertScript* self = static_cast<AlertScript*>(data);
        GtkWidget* alert = FindAlert();
        if (alert && !self->ran) {
            // Set before the action runs, so a tick that arrives during the action cannot start it
            // again.
            self->ran = true;
            self->action(alert);
            return G_SOURCE_CONTINUE;
        }
        // Counts only ticks that see an alert after the action has run: more than 1000 ticks of 20
        // ms is about 20 s. The code 99 belongs to none of the buttons and ends the run, so a
        // wrong action fails the test and does not hang it.
        if (alert && ++self->overdue > 1000) gtk_dialog_response(GTK_DIALOG(alert), 99);
        return G_SOURCE_CONTINUE;
    }

    std::function<void(GtkWidget*)> action;
    guint timer = 0;
    int overdue = 0;
};

void Click(GtkWidget* alert, const char* label)
{
    GtkWidget* button = FindButton(alert, label);
    // The assertion leaves only this function. With a missing button the alert stays open until
    // the script's time limit closes it.
    ASSERT_NE(button, nullptr) << label;
    gtk_button_clicked(GTK_BUTTON(button));
}

void Press(GtkWidget* alert, guint key)
{
    VGTestKeyPress(alert, key);
}

}  // namespace

// The result goes by the buttons that are shown, not by the field a label came from: with
// button2Text empty, "Discard" from the third field answers 2.
TEST(Alert, CodesFollowTheButtonsShown)
{
    VG_REQUIRE_GTK();
    struct Case {
        const char* what;
        const char* b1;
        const char* b2;
        const char* b3;
        const char* click;  // null: press Return
        int expected;
    };
    const Case cases[] = {
        {"first", "Save", "Cancel", "Discard", "Save", 1},
        {"second", "Save", "Cancel", "Discard", "Cancel", 2},
        {"third", "Save", "Cancel", "Discard", "Discard", 3},
        {"Return chooses the first", "Save", "Cancel", "Discard", nullptr, 1},
        {"button 2 empty: the third label answers 2", "Save", "", "Discard", "Discard", 2},
        {"one button", "OK", "", "", "OK", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LAlert alert(nullptr, "The long text.", "The caption");
        LAlert::CopyText(alert.button1Text, c.b1);
        LAlert::CopyText(alert.button2Text, c.b2);
        LAlert::CopyText(alert.button3Text, c.b3);
        std::vector<std::string> shown;
        AlertScript script([&](GtkWidget* a) {
            shown = ButtonLabels(a);
            if (c.click)
                Click(a, c.click);
            else
                Press(a, GDK_KEY_Return);
        });
        // Blocks until the script has answered, so the labels it collected are complete when they
        // are compared below.
        EXPECT_EQ(alert._Run(), c.expected);
        EXPECT_TRUE(script.ran);
        // Empty labels leave their button out.
        std::vector<std::string> expectedShown = {c.b1};
        // The first label is filled in every case, so only the other two may drop out of the
        // expected list.
        for (const char* label : {c.b2, c.b3})
            if (label[0]) expectedShown.push_back(label);
        EXPECT_EQ(shown, expectedShown);
    }
}

// Return has to give the cautious answer here, unlike in the test above where it chooses the first
// button. Only a click on "Delete" gives true.
TEST(Alert, OkCancelDefaultCancelAnswersFalseToReturnAndEscape)
{
    VG_REQUIRE_GTK();
    struct Case {
        const char* what;
        guint key;           // 0: click
        const char* click;
        bool expected;
    };
    const Case cases[] = {
        {"Return", GDK_KEY_Return, nullptr, false},
        {"Escape", GDK_KEY_Escape, nullptr, false},
        {"Cancel clicked", 0, "Cancel", false},
        {"Delete clicked", 0, "Delete", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AlertScript script([&](GtkWidget* a) {
            if (c.key)
                Press(a, c.key);
            else
                Click(a, c.click);
        });
        EXPECT_EQ(LAlertWithButtonText::DisplayOkCancelDefaultCancel(nullptr, "Delete the page?", "Delete", "Delete",
                                                                     "Cancel"),
                  c.expected);
    }
}

// The labels are passed as Yes, No, Cancel but the codes are not in that order: No answers 3 and
// Cancel 2.
TEST(Alert, YesNoCancelMapsItsButtons)
{
    VG_REQUIRE_GTK();
    struct Case {
        const char* click;
        int expected;
    };
    const Case cases[] = {{"Yes", 1}, {"No", 3}, {"Cancel", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.click);
        AlertScript script([&](GtkWidget* a) { Click(a, c.click); });
        EXPECT_EQ(LAlertWithButtonText::DisplayYesNoCancel(nullptr, "Save changes?", "Closing", "Yes", "No", "Cancel"),
                  c.expected);
    }
}

TEST(Alert, CheckBoxStateComesBackEvenOnCancel)
{
    VG_REQUIRE_GTK();
    // Goes in as the box's first state and comes back as its last. It starts true, the script
    // turns the box off and cancels, and it must be false afterwards although the answer is 2.
    bool checked = true;
    bool shownChecked = false;
    AlertScript script([&](GtkWidget* a) {
        GtkWidget* box = FindButton(a, "Do not ask again");
        ASSERT_NE(box, nullptr);
        shownChecked = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(box));
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(box), FALSE);
        Click(a, "Cancel");
    });
    EXPECT_EQ(LAlertWithButtonTextAndCheckBox::DisplayYesNoCancel(nullptr, "Replace?", "Replace", "Do not ask again",
                                                                  checked, "Yes", "No", "Cancel"),
              2);
    EXPECT_TRUE(shownChecked);
    EXPECT_FALSE(checked);

    // The two-button form: yes is true and the box turned on comes back on.
    checked = false;
    // The first script is still alive and its timer keeps running, but it has already run, so it
    // only counts ticks and leaves this alert to the second one.
    AlertScript second([&](GtkWidget* a) {
        GtkWidget* box = FindButton(a, "Remember");
        ASSERT_NE(box, nullptr);
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(box), TRUE);
        Click(a, "Yes");
    });
    EXPECT_TRUE(LAlertWithButtonTextAndCheckBox::DisplayYesNo(nullptr, "Go on?", "Question", "Remember", checked,
                                                              "Yes", "No"));
    EXPECT_TRUE(checked);
}

TEST(Alert, ShowsTheHiddenAskingWindowFirstAndStaysOverIt)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    // Opened without being shown, so that a visible parent during the alert can only be the
    // alert's doing.
    window.Open(false);
    ASSERT_FALSE(window.IsWindowVisible());
    // The modal run holds the main menu like a modal dialog.
    LMacWindowServices saved = gLMacWindowServices;
    // Lambdas without captures cannot reach the test's local variables, so the counters are
    // static, and they are set to 0 for each run.
    static int begun, ended;
    begun = ended = 0;
    gLMacWindowServices.modalSessionBegin = [] { ++begun; };
    gLMacWindowServices.modalSessionEnd = [] { ++ended; };
    bool parentVisible = false;
    GtkWindow* transientFor = nullptr;
    std::string message, secondary;
    int begunDuringRun = 0, endedDuringRun = 0;
    AlertScript script([&](GtkWidget* a) {
        parentVisible = window.IsWindowVisible();
        transientFor = gtk_window_get_transient_for(GTK_WINDOW(a));
        gchar* text = nullptr;
        gchar* secondaryText = nullptr;
        // g_object_get hands out copies of string properties, which are freed below, and its
        // argument list must end with a null.
        g_object_get(a, "text", &text, "secondary-text", &secondaryText, nullptr);
        message = text ? text : "";
        secondary = secondaryText ? secondaryText : "";
        g_free(text);
        g_free(secondaryText);
        // Taken while the alert is open, because the session has ended by the time the test can
        // check: one begun and none ended now, one ended afterwards.
        begunDuringRun = begun;
        endedDuringRun = ended;
        Click(a, "OK");
    });
    // The null second argument is the long text and "Printed" the caption, which GTK shows as the
    // main message.
    LAlert::DisplayOkInfo(window.hView, nullptr, "Printed");
    // The services are global, so they are put back before the checks and later tests do not call
    // these counters.
    gLMacWindowServices = saved;
    EXPECT_TRUE(parentVisible);
    EXPECT_EQ(transientFor, GTK_WINDOW(window.pNativeWindow));
    EXPECT_EQ(message, "Printed");
    EXPECT_EQ(secondary, "");  // a null text shows empty
    EXPECT_EQ(begunDuringRun, 1);
    EXPECT_EQ(endedDuringRun, 0);
    EXPECT_EQ(ended, 1);
    window.Close();
}

// A 260-byte field holds 259 bytes and the terminator. The two-byte character would take bytes 259
// and 260, so it is dropped whole and 258 bytes remain, with nothing of "tail" after them.
TEST(Alert, LongLabelsAreCutAtACharacterBoundary)
{
    // 258 bytes of 'a', then a two-byte character that would end past byte 259.
    std::string label(258, 'a');
    label += "\xC3\xA9tail";
    char field[260];
    LAlert::CopyText(field, label.c_str());
    EXPECT_EQ(strlen(field), 258u);
    LAlert::CopyText(field, nullptr);
    EXPECT_STREQ(field, "");
    // Single-byte characters can fill the field, so 400 of them are cut to 259. The null text
    // becomes an empty one, and the first button is labelled "OK" unless it is set.
    LAlert alert(nullptr, nullptr, std::string(400, 'c').c_str());
    EXPECT_EQ(strlen(alert.caption), 259u);
    EXPECT_STREQ(alert.button1Text, "OK");
    EXPECT_STREQ(alert.text.GetBuffer(), "");
}
