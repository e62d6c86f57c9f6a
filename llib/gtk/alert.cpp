// Message boxes over GtkMessageDialog.
#include "llib/gtk/alert.h"
#include "llib/gen/charsets.h"

#include <cstring>

#include "windowimpl.h"

// Builds a modal GTK alert from a heading, a text, up to three buttons and an optional check box,
// and turns the answer into 1, 2 or 3. The entry points fill an LAlert on the stack and hand it to
// _Run, which makes the dialog, runs it and destroys it before returning. Meaning lies in the
// button positions: button 1 is the default, and the entry points choose which label goes where.
// Escape and the close box reach the "Cancel" button through LAlertRun.
static const char kLAlertCancelLabel[] = "Cancel";

// --- LAlert ---

void LAlert::CopyText(char* field, const char* text)
{
    // The size passed is 260 whatever the field, so each field filled through here must hold at
    // least 260 bytes.
    LCopyUTF8Cut(field, 260, text);
}

LAlert::LAlert(GtkWidget* parent, const char* text_, const char* caption_) : hParent(parent)
{
    text = text_ ? text_ : "";
    CopyText(caption, caption_);
}

// The window that shows the alert: the asking window, or the top-level parent of an embedded one.
static LWindow* LAlertOwnerWindow(GtkWidget* parent)
{
    // Climbs from the parent's window to the first one that has a native window. The limit of 64
    // steps ends the climb even if the parent links form a loop; the window reached may then lack
    // a native one, so _Run tests pNativeWindow again. A null parent gives null.
    LWindow* window = parent ? LCocoaWindow::GetThisProperty(parent) : nullptr;
    for (int depth = 0; window && !window->bHasNativeWindow && depth < 64; ++depth) window = window->GetRealParent();
    return window;
}

// What the two signal handlers need while the dialog runs. It lives on _Run's stack, and the
// dialog is destroyed before _Run returns, so the pointer the handlers hold stays valid.
struct LAlertRun {
    GtkDialog* dialog;
    int cancelResponse;  // the response of the button labelled "Cancel", or 0
};

// Escape and the close box answer like the button labelled "Cancel", as the platform's alerts
// do; an alert without one stays open.
static void LAlertOnClose(GtkDialog* dialog, gpointer data)
{
    // GtkDialog's own "close" handler would turn Escape into a delete event and end the run
    // without a button's code, so the emission stops here first.
    g_signal_stop_emission_by_name(dialog, "close");
    LAlertRun* run = static_cast<LAlertRun*>(data);
    if (run->cancelResponse) gtk_dialog_response(dialog, run->cancelResponse);
}

static gboolean LAlertOnDelete(GtkWidget*, GdkEvent*, gpointer data)
{
    LAlertRun* run = static_cast<LAlertRun*>(data);
    if (run->cancelResponse) gtk_dialog_response(run->dialog, run->cancelResponse);
    // TRUE marks the event as handled, so GTK does not destroy the window itself: _Run still has
    // to read the check box from it.
    return TRUE;
}

int LAlert::_Run()
{
    // Invalid UTF-8 would leave the labels empty: it is shown repaired.
    gchar* message = g_utf8_make_valid(caption, -1);
    gchar* informative = g_utf8_make_valid(text.GetBuffer(), -1);
    GtkMessageType type = style == kLAlertStyleWarning    ? GTK_MESSAGE_WARNING
                          : style == kLAlertStyleCritical ? GTK_MESSAGE_ERROR
                                                          : GTK_MESSAGE_INFO;

    LWindow* owner = LAlertOwnerWindow(hParent);
    GtkWindow* parentNative = nullptr;
    if (owner && owner->pNativeWindow && GTK_IS_WINDOW(owner->pNativeWindow)) {
        // The owner is brought up before the alert is attached to it.
        if (!owner->IsWindowVisible() || !owner->IsWindowEnabled()) owner->ShowWindow(true);
        parentNative = GTK_WINDOW(owner->pNativeWindow);
    } else if (hParent) {
        // For a widget that is in no window, GTK returns the topmost widget it finds, which need
        // not be a window; hence the type check. With no window found the alert runs without a
        // parent.
        GtkWidget* top = gtk_widget_get_toplevel(hParent);
        if (top && GTK_IS_WINDOW(top)) parentNative = GTK_WINDOW(top);
    }

    // The texts go in as arguments of "%s", so a percent sign in them is shown and not read as a
    // format.
    GtkWidget* alert = gtk_message_dialog_new(parentNative, GTK_DIALOG_MODAL, type, GTK_BUTTONS_NONE, "%s", message);
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(alert), "%s", informative);
    gtk_window_set_title(GTK_WINDOW(alert), message);
    g_free(message);
    g_free(informative);

    // The codes follow the order of the buttons shown.
    LAlertRun run = {GTK_DIALOG(alert), 0};
    const char* labels[3] = {button1Text, button2Text, button3Text};
    GtkWidget* first = nullptr;
    int response = 0;
    for (int i = 0; i < 3; ++i) {
        // Button 1 is added even with an empty label, so the alert has at least one button. Empty
        // later labels use up no code: "Yes", "" and "No" give Yes 1 and No 2, and code 3 occurs
        // only when all three are shown.
        if (i > 0 && !labels[i][0]) continue;
        gchar* label = g_utf8_make_valid(labels[i], -1);
        GtkWidget* button = gtk_dialog_add_button(GTK_DIALOG(alert), label, ++response);
        // Labels are shown as written: no mnemonics.
        gtk_button_set_use_underline(GTK_BUTTON(button), FALSE);
        // The match is exact, so "cancel" or a translated label does not count, and the first
        // match wins.
        if (!run.cancelResponse && strcmp(label, kLAlertCancelLabel) == 0) run.cancelResponse = response;
        g_free(label);
        if (!first) first = button;
    }
    gtk_dialog_set_default_response(GTK_DIALOG(alert), 1);

    GtkWidget* check = nullptr;
    if (bShowCheckBox) {
        gchar* label = g_utf8_make_valid(checkBoxText, -1);
        check = gtk_check_button_new_with_label(label);
        g_free(label);
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(check), bChecked);
        gtk_widget_set_halign(check, GTK_ALIGN_START);
        GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(alert));
        gtk_box_pack_start(GTK_BOX(area), check, FALSE, FALSE, 0);
        // gtk_dialog_run shows the dialog but not a child packed in later, so the check box needs
        // its own show.
        gtk_widget_show(check);
    }
    // Return chooses button 1 wherever the focus would have gone.
    if (first) gtk_widget_grab_focus(first);

    g_signal_connect(alert, "close", G_CALLBACK(LAlertOnClose), &run);
    g_signal_connect(alert, "delete-event", G_CALLBACK(LAlertOnDelete), &run);
    gtk_window_set_position(GTK_WINDOW(alert), GTK_WIN_POS_CENTER);

    // Both hooks are optional and bracket only the nested main loop.
    if (gLMacWindowServices.modalSessionBegin) gLMacWindowServices.modalSessionBegin();
    int result = gtk_dialog_run(GTK_DIALOG(alert));
    if (gLMacWindowServices.modalSessionEnd) gLMacWindowServices.modalSessionEnd();

    // The state must be read before the destroy below takes the check box with it. It is stored
    // whichever button ended the run.
    if (check) bChecked = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(check));
    gtk_widget_destroy(alert);
    // Everything other than 1 and 3 becomes 2, GTK's negative response codes included, so callers
    // have three values to handle.
    if (result == 1) return 1;
    if (result == 3) return 3;
    return 2;
}

