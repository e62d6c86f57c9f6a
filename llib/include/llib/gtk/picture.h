// Picture controls: an image shown centred in the control's frame, scaled proportionally up or
// down to fit.
#pragma once

#include "llib/gtk/window.h"

class LGuiCocoaImage;

// The picture view (a GtkImage drawing its own picture).
bool LIsCocoaImageControlImpl(GtkWidget* view);
GtkWidget* LCocoaImageControlImplNew(double x, double y, double w, double h);
// Each sets the picture (none when the resource cannot be loaded); a control whose frame width
// or height is 0 then takes the picture's size.
void LCocoaImageControlImplSetImageWithResourceID(GtkWidget* view, int resourceId);
void LCocoaImageControlImplSetImageWithResourceName(GtkWidget* view, const char* name);
void LCocoaImageControlImplSetImageWithResourceImage(GtkWidget* view, const LGuiCocoaImage& image);
// The picture's size in points; 0, 0 without one.
void LCocoaImageControlImplGetImageSize(GtkWidget* view, int& width, int& height);
// Where the picture is drawn inside the view, in points.
void LCocoaImageControlImplGetImageRect(GtkWidget* view, double& x, double& y, double& w, double& h);
