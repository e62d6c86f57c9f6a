// Hyperlinks: a link text that opens its URL when clicked, or sends its id to the window when
// it has none.
#pragma once

#include "llib/gtk/window.h"

// The hyperlink view (a GtkLabel with an input window of its own).
bool LIsCocoaHyperLinkImpl(GtkWidget* view);
GtkWidget* LCocoaHyperLinkImplNew(double x, double y, double w, double h, LMacWindow* window);
// Sets the text and rebuilds the link look.
void LCocoaHyperLinkImplSetText(GtkWidget* view, const char* text);
// 260-byte buffer.
void LCocoaHyperLinkImplGetText(GtkWidget* view, char* buffer);
// An empty text, or one that makes no absolute URL, leaves the link without URL.
void LCocoaHyperLinkImplSetURL(GtkWidget* view, const char* url);
// The URL as kept ("" without one), into a buffer of size bytes.
void LCocoaHyperLinkImplGetURL(GtkWidget* view, char* buffer, size_t size);
// Channels 0..1, opaque.
void LCocoaHyperLinkImplSetColor(GtkWidget* view, double red, double green, double blue);
void LCocoaHyperLinkImplGetColor(GtkWidget* view, double& red, double& green, double& blue);
void LCocoaHyperLinkImplSetUnderLine(GtkWidget* view, bool on);
// Changes the colour to the enabled or disabled one; nothing when the state is unchanged.
void LCocoaHyperLinkImplSetEnabled(GtkWidget* view, bool enabled);
bool LCocoaHyperLinkImplIsEnabled(GtkWidget* view);
// Link colour over the whole text, underlined while the underline flag is on.
void LCocoaHyperLinkImplUpdateText(GtkWidget* view);
// The same without underline.
void LCocoaHyperLinkImplUpdateTextNormal(GtkWidget* view);

// Opens a URL for a view; true when it was handed to the desktop. The default opens it with
// gtk_show_uri_on_window. Tests install their own; answers the opener it replaces.
typedef bool (*LHyperLinkURLOpener)(GtkWidget* view, const char* url);
LHyperLinkURLOpener LCocoaHyperLinkImplSetURLOpener(LHyperLinkURLOpener opener);
