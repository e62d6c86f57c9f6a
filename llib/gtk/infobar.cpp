// The info bar: showing and hiding with the window's growth, layout above the status bar,
// painting of the message, buttons and cross, and the mouse.
#include "llib/gui/infobar.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

#include "llib/gtk/paintcontrolview.h"
#include "llib/gui/monitorinfo.h"

namespace {

// Adding a half and truncating rounds to the nearest whole number for the non-negative sizes used
// here, so 40.375 gives 40 and 20.91 gives 21.
int LIBRound(double x)
{
    return int(x + 0.5);
}

}  // namespace

LInfoBarBase::~LInfoBarBase()
{
    font.ReleaseFont();
    DestroyPaintControl();
}

// With the fallback character height of 17 this is 2.375 * 17 = 40.375, so 40 pixels. Show grows
// the window by this value and Hide shrinks it by the same, so the two cancel out while the
// character height stays the same.
int LInfoBarBase::GetBarHeight() const
{
    return LIBRound(2.375 * (pOwnerWindow ? pOwnerWindow->fCharHeightPixels : 17.0f));
}

// The control has to exist before LPaintControl::Init is given its id. It is hidden at once, so
// the bar stays out of sight until Show.
void LInfoBarBase::Init()
{
    if (!pOwnerWindow) return;
    LMacWindowAddPaintControl(*pOwnerWindow, kLInfoBarId);
    LPaintControl::Init(*pOwnerWindow, kLInfoBarId);
    pOwnerWindow->ShowControl(kLInfoBarId, false);
}

// A null text becomes an empty one. For a button, empty text means that it is absent: painting and
// hit testing both skip it.
static void LIBSetText(LStringLongTemplate<char>& to, const char* text)
{
    to = text ? text : "";
}

// A maximized or full-screen window keeps its size. The bar then takes its strip from the content
// through Layout alone.
bool LInfoBarBase::ResizeAllowed() const
{
    LWindow* w = pOwnerWindow;
    if (!w || !w->pNativeWindow) return false;
    if (w->IsWindowResizable() && gtk_window_is_maximized(GTK_WINDOW(w->pNativeWindow))) return false;
    return !w->IsWindowInFullScreen();
}

// Replaces the whole content of the bar. If the bar is already up, the call ends after the
// repaint, so the window does not grow a second time.
void LInfoBarBase::Show(const char* text, const char* text1, int command1, const char* text2, int command2,
                        const char* text3, int command3, int closeCommand)
{
    LWindow* w = pOwnerWindow;
    if (!w) return;
    for (LInfoBarButton& b : buttons) {
        b.text = "";
        b.command = -1;
        // The old rectangle would otherwise go on taking hits until the next paint stores a new
        // one.
        b.rect = RECT();
    }
    LIBSetText(message, text);
    LIBSetText(buttons[0].text, text1);
    LIBSetText(buttons[1].text, text2);
    LIBSetText(buttons[2].text, text3);
    buttons[0].command = command1;
    buttons[1].command = command2;
    buttons[2].command = command3;
    // -1 is what HitTest returns for a miss, so a cross without a command gets 0 instead. It can
    // then be pressed and closes the bar, but EvLButtonUp sends no command for it.
    closeButton.command = closeCommand == -1 ? 0 : closeCommand;
    w->UpdateTool(tooltip, kLInfoBarId, message.GetBuffer(), nullptr, nullptr, 0);
    Update();
    if (bShown) return;
    // Set before the resize and the relayout, because Layout reserves no strip while this is
    // false.
    bShown = true;
    if (GtkWidget* view = LMacWindow::GetControlHandle(w->hView, kLInfoBarId)) LMacWindow::EnableControl(view, true);
    w->ShowControl(kLInfoBarId, true);
    ResizeClient(GetBarHeight());
    RelayoutOwner();
}

void LInfoBarBase::Hide()
{
    LWindow* w = pOwnerWindow;
    if (!bShown || !w) return;
    // Cleared before the resize and the relayout, so that Layout gives the strip back to the
    // content.
    bShown = false;
    if (GtkWidget* view = LMacWindow::GetControlHandle(w->hView, kLInfoBarId)) LMacWindow::EnableControl(view, false);
    w->ShowControl(kLInfoBarId, false);
    ResizeClient(-GetBarHeight());
    RelayoutOwner();
}

