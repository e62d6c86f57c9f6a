// The window's tool tips, bubble tips and trackable tips.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "llib/gtk/keys.h"
#include "llib/gen/charsets.h"
#include "llib/gtk/tooltip.h"
#include "llib/gtk/window.h"
#include "llib/gui/geometry.h"

// "%s<separator>%s%s" in 260 bytes, cut at a character boundary.
static void LTipJoin(char (&buffer)[260], const char* first, const char* separator, const char* second, const char* end)
{
    // A null first or second part counts as empty, since building a std::string from a null
    // pointer is undefined. The whole text is joined first and cut once into the buffer, so a long
    // tool text can lose the closing part.
    std::string joined = first ? first : "";
    joined += separator;
    joined += second ? second : "";
    joined += end;
    LCopyUTF8Cut(buffer, sizeof buffer, joined.c_str());
}

// A title and a text as two lines, title first, whole; the text alone without a title.
static std::string LTipTitled(const char* title, const char* text)
{
    std::string joined;
    if (title && *title) {
        joined = title;
        joined += "\r\n";
    }
    joined += text ? text : "";
    return joined;
}

// --- Records ---

LMacWindow::BubbleTip::BubbleTip() : pTooltip(new LCocoaTooltipImpl("", 1)) {}

LMacWindow::BubbleTip::~BubbleTip()
{
    delete pTooltip;
}

// Swapping the pointers instead of copying them leaves each tooltip with a single owner, so it is
// deleted once.
LMacWindow::BubbleTip::BubbleTip(BubbleTip&& other) noexcept
{
    std::swap(pTooltip, other.pTooltip);
    std::swap(hTarget, other.hTarget);
}

// The tooltip held before the assignment moves into other and is deleted when other is destroyed.
LMacWindow::BubbleTip& LMacWindow::BubbleTip::operator=(BubbleTip&& other) noexcept
{
    std::swap(pTooltip, other.pTooltip);
    std::swap(hTarget, other.hTarget);
    return *this;
}

LMacWindow::TrackableTip::~TrackableTip()
{
    delete pTooltip;
}

// --- Tool tips ---

void LMacWindow::UpdateTool(LToolTip&, int id, const char* text, const RECT*, const LKeyToCommandMap* map,
                            unsigned long count)
{
    GtkWidget* control = hView ? GetControlHandle(hView, id) : nullptr;
    if (!control) return;
    // GTK takes tip text as UTF-8. Null, empty or malformed text removes the control's tip instead
    // of leaving an old one in place.
    if (!text || !*text || !g_utf8_validate(text, -1, nullptr)) {
        gtk_widget_set_tooltip_text(control, nullptr);
        return;
    }
    char tip[260];
    LCopyUTF8Cut(tip, sizeof tip, text);
    for (unsigned long i = 0; map && i < count; ++i) {
        // The first map entry for the command wins, because the loop ends after it.
        if (map[i].command != id) continue;
        LStringLongTemplate<char> description;
        map[i].key.GetDescription(description);
        // Joined from text, not from the already cut tip. "Save" with a key described as "Ctrl+S"
        // becomes "Save (Ctrl+S)".
        LTipJoin(tip, text, " (", description.GetBuffer(), ")");
        break;
    }
    gtk_widget_set_tooltip_text(control, tip);
}

// --- Bubble tips ---

void LMacWindow::BubbleTipShow(BubbleTip& tip, int id, const char* text, int, const char* title)
{
    if (!IsWindowValid() || !tip.pTooltip) return;
    // Hiding also clears hTarget, so the new target has to be set after this call.
    BubbleTipHide(tip);
    tip.hTarget = GetControlHandle(hView, id);
    if (!tip.hTarget) return;
    // The text goes in before the move, because the tooltip ignores a move while it has no text.
    BubbleTipSetText(tip, LTipTitled(title, text).c_str());
    BubbleTipMove(tip);
}

void LMacWindow::BubbleTipShow(BubbleTip& tip, GtkWidget* view, const char* text, int x, int y, int, const char* title,
                               bool)
{
    if (!IsWindowValid() || !tip.pTooltip) return;
    BubbleTipHide(tip);
    tip.hTarget = view;
    if (!view) return;
    BubbleTipSetText(tip, LTipTitled(title, text).c_str());
    BubbleTipMove(tip, x, y);
}

void LMacWindow::BubbleTipShow(BubbleTip& tip, GtkWidget* view, const char* text, int x, int y, int n,
                               const char* title, double size, bool flag)
{
    if (!IsWindowValid() || !tip.pTooltip) return;
    // The size is a multiple of the character height and is rounded in pixels before it becomes
    // points: 1.5 with a height of 16 gives 24 pixels, or 12 points at scale 2. It is set before
    // the text is measured by the call below.
    tip.pTooltip->setFontSizePts(int(size * fCharHeightPixels + 0.5) / GetBackingScaleFactor());
    BubbleTipShow(tip, view, text, x, y, n, title, flag);
}