void LAlert::DisplayOkInfo(GtkWidget* parent, const char* text, const char* caption)
{
    LAlert alert(parent, text, caption);
    CopyText(alert.button1Text, "OK");
    alert.style = kLAlertStyleInformational;
    (void)alert._Run();
}

// --- Entry points with button texts ---

int LAlertWithButtonText::DisplayYesNoCancel(GtkWidget* parent, const char* text, const char* caption,
                                             const char* yesText, const char* noText, const char* cancelText)
{
    LAlert alert(parent, text, caption);
    LAlert::CopyText(alert.button1Text, yesText);
    // Cancel sits in the middle, so with all labels filled the results are 1 for yes, 2 for cancel
    // and 3 for no.
    LAlert::CopyText(alert.button2Text, cancelText);
    LAlert::CopyText(alert.button3Text, noText);
    return alert._Run();
}

bool LAlertWithButtonText::DisplayOkCancelDefaultCancel(GtkWidget* parent, const char* text, const char* caption,
                                                        const char* okText, const char* cancelText)
{
    LAlert alert(parent, text, caption);
    // Cancel takes position 1 to become the button Return chooses. The test below is therefore
    // reversed: 1 means cancelled and gives false, 2 means OK and gives true.
    LAlert::CopyText(alert.button1Text, cancelText);
    LAlert::CopyText(alert.button2Text, okText);
    return alert._Run() != 1;
}

bool LAlertWithButtonTextAndCheckBox::DisplayYesNo(GtkWidget* parent, const char* text, const char* caption,
                                                   const char* checkText, bool& checked, const char* yesText,
                                                   const char* noText)
{
    LAlert alert(parent, text, caption);
    alert.style = kLAlertStyleInformational;
    alert.bShowCheckBox = true;
    LAlert::CopyText(alert.checkBoxText, checkText);
    alert.bChecked = checked;
    LAlert::CopyText(alert.button1Text, yesText);
    LAlert::CopyText(alert.button2Text, noText);
    int result = alert._Run();
    // The caller's flag is updated on No as well as on Yes.
    checked = alert.bChecked;
    return result == 1;
}

int LAlertWithButtonTextAndCheckBox::DisplayYesNoCancel(GtkWidget* parent, const char* text, const char* caption,
                                                        const char* checkText, bool& checked, const char* yesText,
                                                        const char* noText, const char* cancelText)
{
    LAlert alert(parent, text, caption);
    alert.style = kLAlertStyleInformational;
    alert.bShowCheckBox = true;
    LAlert::CopyText(alert.checkBoxText, checkText);
    alert.bChecked = checked;
    LAlert::CopyText(alert.button1Text, yesText);
    LAlert::CopyText(alert.button2Text, cancelText);
    LAlert::CopyText(alert.button3Text, noText);
    // Here the code itself is returned, with the same positions as the form without a check box.
    // The flag is written back after Cancel too, so a caller for whom Cancel means no change must
    // ignore it then.
    int result = alert._Run();
    checked = alert.bChecked;
    return result;
}