// Changes the client height by delta and keeps the width. On a screen 1080 high, a window of 1000
// grows by 40, since 1040 is below 1080; one of 1050 stays as it is, since 1090 is not. For a
// negative delta the present height alone is tested.
void LInfoBarBase::ResizeClient(int delta)
{
    LWindow* w = pOwnerWindow;
    if (!ResizeAllowed()) return;
    LRectangle screen;
    LMonitorInfo::GetMonitorRect(w->hView, screen);
    int ww = 0, wh = 0;
    w->GetWindowSize(ww, wh);
    // Grown only when the grown window fits on its screen; shrunk only when it fits now.
    if (wh + std::max(delta, 0) >= screen.bottom - screen.top) return;
    int cw = 0, ch = 0;
    w->GetClientSize(cw, ch);
    int height = ch + delta;
    // Shrinking a resizable window stops at its minimum height, even if less than the full bar
    // height is then given back.
    if (delta < 0 && w->IsWindowResizable()) {
        int mw = 0, mh = 0;
        w->GetWindowMinSizePixels(mw, mh);
        height = std::max(height, mh);
    }
    w->SizeWindowPixels(cw, height);
}

// Cuts the bar's strip off the bottom of the area and leaves the rest in height. With a height of
// 600 and a bar of 40, the bar goes to 560 and height becomes 560. Whatever was taken off height
// before this call therefore lies below the bar.
void LInfoBarBase::Layout(int& x, int&, int& width, int& height)
{
    if (!bShown || !pOwnerWindow) return;
    const int H = GetBarHeight();
    pOwnerWindow->MoveControlPixels(kLInfoBarId, x, height - H, width, H);
    UpdateSize();
    height -= H;
}

int LInfoBarBase::GetWindowHeightAjustment() const
{
    return bShown ? GetBarHeight() : 0;
}

// --- Painting ---

int LInfoBarBase::MeasureCommandButtonWidth(LPaintContext& ctx, const char* text) const
{
    // The text gets a margin of two characters on both sides, but the button is at least 15
    // characters wide. At 8 pixels a character, a text of 100 gives 100 + 32 = 132, while one of
    // 60 gives 92 and is raised to 120.
    const float cw = pOwnerWindow ? pOwnerWindow->fCharWidthPixels : 8.0f;
    float w = 0, h = 0;
    MeasureText(ctx, w, h, text, LBoundingBox2T<float>(), LDrawTextFormat());
    return std::max(LIBRound(15 * cw), int(std::ceil(w)) + 2 * LIBRound(2 * cw));
}

// Paints one button and stores its rectangle, which HitTest and EvLButtonUp rely on; a button has
// no clickable area before its first paint.
void LInfoBarBase::DrawButton(LPaintContext& ctx, int x, int bw, LInfoBarButton& button)
{
    const float fh = pOwnerWindow ? pOwnerWindow->fCharHeightPixels : 17.0f;
    const int H = GetBarHeight();
    // The button moves by one pixel while it is pressed and the mouse is still over it. The state
    // is kept by command number, so the buttons and the cross need different commands to be told
    // apart.
    const int p = button.command == nHotId && button.command == nPressedId ? 1 : 0;
    const int mid = (H - 1) / 2;
    const int bh = std::min(LIBRound(1.23 * fh), LIBRound(1.9 * fh));
    const int left = x + p;
    // For a character height of 17 the bar is 40 high, mid is 19 and bh is 21, so the unpressed
    // button runs from 19 + 1 - 10 = 10 to 19 + 1 + 10 = 30.
    const int top = mid + p + 1 - bh / 2;
    const int right = left + bw;
    const int bottom = mid + p + 1 + bh / 2;
    const LGuiColor& face = barPainter.face;
    FillRectAA(ctx, LGuiColorRef(face.red, face.green, face.blue), float(left + 1), float(top + 1), float(bw - 2),
               float(bh - 3));
    const LGuiColor& outline = button.enabled ? barPainter.outlineEnabled : barPainter.outlineDisabled;
    // The half-pixel offset centres the one-pixel line on the pixels; on whole coordinates cairo
    // would spread it over two.
    DrawFrameAA(ctx, LGuiColorRef(outline.red, outline.green, outline.blue), left + 0.5f, top + 0.5f,
                float(right - left - 1), float(bottom - top - 1), 1);
    const LGuiColor& text = button.enabled ? barPainter.textEnabled : barPainter.textDisabled;
    ctx.textColour = LGuiColorAlpha(text.red, text.green, text.blue);
    _DrawText(ctx, button.text.GetBuffer(), float(left), float(top), float(bw), float(bh - 1), LAlignmentXCentre,
              LAlignmentYMiddle, LTextWrappingNone, LTextTrimmingWord, false);
    button.rect.left = left;
    button.rect.top = top;
    button.rect.right = right;
    button.rect.bottom = bottom;
}

