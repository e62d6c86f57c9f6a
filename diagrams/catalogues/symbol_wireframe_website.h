// The Website catalogue's single-shape controls (catalogue 30, slots 0 to 7): rectangle, button,
// checkbox, combo box, hyperlink text, image placeholder, radio button and search field, each
// drawn from one outline built around its centre from the half-size.
#pragma once

#include "vmath2.h"

class KDSymbolFactory;
class LGraphicsPath;

// The box and a tick of two separate strokes.
void KDWebsiteCheckboxPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The box and the drop-down arrow filling it, closed.
void KDWebsiteComboboxPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The box, the magnifier with its handle and a small cross at the right end.
void KDWebsiteSearchPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// The palette caption's size of the "Hyperlink Text": 9 points times the main window's backing
// scale (1 without a main window).
float KDWebsiteHyperlinkCaptionSize();

// Catalogue 30's maker: slots 0 to 7; null for the others.
KDSymbolFactory* KDMakeWebsiteFactory(unsigned index);