void LMacWindow::BubbleTipSetText(BubbleTip& tip, const char* text)
{
    if (!IsWindowValid() || !tip.pTooltip) return;
    // The tooltip refuses to show without a parent, so the parent is renewed here and again in the
    // bubble tips' move methods.
    tip.pTooltip->setParentWindow(pNativeWindow ? pNativeWindow : GetCocoaWindow(hView));
    tip.pTooltip->setText(text ? text : "");
}

void LMacWindow::BubbleTipMove(BubbleTip& tip)
{
    if (!IsWindowValid() || !tip.pTooltip || !tip.hTarget) return;
    tip.pTooltip->setParentWindow(pNativeWindow ? pNativeWindow : GetCocoaWindow(hView));
    // A hidden window hides its tip but keeps hTarget, so a later move can bring the tip back.
    if (!IsWindowVisible()) {
        tip.pTooltip->hide();
        return;
    }
    tip.pTooltip->moveToControl(tip.hTarget);
    tip.pTooltip->show();
}

void LMacWindow::BubbleTipMove(BubbleTip& tip, int x, int y)
{
    if (!IsWindowValid() || !tip.pTooltip || !tip.hTarget) return;
    tip.pTooltip->setParentWindow(pNativeWindow ? pNativeWindow : GetCocoaWindow(hView));
    if (!IsWindowVisible()) {
        tip.pTooltip->hide();
        return;
    }
    const double scale = GetBackingScaleFactor();
    tip.pTooltip->moveToPoint(x / scale, y / scale, true);
    tip.pTooltip->show();
}

// No control is involved: BubbleTipHide leaves hTarget null, and the two BubbleTipMove overloads
// then do nothing until a target is set again. BubbleTipMoveAbsolute is the way to move such a
// tip.
void LMacWindow::BubbleTipShowAbsolute(const char* text, int x, int y, int, const char*, bool)
{
    if (!IsWindowValid() || !bubbleTip.pTooltip) return;
    BubbleTipHide(bubbleTip);
    BubbleTipSetText(bubbleTip, text);
    BubbleTipMoveAbsolute(bubbleTip, x, y);
}

// Shows the tip at a screen point in pixels (whole points), or hides it while the window is hidden.
static void LTipShowAtScreenPixels(const LMacWindow& window, LCocoaTooltipImpl* tooltip, int x, int y)
{
    if (!window.IsWindowVisible()) {
        tooltip->hide();
        return;
    }
    // At scale 2 a pixel position of 301 is 150.5 points and becomes 150.
    const double scale = window.GetBackingScaleFactor();
    tooltip->moveToPoint(double(int(x / scale)), double(int(y / scale)), true);
    tooltip->show();
}

void LMacWindow::BubbleTipMoveAbsolute(BubbleTip& tip, int x, int y)
{
    if (!IsWindowValid() || !tip.pTooltip) return;
    tip.pTooltip->setParentWindow(pNativeWindow ? pNativeWindow : GetCocoaWindow(hView));
    LTipShowAtScreenPixels(*this, tip.pTooltip, x, y);
}

// Drops the target as well as hiding, so a later BubbleTipMove cannot bring the tip back by
// itself.
void LMacWindow::BubbleTipHide(BubbleTip& tip)
{
    if (!IsWindowValid() || !tip.pTooltip) return;
    tip.hTarget = nullptr;
    tip.pTooltip->hide();
}

// --- Trackable tips ---

void LMacWindow::TrackableTipShow(TrackableTip& tip, GtkWidget*, const char* text, int x, int y, const char*)
{
    if (!IsWindowValid() || !tip.pTooltip) return;
    TrackableTipSetText(tip, text);
    TrackableTipMove(tip, x, y);
}

void LMacWindow::TrackableTipShowDialog(TrackableTip& tip, int id, const char* text, int x, int y, const char* title)
{
    if (!IsWindowValid() || !tip.pTooltip) return;
    LPoint point;
    point.x = x;
    point.y = y;
    // Converts the point in place from the view's coordinates to the screen coordinates that
    // TrackableTipShow works with.
    ClientToScreen(hView, &point);
    TrackableTipShow(tip, GetControlHandle(hView, id), text, point.x, point.y, title);
}

void LMacWindow::TrackableTipSetText(TrackableTip& tip, const char* text)
{
    if (!IsWindowValid() || !tip.pTooltip) return;
    tip.pTooltip->setParentWindow(pNativeWindow ? pNativeWindow : GetCocoaWindow(hView));
    tip.pTooltip->setText(text ? text : "");
}

// Does not set the parent, unlike BubbleTipMoveAbsolute. TrackableTipSetText has to run first,
// because without a parent and a text the tooltip neither moves nor shows.
void LMacWindow::TrackableTipMove(TrackableTip& tip, int x, int y)
{
    if (!IsWindowValid() || !tip.pTooltip) return;
    LTipShowAtScreenPixels(*this, tip.pTooltip, x, y);
}

void LMacWindow::TrackableTipHide(TrackableTip& tip)
{
    if (!IsWindowValid() || !tip.pTooltip) return;
    tip.pTooltip->hide();
}