void LInfoBarBase::DrawCloseButton(LPaintContext& ctx)
{
    const float cw = pOwnerWindow ? pOwnerWindow->fCharWidthPixels : 8.0f;
    const int H = GetBarHeight();
    const int p = closeButton.command == nHotId && closeButton.command == nPressedId ? 1 : 0;
    const int R = GetWidth() - LIBRound(2 * cw) + p;
    const int c = (H - 1) / 2 + p + 1;
    // The unit of the cross, cut to whole pixels: at 8 pixels a character it is 12 / 6 = 2, which
    // makes the cross 16 wide and 18 high.
    const int u = LIBRound(1.5 * cw) / 6;
    const LGuiColor& o = barPainter.outlineEnabled;
    cairo_t* cr = ctx.cg;
    cairo_save(cr);
    cairo_set_source_rgb(cr, LGuiColorComponent(o.red), LGuiColorComponent(o.green), LGuiColorComponent(o.blue));
    cairo_set_line_width(cr, 1);
    // Three parallel strokes for each diagonal, one unit apart, give the cross its thickness.
    const int lines[6][4] = {{R - 8 * u, c - 4 * u, R, c + 4 * u},         {R - 7 * u, c - 4 * u, R, c + 3 * u},
                             {R - 8 * u, c - 3 * u, R - u, c + 4 * u},     {R - 8 * u, c + 3 * u, R, c - 5 * u},
                             {R - 8 * u, c + 2 * u, R - u, c - 5 * u},     {R - 7 * u, c + 3 * u, R, c - 4 * u}};
    for (const auto& l : lines) {
        cairo_move_to(cr, l[0] + 0.5, l[1] + 0.5);
        cairo_line_to(cr, l[2] + 0.5, l[3] + 0.5);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    closeButton.rect.left = R - 8 * u;
    closeButton.rect.top = c - 5 * u;
    closeButton.rect.right = R;
    closeButton.rect.bottom = c + 4 * u;
}

// Paints from the outside in: the background, the top line, then the cross, whose left edge limits
// the room for the message and the buttons. Widths are measured before anything is placed, because
// the message and buttons are centred as one group.
void LInfoBarBase::Prepaint(LPaintContext& ctx)
{
    if (!ctx.cg || !pOwnerWindow) return;
    const float cw = pOwnerWindow->fCharWidthPixels;
    const int W = GetWidth(), h = GetHeight();
    const LGuiColor& top = barPainter.backgroundTop;
    const LGuiColor& bottom = barPainter.backgroundBottom;
    // The gradient runs over the whole bar; the paint rectangle clips it.
    _FillRectGradient(ctx, LGuiColorAlpha(top.red, top.green, top.blue),
                      LGuiColorAlpha(bottom.red, bottom.green, bottom.blue), true, 0, 0, W, h);
    cairo_t* cr = ctx.cg;
    cairo_save(cr);
    cairo_set_source_rgb(cr, LGuiColorComponent(topLineColour.red), LGuiColorComponent(topLineColour.green),
                         LGuiColorComponent(topLineColour.blue));
    cairo_set_line_width(cr, nTopLineWidth);
    if (bTopLineDashed) {
        const double dash[] = {2, 2};
        cairo_set_dash(cr, dash, 2, 0);
    }
    cairo_move_to(cr, 0, nTopLineWidth / 2.0);
    cairo_line_to(cr, W, nTopLineWidth / 2.0);
    cairo_stroke(cr);
    cairo_restore(cr);

    // The font is created at the first paint and kept until the destructor releases it.
    if (!font.font) font.CreateFromControl(nullptr, float(pOwnerWindow->GetBackingScaleFactor()), nullptr, 0, 0, 0, 0);
    LGuiFont saved = ctx.font;
    ctx.font = font;

    DrawCloseButton(ctx);
    int widths[3] = {0, 0, 0};
    // M is the room the buttons need, with their gaps. For one button of 120 at 8 pixels a
    // character it is 120 + 10 + 16 = 146.
    int M = 0;
    int present = 0;
    for (int i = 0; i < 3; ++i) {
        if (buttons[i].text.GetLength() == 0) continue;
        widths[i] = MeasureCommandButtonWidth(ctx, buttons[i].text.GetBuffer());
        M += widths[i] + LIBRound(1.25 * cw);
        ++present;
    }
    if (present) M += LIBRound(2 * cw);
    // The widest the message may be. With the cross starting at 768 and M at 146, that is 768 -
    // 146 - 16 = 606.
    const int R = closeButton.rect.left - M - LIBRound(2 * cw);
    float L = 0, lh = 0, F = 0, D = 0;
    MeasureText(ctx, L, lh, message.GetBuffer(), LBoundingBox2T<float>(), LDrawTextFormat());
    L = std::ceil(L);
    // The width is kept at 1 or more, since R can be negative in a narrow window; the huge height
    // leaves the number of lines open.
    MeasureText(ctx, F, D, message.GetBuffer(), LBoundingBox2T<float>(0, 0, float(std::max(R, 1)), 1e7f),
                LDrawTextFormat(LAlignmentXLeft, LAlignmentYTop, LTextWrappingWrap));
    F = std::ceil(F);
    D = std::min(std::ceil(D), float(h - 1));
    // Centres message and buttons in the space left of the cross. A message of 300 with M at 146
    // starts at (768 - 146 - 300) / 2 = 161.
    const int mx = int((closeButton.rect.left - M - F) / 2);
    const int my = int((h - D - 1) / 2) + 1;
    messageWraps = L > R;
    messageX = float(mx);
    messageY = float(my);
    messageWidth = F;
    messageHeight = D;
    ctx.textColour = LGuiColorAlpha(0, 0, 0);
    _DrawText(ctx, message.GetBuffer(), float(mx), float(my), F, D, LAlignmentXLeft, LAlignmentYTop,
              messageWraps ? LTextWrappingWrap : LTextWrappingNone,
              messageWraps ? LTextTrimmingNone : LTextTrimmingEllipsis, false);
    // These gaps must match those added into M above, or the group is no longer centred. In the
    // example the button starts at 161 + 300 + 16 + 10 = 487.
    int x = mx + int(F) + (present ? LIBRound(2 * cw) : 0);
    for (int i = 0; i < 3; ++i) {
        if (!widths[i]) continue;
        x += LIBRound(1.25 * cw);
        DrawButton(ctx, x, widths[i], buttons[i]);
        x += widths[i];
    }
    ctx.font = saved;
}

// --- Mouse ---

int LInfoBarBase::HitTest(int x, int y) const
{
    // Right and bottom edges lie outside, so an empty rectangle contains no point.
    auto on = [x, y](const RECT& r) { return r.left <= x && x < r.right && r.top <= y && y < r.bottom; };
    for (const LInfoBarButton& b : buttons)
        if (b.text.GetLength() && on(b.rect)) return b.command;
    if (on(closeButton.rect)) return closeButton.command;
    return -1;
}

// Repaints only when the mouse enters or leaves a button or the cross. nPressedId is kept, so a
// pressed button pops up when the mouse is dragged off it and goes down again when it returns.
void LInfoBarBase::EvMouseMove(int x, int y)
{
    const int hot = HitTest(x, y);
    if (hot == nHotId) return;
    nHotId = hot;
    Update();
}

void LInfoBarBase::EvMouseOut()
{
    nHotId = nPressedId = -1;
}

// Marks the control under the mouse as both hot and pressed, which is the state the drawing code
// shows as pushed in.
void LInfoBarBase::EvLButtonDown(int x, int y)
{
    nHotId = nPressedId = -1;
    const int hit = HitTest(x, y);
    if (hit != -1) nHotId = nPressedId = hit;
    Update();
}

// A click counts when the button is released over the control it was pressed on. Releasing
// elsewhere just clears the state.
void LInfoBarBase::EvLButtonUp(int x, int y)
{
    auto on = [x, y](const RECT& r) { return r.left <= x && x < r.right && r.top <= y && y < r.bottom; };
    const RECT* rects[4] = {&buttons[0].rect, &buttons[1].rect, &buttons[2].rect, &closeButton.rect};
    const int commands[4] = {buttons[0].command, buttons[1].command, buttons[2].command, closeButton.command};
    for (int i = 0; i < 4; ++i) {
        if (i < 3 && buttons[i].text.GetLength() == 0) continue;
        if (nPressedId != commands[i] || !on(*rects[i])) continue;
        LWindow* w = pOwnerWindow;
        // The bar is hidden and the mouse state cleared before the command goes out, so its
        // handler may call Show again without this method undoing it. The command was copied
        // above, so new button contents do not change what is sent.
        Hide();
        nHotId = nPressedId = -1;
        if (commands[i] > 0 && w) w->SendCommand(commands[i]);
        return;
    }
    nHotId = nPressedId = -1;
    Update();
}
