// The dark look's fixed grey palette, its drawing primitives over cairo and the painters that
// draw buttons, check boxes, radio buttons, pull-down lists, combo boxes and steppers by hand.
// Everything draws in device pixels: the caller has scaled the context so that one unit is one
// pixel and hands over the view's bounds in pixels (left and top 0, y down).
#pragma once

#include "llib/gen/darktheme.h"
#include "llib/gui/brush.h"
#include "llib/gui/font.h"
#include "llib/gui/guiimage.h"

struct RECT;
struct LStaticFlags;
class LMacWindow;

// --- Palette ---

inline LGuiColor LDarkGrey(int value)
{
    return LGuiColor(uint16_t(value << 8), uint16_t(value << 8), uint16_t(value << 8));
}
inline const LGuiColor kLDarkBlack = LDarkGrey(0);
inline const LGuiColor kLDarkGrey32 = LDarkGrey(32);
inline const LGuiColor kLDarkGrey48 = LDarkGrey(48);
inline const LGuiColor kLDarkGrey64 = LDarkGrey(64);
inline const LGuiColor kLDarkGrey75 = LDarkGrey(75);
inline const LGuiColor kLDarkGrey92 = LDarkGrey(92);
inline const LGuiColor kLDarkGrey100 = LDarkGrey(100);
inline const LGuiColor kLDarkGrey125 = LDarkGrey(125);
inline const LGuiColor kLDarkGrey160 = LDarkGrey(160);
inline const LGuiColor kLDarkGrey205 = LDarkGrey(205);
inline const LGuiColor kLDarkWhite = LDarkGrey(255);
// The default button's blues: top and bottom of idle, hot and pressed.
inline const LGuiColor kLDarkBlueTop(87 << 8, 132 << 8, 223 << 8);
inline const LGuiColor kLDarkBlueBottom(47 << 8, 92 << 8, 183 << 8);
inline const LGuiColor kLDarkBlueHotTop(106 << 8, 158 << 8, 255 << 8);
inline const LGuiColor kLDarkBlueHotBottom(66 << 8, 118 << 8, 218 << 8);
inline const LGuiColor kLDarkBlueDownTop(32 << 8, 79 << 8, 174 << 8);
inline const LGuiColor kLDarkBlueDownBottom(72 << 8, 119 << 8, 214 << 8);
// Laid over a disabled control after everything else.
inline const LGuiColorAlpha kLDarkVeil(75 << 8, 75 << 8, 75 << 8, 150);

// --- Primitives ---
// Strokes keep the context's line width and sit on the pixels along the rectangle's edges.

void LDarkThemeFillRounded(cairo_t* ctx, const RECT& rect, const LGuiColorAlpha& colour, float radius);
void LDarkThemeDrawGradient(cairo_t* ctx, const RECT& rect, const LGuiColor& first, const LGuiColor& second,
                            bool vertical);
void LDarkThemeDrawGradientRounded(cairo_t* ctx, const RECT& rect, const LGuiColor& first, const LGuiColor& second,
                                   float radius);
void LDarkThemeDrawFrameRounded(cairo_t* ctx, const RECT& rect, const LGuiColor& colour, float radius);
void LDarkThemeDrawEllipse(cairo_t* ctx, const RECT& rect, const LGuiColor& colour);
void LDarkThemeFillEllipse(cairo_t* ctx, const RECT& rect, const LGuiColor& colour);
void LDarkThemeDrawLine(cairo_t* ctx, int x1, int y1, int x2, int y2, const LGuiColor& colour);
// UTF-8 text in the rectangle; the context's default font when font holds no native font.
void LDarkThemeDrawText(cairo_t* ctx, const RECT& rect, const char* text, const LGuiColor& colour,
                        const LDrawTextFormat& format, const LGuiFont& font);
void LDarkThemeDrawText(cairo_t* ctx, const RECT& rect, const char* text, const LGuiColor& colour,
                        const LStaticFlags& flags, const LGuiFont& font);
// The text in the shadow colour one pixel right and down, then in the text colour.
void LDarkThemeDrawTextShadow(cairo_t* ctx, const RECT& rect, const char* text, const LGuiColor& colour,
                              const LGuiColor& shadow, const LDrawTextFormat& format, const LGuiFont& font);
void LDarkThemeDrawTextShadow(cairo_t* ctx, const RECT& rect, const char* text, const LGuiColor& colour,
                              const LGuiColor& shadow, const LStaticFlags& flags, const LGuiFont& font);

// --- Painters ---
// Each is owned by its native control while the control is dark; every draw reads the control's
// current state.

class LButtonDark {
public:
    // The kinds of button drawn; a button of any other type draws nothing.
    enum Kind : int32_t { kNone = -1, kPush = 0, kCool = 1, kHelp = 2 };

    explicit LButtonDark(GtkWidget* view);
    // The kind the button's type gives.
    static Kind KindOf(GtkWidget* view);
    void Draw(cairo_t* ctx, const RECT& r);
    void DrawPushButton(cairo_t* ctx, const RECT& r);
    void DrawCoolButton(cairo_t* ctx, const RECT& r);
    void DrawHelpButton(cairo_t* ctx, const RECT& r);

    GtkWidget* view;  // not owned
    bool bHot = false;
    bool bPressed = false;
    Kind kind = kNone;
    LMacWindow* window;  // not owned

    static LGuiJPG pngHelp;
};

class LCheckBoxDark {
public:
    explicit LCheckBoxDark(GtkWidget* view);
    void Draw(cairo_t* ctx, const RECT& r);

    GtkWidget* view;  // not owned
    bool bHot = false;
    LMacWindow* window;  // not owned

    static LGuiJPG pngCheck;
    static LGuiJPG pngIndeterminate;
};

class LRadioButtonDark {
public:
    explicit LRadioButtonDark(GtkWidget* view);
    void Draw(cairo_t* ctx, const RECT& r);

    GtkWidget* view;  // not owned
    bool bHot = false;
    LMacWindow* window;  // not owned

    static LGuiJPG pngCheck;
};

class LPullDownListDark {
public:
    explicit LPullDownListDark(GtkWidget* view);
    void DrawPopUpButton(cairo_t* ctx, const RECT& r);

    GtkWidget* view;  // not owned
    bool bPressed = false;
    bool bHot = false;
    LMacWindow* window;  // not owned

    static LGuiJPG pngPulldownDown;
};

class LComboBoxDark {
public:
    LComboBoxDark(GtkWidget* view, bool unused);
    // text: the combo box's current value.
    void Draw(cairo_t* ctx, const char* text, const RECT& r);

    GtkWidget* view;  // not owned
    bool bPressed = false;
    bool bHot = false;

    static LGuiJPG pngPulldownDown;
};

class LUpDownDark {
public:
    explicit LUpDownDark(GtkWidget* view);
    void Draw(cairo_t* ctx, const RECT& r);

    GtkWidget* view;  // not owned
    LMacWindow* window;  // not owned
    bool bUpPressed = false;
    bool bDownPressed = false;
    bool bUpHot = false;
    bool bDownHot = false;
    // The halves of the view's bounds in points; empty until the view's size is known.
    LGuiImageRect rcUp;
    LGuiImageRect rcDown;

    static LGuiJPG pngUp;
    static LGuiJPG pngDown;
};
