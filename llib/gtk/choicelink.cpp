// Command links of the choice dialog: a flat button with a title line and a description line.
#include "llib/gtk/choicelink.h"

#include <cmath>

#include <gtk/gtk.h>

#include "windowimpl.h"

static const char* const kLCommandLinkKey = "lcommand-link";

static void LCommandLinkClicked(GtkButton* button, gpointer)
{
    LWindow* window = LMacWindow::GetControlParent(GTK_WIDGET(button));
    (void)LCocoaViewCategory::postCommand(GTK_WIDGET(button), LCocoaViewCategory::tag(GTK_WIDGET(button)), window);
}

static GtkWidget* LCommandLinkLabel(const char* text, const char* markupFormat)
{
    GtkWidget* label = gtk_label_new(nullptr);
    gchar* markup = g_markup_printf_escaped(markupFormat, text && g_utf8_validate(text, -1, nullptr) ? text : "");
    gtk_label_set_markup(GTK_LABEL(label), markup);
    g_free(markup);
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
    return label;
}

void LCommandLinkButton::AddCommandLink(LWindow& window, int id, const char* title, const char* description)
{
    if (!window.hView || !GTK_IS_FIXED(window.hView)) return;
    GtkWidget* button = gtk_button_new();
    gtk_button_set_relief(GTK_BUTTON(button), GTK_RELIEF_NONE);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 2);
    gtk_box_pack_start(GTK_BOX(box), LCommandLinkLabel(title, "<span size='larger'>%s</span>"), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), LCommandLinkLabel(description, "<span size='smaller'>%s</span>"), FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(button), box);
    LCocoaViewCategory::setTag(button, id);
    g_object_set_data(G_OBJECT(button), kLCommandLinkKey, GINT_TO_POINTER(1));
    g_signal_connect(button, "clicked", G_CALLBACK(LCommandLinkClicked), nullptr);
    LViewSetFrame(button, 0, -300, 8, 8);
    gtk_fixed_put(GTK_FIXED(window.hView), button, 0, -300);
    gtk_widget_show_all(button);
}

void LCommandLinkButton::MeasureCommandLinkButtonSizePixels(const LWindow& window, int id, int& width, int& height)
{
    width = 0;
    height = 0;
    GtkWidget* button = window.hView ? LMacWindow::GetControlHandle(window.hView, id) : nullptr;
    if (!button || !g_object_get_data(G_OBJECT(button), kLCommandLinkKey)) return;
    // The natural size, not the frame the layout gave it.
    gint oldW = 0;
    gint oldH = 0;
    gtk_widget_get_size_request(button, &oldW, &oldH);
    gtk_widget_set_size_request(button, -1, -1);
    GtkRequisition natural = {0, 0};
    gtk_widget_get_preferred_size(button, nullptr, &natural);
    gtk_widget_set_size_request(button, oldW, oldH);
    double scale = window.GetBackingScaleFactor();
    width = int(std::ceil(natural.width * scale));
    height = int(std::ceil(natural.height * scale));
}
