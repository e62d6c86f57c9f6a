// The document tab bar: tab records, layout, scrolling with repeat and snap animation, hit
// tests, mouse handling with the owner's commands, and painting.
#include "llib/gui/colorpicker.h"
#include "llib/gui/tabbar.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include <gtk/gtk.h>

#include "llib/gen/variant.h"
#include "llib/gtk/imagebufferpainter.h"
#include "llib/gtk/keyhandler.h"
#include "llib/gtk/paintcontrolview.h"
#include "llib/gui/darktheme.h"
#include "llib/gui/graphicspath.h"

// --- Numbers ---

namespace {

// Nearest integer, halves away from zero.
int LTabRound(double x)
{
    // Casting to int cuts towards zero, so a negative value is mirrored, rounded and mirrored
    // back: -2.5 becomes 2.5, then int(3.0), then -3.
    return x < 0 ? -int(-x + 0.5) : int(x + 0.5);
}

// Never less than 1.
int LTabRound1(double x)
{
    // The floor keeps margins and strokes present in a very low bar: 0.05 of a height of 6 is 0.3,
    // which would round to 0 but comes back as 1.
    return LTabRound(x < 1 ? 1 : x);
}

// Takes 8-bit components and moves them into the high byte of the 16-bit colour fields, so 255 is
// stored as 65280 and the low byte stays 0.
LGuiColor LTabRGB(int r, int g, int b)
{
    return LGuiColor(uint16_t(r << 8), uint16_t(g << 8), uint16_t(b << 8));
}

LGuiColorAlpha LTabOpaque(const LGuiColor& c)
{
    return LGuiColorAlpha(c.red, c.green, c.blue);
}


// All four edges count as inside. Neighbouring tabs share an edge coordinate, so a point on it
// lies in both, and the search order of the caller decides: MapPointToTab returns the left one.
bool LTabContains(const LTabRect& r, int x, int y)
{
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

void LTabPathPoints(LGraphicsPath& path, const float (*points)[2], int count)
{
    for (int i = 0; i < count; ++i) path.LineTo(LPointTemplate<float>(points[i][0], points[i][1]));
}

}  // namespace

// --- Timer records ---

LTimerCallBack<LTabBarTimer>::LTimerCallBack(LTabBar& bar_, int id_) : bar(bar_), id(id_)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // Recursive, so that a thread that already holds the lock can call Set, Stop or IsArmed again
    // without blocking itself.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

LTimerCallBack<LTabBarTimer>::~LTimerCallBack()
{
    // Stop takes the mutex, so it has to run before the mutex is destroyed. It also removes the
    // event source, which holds a pointer to this record.
    Stop();
    pthread_mutex_destroy(&mutex);
}

// Creates the event source on the first call and afterwards moves the fire time of the same
// source, so a record owns at most one source however often it is armed.
void LTimerCallBack<LTabBarTimer>::Set(unsigned int ms)
{
    pthread_mutex_lock(&mutex);
    if (timer)
        LEventLoopTimerSetNextFireTime(timer, ms);
    else
        timer = LEventLoopTimerInstall(&TimerAction, this, ms, 0);
    pthread_mutex_unlock(&mutex);
}

void LTimerCallBack<LTabBarTimer>::Stop()
{
    pthread_mutex_lock(&mutex);
    if (timer) LEventLoopTimerRemove(timer);
    // The null pointer makes a second Stop harmless and makes the next Set install a new source.
    timer = nullptr;
    pthread_mutex_unlock(&mutex);
}

// A source can exist without being due: GLib reports a ready time of -1 when none is set, and that
// counts as not armed.
bool LTimerCallBack<LTabBarTimer>::IsArmed()
{
    pthread_mutex_lock(&mutex);
    const bool armed = timer && g_source_get_ready_time(timer) >= 0;
    pthread_mutex_unlock(&mutex);
    return armed;
}

// The mutex is not taken here, and the bar does the work in EvTimer, which may arm or stop either
// timer again. The id tells the two records apart: 1 is the scroll repeat, 2 the snap animation.
void LTimerCallBack<LTabBarTimer>::TimerAction(GSource*, void* record)
{
    LTimerCallBack* self = static_cast<LTimerCallBack*>(record);
    self->bar.EvTimer(self->id);
}

// --- Construction and binding ---

LTabBar::LTabBar() : repeatTimer(*this, 1), animationTimer(*this, 2)
{
    // Disabled colours are the bar's own; the toolkit's dimming would fade them twice.
    bDimWhenDisabled = false;
}

// The timers are stopped first, so that no callback can reach EvTimer while the tab list is being
// freed.
LTabBar::~LTabBar()
{
    animationTimer.Stop();
    repeatTimer.Stop();
    for (LTab* tab = pFirstTab; tab;) {
        // The link is read before the delete, since the record that holds it is gone afterwards.
        LTab* next = tab->next;
        delete tab;
        tab = next;
    }
    pFirstTab = nullptr;
    // The painter was built on the image, so it goes first.
    delete pMeasurePainter;
    delete pMeasureImage;
    DestroyPaintControl();
}

// Until this has run pOwner is null. Pad and the text sizes are then 0, text widths are 0, and no
// commands or tooltips go out.
void LTabBar::Init(LWindow& window, int id)
{
    LPaintControl::Init(window, id);
    pOwner = &window;
    nControlId = id;
}

// The owner's character width rounded to whole pixels. It is the horizontal unit of the layout:
// the margin at both ends of a tab and the gap around the new tab button.
int LTabBar::Pad() const
{
    return pOwner ? int(pOwner->fCharWidthPixels + 0.5f) : 0;
}

void LTabBar::Repaint()
{
    Update();
}

// Invalidates the button's rectangle alone, which is enough for a change of its hot or pressed
// look.
void LTabBar::UpdateNewTabButton()
{
    Update(rcNewTab);
}

// An id of 0 means that no command was set, and it is dropped. The new tab button passes evenZero,
// so its command goes out even when the id is 0.
void LTabBar::SendOwnerCommand(uint16_t id, bool evenZero)
{
    if (pOwner && (id != 0 || evenZero)) pOwner->Command(id, 0);
}

// Null, empty and badly encoded text all remove the tooltip, because GTK accepts only valid UTF-8.
// The widget is looked up from the owner's view at each call instead of being kept.
void LTabBar::SetTooltip(const char* text)
{
    if (!pOwner || !nControlId || !pOwner->hView) return;
    GtkWidget* control = LMacWindow::GetControlHandle(pOwner->hView, nControlId);
    if (!control) return;
    if (!text || !*text || !g_utf8_validate(text, -1, nullptr))
        gtk_widget_set_tooltip_text(control, nullptr);
    else
        gtk_widget_set_tooltip_text(control, text);
}

// --- Tabs ---

LTab* LTabBar::AddTab(const char* text, unsigned long dataTag)
{
    LTab* tab = new (std::nothrow) LTab;
    if (!tab) return nullptr;
    tab->text = text ? text : "";
    // A string that could not get its memory shows up as a length differing from the source text,
    // and the half-made tab is then given up before it is linked.
    if (text && *text && tab->text.GetLength() != strlen(text)) {
        delete tab;
        return nullptr;
    }
    tab->dataTag = dataTag;
    // Walking the address of the link instead of the tab lets an empty list need no case of its
    // own: the new tab is then stored straight into pFirstTab.
    LTab** end = &pFirstTab;
    while (*end) end = &(*end)->next;
    *end = tab;
    LayoutTabs();
    return tab;
}

// Unlinks and frees the tab, so the caller's reference is dead on return. A tab that is not in
// this bar is left alone.
void LTabBar::RemoveTab(LTab& tab)
{
    LTab** link = &pFirstTab;
    while (*link && *link != &tab) link = &(*link)->next;
    if (!*link) return;
    // These pointers decide colours and mouse handling, so one that refers to the tab must be
    // cleared before the tab is freed.
    LTab** refs[] = {&pSelectedTab, &pHotTab, &pHotCloseTab, &pPressedTab, &pPressedCloseTab};
    for (LTab** ref : refs)
        if (*ref == &tab) {
            *ref = nullptr;
            Repaint();
        }
    *link = tab.next;
    delete &tab;
    LayoutTabs();
    // With one tab fewer the total width shrinks, and the old offset may lie beyond the new limit.
    ClampScrollOffset();
}

void LTabBar::RemoveTabWithDataTag(unsigned long dataTag)
{
    if (LTab* tab = GetTabWithDataTag(dataTag)) RemoveTab(*tab);
}

void LTabBar::RemoveAllTabs()
{
    if (!pFirstTab) return;
    // Cleared before the records are freed, so that none of them is left pointing at a deleted
    // tab.
    pSelectedTab = pHotTab = pPressedTab = pCloseRequestTab = pContextTab = pHotCloseTab = pPressedCloseTab = nullptr;
    for (LTab* tab = pFirstTab; tab;) {
        LTab* next = tab->next;
        delete tab;
        tab = next;
    }
    pFirstTab = nullptr;
    iScrollOffset = 0;
    Repaint();
}

LTab* LTabBar::GetTabWithDataTag(unsigned long dataTag) const
{
    for (LTab* tab = pFirstTab; tab; tab = tab->next)
        if (tab->dataTag == dataTag) return tab;
    return nullptr;
}

// Counts from 0. The walk also ends at the end of the list, so an index that is too large gives
// null.
LTab* LTabBar::GetTabAtIndex(unsigned index) const
{
    LTab* tab = pFirstTab;
    for (unsigned i = 0; tab && i < index; ++i) tab = tab->next;
    return tab;
}

// Selects without telling the owner; the selection commands are sent by EvLButtonDown, so
// selecting from code does not call back.
void LTabBar::SelectTab(LTab& tab)
{
    if (pSelectedTab == &tab) return;
    pSelectedTab = &tab;
    // The selected tab sits higher than the others, so the rectangles are renewed before the
    // scrolling below reads them.
    LayoutTabs();
    ScrollToShowTab(tab);
}

void LTabBar::SelectTabWithDataTag(unsigned long dataTag)
{
    if (LTab* tab = GetTabWithDataTag(dataTag)) SelectTab(*tab);
}

void LTabBar::SelectTabAtIndex(unsigned index)
{
    if (LTab* tab = GetTabAtIndex(index)) SelectTab(*tab);
}

// Gives -1 when nothing is selected.
int LTabBar::GetSelectedTabIndex() const
{
    int index = 0;
    for (LTab* tab = pFirstTab; tab; tab = tab->next, ++index)
        if (tab == pSelectedTab) return index;
    return -1;
}

namespace {

// Copies text into field unless it holds those bytes already; false when memory runs out
// (the field keeps its text). changed tells whether anything was copied.
bool LTabAssign(LStringLongTemplate<char>& field, const char* text, bool& changed)
{
    if (!text) text = "";
    changed = false;
    if (strcmp(field.GetBuffer() ? field.GetBuffer() : "", text) == 0) return true;
    // The copy is made and checked before the field is touched, which is what keeps the old text
    // on failure.
    LStringLongTemplate<char> copy(text);
    if (copy.GetLength() != strlen(text)) return false;
    field = static_cast<LStringLongTemplate<char>&&>(copy);
    changed = true;
    return true;
}

}  // namespace

// The shared path for tab text and superscript text. Returns false only when memory runs out;
// unchanged text returns true without a new layout or repaint, so callers may set the same text
// repeatedly at little cost.
bool LTabBar::SetTabField(LStringLongTemplate<char>& field, const char* text)
{
    bool changed = false;
    if (!LTabAssign(field, text, changed)) return false;
    if (!changed) return true;
    LayoutTabs();
    // Shorter text narrows the tabs and can leave the bar scrolled past its new limit.
    ClampScrollOffset();
    Repaint();
    return true;
}

bool LTabBar::SetTabText(LTab& tab, const char* text)
{
    return SetTabField(tab.text, text);
}

bool LTabBar::SetTabSuperscriptText(LTab& tab, const char* text)
{
    return SetTabField(tab.superscript, text);
}

// An index without a tab counts as success, so false still means only that memory ran out.
bool LTabBar::SetTabSuperscriptTextAtIndex(unsigned index, const char* text)
{
    LTab* tab = GetTabAtIndex(index);
    return tab ? SetTabSuperscriptText(*tab, text) : true;
}

void LTabBar::ClearTabSuperscriptText(LTab& tab)
{
    if (tab.superscript.IsEmpty()) return;
    tab.superscript.Clear();
    LayoutTabs();
    ClampScrollOffset();
    Repaint();
}

void LTabBar::ClearTabSuperscriptTextAtIndex(unsigned index)
{
    if (LTab* tab = GetTabAtIndex(index)) ClearTabSuperscriptText(*tab);
}

// Showing or hiding the crosses changes the width of each closable tab when widths are not fixed,
// which is why layout and scroll limit are both renewed.
void LTabBar::ShowCloseButtons(bool show)
{
    if (bCloseButtonsShown == show) return;
    bCloseButtonsShown = show;
    LayoutTabs();
    ClampScrollOffset();
}

// The button takes its room from the right end of the scrolling area, so this moves the scroll
// limit as well.
void LTabBar::ShowNewTabButton(bool show)
{
    if (bNewTabShown == show) return;
    bNewTabShown = show;
    LayoutTabs();
    ClampScrollOffset();
}

// --- Text measurement ---

const LGuiFont& LTabBar::TabFont(const char* name, int sizePixels) const
{
    const double k = LMacWindow::GetBackingScaleFactor(pOwner->hView);
    int d = LTabRound(1.23 * pOwner->fCharHeightPixels);
    // Keeps the division below defined when the owner's character height is still 0.
    if (d == 0) d = 1;
    const float factor = float(k * sizePixels / d);
    // Making a font means a family look-up through the aliases: the last two made are kept.
    for (FontSlot& slot : fontSlots)
        if (slot.factor == factor && strcmp(slot.name, name) == 0) return slot.font;
    FontSlot& slot = fontSlots[nextFontSlot];
    // The slots are replaced in turn. Painting uses two sizes, tab text and superscript, so both
    // stay cached while a bar is drawn.
    nextFontSlot = (nextFontSlot + 1) % 2;
    slot.font.CreateFromControl(nullptr, factor, name, 1, 1, 1, 1);
    slot.factor = factor;
    snprintf(slot.name, sizeof slot.name, "%s", name);
    return slot.font;
}

void LTabBar::SetTabFont(LPaintContext& ctx, int sizePixels) const
{
    ctx.font = TabFont("Arial", sizePixels);
}

// Returns whole pixels, or 0 for no owner, empty text or no memory. It is const for its callers,
// but makes the measuring image and painter on first use and keeps them for the life of the bar.
int LTabBar::GetTextWidth(const char* text, const char* fontName, int sizePixels) const
{
    if (!pOwner || !text || !*text) return 0;
    LTabBar* self = const_cast<LTabBar*>(this);
    if (!pMeasurePainter) {
        // A private 2 x 2 picture: measuring needs no window.
        self->pMeasureImage = new (std::nothrow) LImageBuffer;
        if (!pMeasureImage) return 0;
        pMeasureImage->AllocateNewBuffer(LImageFormat(B8G8R8A8, 2, 2, false));
        if (!pMeasureImage->GetData()) {
            // Both pointers are left null, so the next call tries again from the start.
            delete pMeasureImage;
            self->pMeasureImage = nullptr;
            return 0;
        }
        self->pMeasurePainter = new (std::nothrow) LImageBufferPainter(*pMeasureImage);
        if (!pMeasurePainter) return 0;
    }
    LPaintContext& ctx = pMeasurePainter->GetPaintContext();
    ctx.font = TabFont(fontName ? fontName : "Arial", sizePixels);
    float w = 0, h = 0;
    LPaintSurface::MeasureText(ctx, w, h, text, LBoundingBox2T<float>(),
                               LDrawTextFormat(LAlignmentXLeft, LAlignmentYTop, LTextWrappingNone, LTextTrimmingNone));
    // Rounded up so that the layout does not reserve less than the text needs: 41.2 becomes 42.
    return int(std::ceil(w));
}

// A text size factor of 0 stands for the default of 1.3 times the character height; a height of 13
// then gives 16.9, rounded to 17.
int LTabBar::TextPixels() const
{
    if (!pOwner) return 0;
    return LTabRound((fTextSizeFactor == 0 ? 1.3 : double(fTextSizeFactor)) * pOwner->fCharHeightPixels);
}

int LTabBar::SuperscriptPixels() const
{
    return pOwner ? LTabRound(0.8 * pOwner->fCharHeightPixels) : 0;
}

int LTabBar::GetTabTextWidth(const char* text) const
{
    return GetTextWidth(text, "Arial", TextPixels());
}

int LTabBar::GetTabSuperscriptTextWidth(const char* text) const
{
    return GetTextWidth(text, "Arial", SuperscriptPixels());
}

// --- Geometry ---

namespace {

// Vertical and close button measures derived from the bar height alone. t78 is the height of a
// tab, t15 and t05 are the tops of plain and selected tabs, t10 is the text margin inside a tab, E
// is the width kept for the cross, B is the base line and r01 the gap before the superscript.
struct LTabMetrics {
    int t78, t10, t15, t05, cb, E, B, r01;
};

// For a height of 40: t78 = 31, t10 = 4, t15 = 6, t05 = 2, cb = 31 - 8 = 23, E = 16 + 5 = 21, B =
// 36 and r01 = 4. The examples below use this height.
LTabMetrics LTabMetricsOf(int h)
{
    LTabMetrics m;
    m.t78 = LTabRound1(0.78 * h);
    m.t10 = LTabRound1(0.10 * h);
    m.t15 = LTabRound1(0.15 * h);
    m.t05 = LTabRound1(0.05 * h);
    m.cb = m.t78 - 2 * m.t10;
    m.E = LTabRound1(0.7 * m.cb) + LTabRound1(0.2 * m.cb);
    // LTabRound is used here without the floor of 1, so in a bar lower than 5 pixels the base line
    // falls on the bottom edge.
    m.B = h - LTabRound(0.1 * h);
    m.r01 = LTabRound1(0.1 * h);
    return m;
}

}  // namespace

// Measures afresh instead of reading the stored width. LayoutTabs forms the same sum, so a change
// to one must be made in the other.
int LTabBar::GetTabWidth(const LTab& tab) const
{
    if (bFixedTabWidth) return iFixedTabWidth;
    const LTabMetrics m = LTabMetricsOf(height);
    const int pad = Pad();
    int w = pad + GetTabTextWidth(tab.text.GetBuffer()) + pad;
    if (!tab.superscript.IsEmpty()) w += GetTabSuperscriptTextWidth(tab.superscript.GetBuffer()) + m.r01;
    if (bCloseButtonsShown && tab.closable) w += m.E;
    return w;
}

// Adds the widths stored by the last LayoutTabs, so it is only as current as that layout.
int LTabBar::TotalTabWidth() const
{
    int total = 0;
    for (LTab* tab = pFirstTab; tab; tab = tab->next) total += tab->width;
    return total;
}

// The x at which tabs stop being visible. For a width of 600, a pad of 8 and a button of 28 it is
// 600 - 28 - 16 = 556; without the button it is 600 - 20 = 580, the same margin as on the left.
int LTabBar::GetScrollingTabAreaRight() const
{
    if (bNewTabShown) return width - (rcNewTab.right - rcNewTab.left) - 2 * Pad();
    return width - height / 2;
}

// The tabs have the room between height / 2 and the right end of the area. With the end at 556
// that is 536 pixels: 600 pixels of tabs need scrolling, exactly 536 do not.
bool LTabBar::IsScrollingRequired() const
{
    return TotalTabWidth() > GetScrollingTabAreaRight() - height / 2;
}

// The furthest distance the tabs may move left, as a positive number, while iScrollOffset itself
// runs from minus this value to 0. Tabs of 600 pixels give 600 + 20 - 556 = 64, and at -64 the
// last tab ends exactly at 556.
int LTabBar::GetMaxScrollOffset() const
{
    const int max = TotalTabWidth() + height / 2 - GetScrollingTabAreaRight();
    return max > 0 ? max : 0;
}

bool LTabBar::CanScrollRight() const
{
    return IsScrollingRequired() && iScrollOffset > -GetMaxScrollOffset();
}

// True only for a tab cut by an edge of the area; a tab wholly beyond either edge gives false, as
// does one that fits.
bool LTabBar::IsTabScrolledOffscreenPartially(const LTab& tab) const
{
    const int areaRight = GetScrollingTabAreaRight();
    if (tab.rcTab.right < height / 2 || tab.rcTab.left > areaRight) return false;
    return tab.rcTab.left < height / 2 || tab.rcTab.right > areaRight;
}

// Brings the offset back into the range from -max to 0 and lays out again only if it had to move.
// Tab widths must be current, since the limit is computed from them.
void LTabBar::ClampScrollOffset()
{
    const int max = GetMaxScrollOffset();
    if (iScrollOffset < -max) {
        iScrollOffset = -max;
        LayoutTabs();
    }
    if (iScrollOffset > 0) {
        iScrollOffset = 0;
        LayoutTabs();
    }
}

// Places the tabs from left to right and then the new tab button, storing rectangles that hit
// tests and painting read later. Whatever changes text, selection, size or offset has to call it.
// It does not limit the offset; ClampScrollOffset does that and calls back here, so calling it
// from here would make the two recurse.
void LTabBar::LayoutTabs()
{
    const int W = width, h = height;
    // Without a size nothing can be placed, and the old rectangles stay until EvSize lays out
    // again.
    if (W <= 0 || h <= 0) return;
    const LTabMetrics m = LTabMetricsOf(h);
    const int pad = Pad();
    const int superscriptHeight = SuperscriptPixels();
    int x = h / 2 + iScrollOffset;
    for (LTab* tab = pFirstTab; tab; tab = tab->next) {
        const bool selected = tab == pSelectedTab;
        const int top = selected ? m.t05 : m.t15;
        // At height 40 a selected tab has its top at 2 and its text at 4 + 2 + 2 = 8; a plain one
        // has them at 6 and 10. The tab rises by 4 pixels but its text top by only 2.
        const int textTop = selected ? m.t10 + m.t05 + (m.t15 - m.t05) / 2 : m.t10 + m.t15;
        const int bottom = top + m.t78;
        const int textBottom = bottom - m.t10;
        // In fixed width mode this room is taken from the text even on a tab that cannot be
        // closed, so the text of all tabs ends at the same distance from the edge, superscripts
        // aside.
        const int e = bCloseButtonsShown ? m.E : 0;
        const bool hasSuperscript = !tab->superscript.IsEmpty();
        const int superscriptWidth = hasSuperscript ? GetTabSuperscriptTextWidth(tab->superscript.GetBuffer()) : 0;
        const int u = hasSuperscript ? m.r01 + superscriptWidth : 0;
        int w;
        int textRight;
        if (bFixedTabWidth) {
            w = iFixedTabWidth;
            // What is left of the fixed width goes to the text, and longer text is trimmed when
            // drawn. With a width of 120, a pad of 8 and E = 21 the text gets 120 - 16 - 21 = 83
            // pixels.
            textRight = x + pad + (iFixedTabWidth - 2 * pad - e - u);
        } else {
            const int textWidth = GetTabTextWidth(tab->text.GetBuffer());
            // The same sum as GetTabWidth, without measuring twice.
            w = pad + textWidth + u + (bCloseButtonsShown && tab->closable ? m.E : 0) + pad;
            // Half a pad more than was measured, so that a small difference between measuring and
            // drawing does not bring up the ellipsis.
            textRight = x + pad + textWidth + pad / 2;
        }
        tab->rcTab = {x, top, x + w, bottom};
        tab->width = w;
        tab->rcText = {x + pad, textTop, textRight, textBottom};
        if (hasSuperscript) tab->rcSuperscript = {textRight + m.r01, textTop, textRight + u, textTop + superscriptHeight};
        // The close rectangle is written only for tabs that show a cross. Otherwise it keeps old
        // values, so readers must test both conditions before using it.
        if (bCloseButtonsShown && tab->closable) tab->rcClose = {x + w - pad - m.E, textTop, x + w - pad, textBottom};
        x += w;
    }
    if (bNewTabShown) {
        // The side is known before the button is placed, so that the first layout already
        // tests scrolling against the final area.
        const int s = LTabRound(0.7 * h);
        rcNewTab.left = 0;
        rcNewTab.right = s;
        // While the tabs fit, the button follows the last one; once they scroll it is pinned to
        // the right end, at 600 - 8 - 28 = 564 for a width of 600. This relies on the widths
        // stored by the loop above.
        const int left = IsScrollingRequired() ? W - pad - s : h / 2 + TotalTabWidth() + pad;
        rcNewTab = {left, (m.B - s) / 2, left + s, (m.B - s) / 2 + s};
    }
    Repaint();
    const int areaRight = GetScrollingTabAreaRight();
    // One visible pixel column is enough to count. EvSize reads this value from the previous
    // layout to decide whether the selected tab should stay in view.
    bSelectedTabVisible = pSelectedTab && !(pSelectedTab->rcTab.right < h / 2) && !(pSelectedTab->rcTab.left > areaRight);
}

// --- Scrolling ---

void LTabBar::ScrollLeft()
{
    const int offset = iScrollOffset + 10 < 0 ? iScrollOffset + 10 : 0;
    if (offset == iScrollOffset) return;
    iScrollOffset = offset;
    LayoutTabs();
    // At the start the left button disappears. EvMouseMove updates the hot flag only while the
    // button exists, so it is cleared here.
    if (!(IsScrollingRequired() && iScrollOffset < 0) && bScrollLeftHot) {
        bScrollLeftHot = false;
        Repaint();
    }
}

// The mirror of ScrollLeft, stopping at the limit: with a maximum of 64, a step from -60 ends at
// -64.
void LTabBar::ScrollRight()
{
    const int max = GetMaxScrollOffset();
    const int offset = iScrollOffset - 10 > -max ? iScrollOffset - 10 : -max;
    if (offset == iScrollOffset) return;
    iScrollOffset = offset;
    LayoutTabs();
    if (!CanScrollRight() && bScrollRightHot) {
        bScrollRightHot = false;
        Repaint();
    }
}

// Ends a held scroll on a tab edge. It goes one tab further in the scroll direction than the last
// one clearly in view, or stays with that tab when there is no further one.
void LTabBar::StartSnapAfterRelease(bool left)
{
    // A tab must reach this far into the area to count as visible: half a fixed width, otherwise
    // 64 pixels.
    const int margin = bFixedTabWidth ? iFixedTabWidth / 2 : 64;
    LTab* target = nullptr;
    if (left) {
        LTab* v = GetFirstVisibleTab(margin);
        if (!v) return;
        target = v;
        // The list is linked forwards only, so the tab before v has to be searched for.
        for (LTab* tab = pFirstTab; tab; tab = tab->next)
            if (tab->next == v) target = tab;
    } else {
        LTab* v = GetLastVisibleTab(margin);
        if (!v) return;
        target = v->next ? v->next : v;
    }
    ScrollToShowTabAnimated(*target, 500);
}

// One step of a held scroll button, called first by the mouse press and then by the repeat timer.
// The held flag says that the button is down, the repeat flag that scrolling has begun. After a
// release the first is off and the second still on, and the next tick then starts the snap instead
// of another step.
void LTabBar::ScrollUpdate(bool left)
{
    if (left ? bScrollLeftHeld : bScrollRightHeld) {
        (left ? bScrollLeftRepeat : bScrollRightRepeat) = true;
        if (left)
            ScrollLeft();
        else
            ScrollRight();
        // A snap still running from an earlier release would pull the offset against the button.
        animationTimer.Stop();
        repeatTimer.Set(10);
    } else if (left ? bScrollLeftRepeat : bScrollRightRepeat) {
        StartSnapAfterRelease(left);
    }
}

void LTabBar::ScrollLeftUpdate()
{
    ScrollUpdate(true);
}

void LTabBar::ScrollRightUpdate()
{
    ScrollUpdate(false);
}

// Scrolls at once, using the tab's current rectangle. The right edge is handled first and the left
// second, so a tab wider than the area ends with its beginning in view.
void LTabBar::ScrollToShowTab(const LTab& tab)
{
    const int areaRight = GetScrollingTabAreaRight();
    if (tab.rcTab.right > areaRight) {
        iScrollOffset += areaRight - tab.rcTab.right;
        // Renews tab.rcTab too, as the argument is one of the bar's own tabs; the test of the left
        // edge below needs the moved position.
        LayoutTabs();
    }
    if (tab.rcTab.left < height / 2) {
        iScrollOffset += height / 2 - tab.rcTab.left;
        LayoutTabs();
    }
}

// Sets up the animation that EvTimer carries out in steps of 10 milliseconds, so 500 gives 50
// steps and anything below 10 gives none, which jumps. A tab ending in the right half of the bar
// is aligned to the right end of the area, others to the left end.
void LTabBar::ScrollToShowTabAnimated(const LTab& tab, int milliseconds)
{
    uAnimationSteps = milliseconds > 0 ? uint64_t(milliseconds / 10) : 0;
    uAnimationStep = 1;
    iAnimationStart = iScrollOffset;
    if (tab.rcTab.right > width / 2)
        iAnimationTarget = iScrollOffset + (GetScrollingTabAreaRight() - tab.rcTab.right);
    else
        iAnimationTarget = iScrollOffset + (height / 2 - tab.rcTab.left);
    animationTimer.Set(10);
}

// The first tab that reaches at least margin pixels into the area from both sides. With the left
// edge at 20 and a margin of 64, a tab ending at 90 counts and one ending at 70 does not.
// Unscrolled bars give the first tab whatever the margin; null means that no tab qualifies.
LTab* LTabBar::GetFirstVisibleTab(int margin) const
{
    if (!IsScrollingRequired() || iScrollOffset >= 0) return pFirstTab;
    const int areaRight = GetScrollingTabAreaRight();
    for (LTab* tab = pFirstTab; tab; tab = tab->next)
        if (tab->rcTab.right - margin >= height / 2 && tab->rcTab.left + margin <= areaRight) return tab;
    return nullptr;
}

// Once the end is reached the last tab is the answer, even if it is narrower than the margin.
LTab* LTabBar::GetLastVisibleTab(int margin) const
{
    if (!CanScrollRight()) {
        LTab* last = pFirstTab;
        while (last && last->next) last = last->next;
        return last;
    }
    const int areaRight = GetScrollingTabAreaRight();
    LTab* found = nullptr;
    for (LTab* tab = pFirstTab; tab; tab = tab->next) {
        const bool inside = tab->rcTab.right - margin >= height / 2 && tab->rcTab.left + margin <= areaRight;
        if (inside)
            found = tab;
        else if (found)
            break;
    }
    return found;
}

// Both timers arrive here. When neither repeat flag is set, a late tick of timer 1 does nothing;
// that is how EvMouseOut and a new press cancel a pending repeat.
void LTabBar::EvTimer(int id)
{
    if (id == 1) {
        if (bScrollLeftRepeat)
            ScrollLeftUpdate();
        else if (bScrollRightRepeat)
            ScrollRightUpdate();
        return;
    }
    if (id != 2) return;
    if (uAnimationSteps == 0) {
        // No steps at all: straight to the target.
        iScrollOffset = iAnimationTarget;
        LayoutTabs();
        return;
    }
    // Halfway, at step 25 of 50, p is first -0.5, its cube is -0.125 and the result 0.875, so a
    // move from 0 to -64 already stands at -56. At the last step p is exactly 1 and the target is
    // hit.
    float p = float(uAnimationStep) / float(uAnimationSteps) - 1;
    p = p * p * p + 1;  // cubic ease-out
    iScrollOffset = int(iAnimationTarget * p + iAnimationStart * (1 - p));
    const uint64_t step = uAnimationStep++;
    // Compares the step just drawn: steps 1 to 49 of 50 arm the timer again, step 50 does not.
    if (step < uAnimationSteps) animationTimer.Set(10);
    LayoutTabs();
}

// --- Hit tests ---

bool LTabBar::IsPointOverScrollButtonLeft(int x, int y) const
{
    return IsScrollingRequired() && iScrollOffset < 0 && x > 0 && x < LTabRound(0.9 * height) && y > 0 &&
           y < height - LTabRound(0.1 * height);
}

// With the new tab button shown, the scroll button ends where the tab area ends, at 556 in the
// example, and reaches 36 pixels to the left of it.
bool LTabBar::IsPointOverScrollButtonRight(int x, int y) const
{
    if (!CanScrollRight()) return false;
    const int r09 = LTabRound(0.9 * height);
    if (bNewTabShown) {
        const int areaRight = GetScrollingTabAreaRight();
        return x > areaRight - r09 && x < areaRight;
    }
    return x > width - r09 && x < width && y > 0 && y < height - LTabRound(0.1 * height);
}

bool LTabBar::IsPointOverScrollButton(int x, int y) const
{
    return IsPointOverScrollButtonLeft(x, y) || IsPointOverScrollButtonRight(x, y);
}

// The scroll buttons are painted over the tabs, so a point on one gives no tab unless the caller
// asks for it.
LTab* LTabBar::MapPointToTab(int x, int y, bool includeScrollButtons) const
{
    if (!includeScrollButtons && IsPointOverScrollButton(x, y)) return nullptr;
    for (LTab* tab = pFirstTab; tab; tab = tab->next)
        if (LTabContains(tab->rcTab, x, y)) return tab;
    return nullptr;
}

LTab* LTabBar::MapPointToTabCloseButton(int x, int y) const
{
    if (!bCloseButtonsShown || IsPointOverScrollButton(x, y)) return nullptr;
    for (LTab* tab = pFirstTab; tab; tab = tab->next)
        if (tab->closable && LTabContains(tab->rcClose, x, y)) return tab;
    return nullptr;
}

// Half-open, unlike LTabContains, and it does not look at bNewTabShown; callers test that first.
bool LTabBar::IsPointInNewTabButton(int x, int y) const
{
    return x >= rcNewTab.left && x < rcNewTab.right && y >= rcNewTab.top && y < rcNewTab.bottom;
}

// --- Mouse ---

void LTabBar::EvMouseMove(int x, int y)
{
    if (IsScrollingRequired() && iScrollOffset < 0) {
        const bool over = IsPointOverScrollButtonLeft(x, y);
        if (over != bScrollLeftHot) {
            bScrollLeftHot = over;
            Repaint();
            return;
        }
        // Leaving the button ends the hold although the mouse button is still down; the next
        // repeat tick then snaps.
        if (!over) bScrollLeftHeld = false;
    }
    if (CanScrollRight()) {
        const bool over = IsPointOverScrollButtonRight(x, y);
        if (over != bScrollRightHot) {
            bScrollRightHot = over;
            Repaint();
            return;
        }
        if (!over) bScrollRightHeld = false;
    }
    if (bNewTabShown) {
        const bool inside = IsPointInNewTabButton(x, y);
        if (inside != bNewTabHot) {
            SetTooltip(inside ? szNewTabTooltip : nullptr);
            bNewTabHot = inside;
            // Crossing the edge of the button in either direction cancels a press on it.
            bNewTabPressed = false;
            UpdateNewTabButton();
            return;
        }
    }
    LTab* c = MapPointToTabCloseButton(x, y);
    if (c && !pPressedCloseTab && c != pHotCloseTab) {
        pHotCloseTab = c;
        LStringLongTemplate<char> shortcut;
        // The shortcut is added to the tooltip only on the selected tab; on the others the plain
        // text is shown.
        if (c == pSelectedTab) closeShortcut.GetDescription(shortcut);
        if (!shortcut.IsEmpty()) {
            LStringLongTemplate<char> tip;
            tip.sprintf("%s (%s)", szCloseTooltip, shortcut.GetBuffer());
            SetTooltip(tip.GetBuffer());
        } else {
            SetTooltip(szCloseTooltip);
        }
        Repaint();
    } else if ((!c || pPressedCloseTab) && pHotCloseTab) {
        pHotCloseTab = nullptr;
        Repaint();
    }
    // Tabs scrolled under the new tab button keep their rectangles, so this stops them from
    // becoming hot there.
    if (bNewTabShown && x >= GetScrollingTabAreaRight()) return;
    // Over a cross, or while one is pressed, no tab is shown as hot.
    if (c || pPressedCloseTab) {
        if (pHotTab) {
            pHotTab = nullptr;
            Repaint();
        }
        return;
    }
    LTab* t = MapPointToTab(x, y, false);
    if (t == pHotTab) return;
    pHotTab = t;
    SetTooltip(t && !t->tooltip.IsEmpty() ? t->tooltip.GetBuffer() : nullptr);
    Repaint();
}

// Drops hot and scroll states but keeps pPressedTab and pPressedCloseTab, since a press with
// capture is finished by the button release.
void LTabBar::EvMouseOut()
{
    if (bScrollLeftHot) {
        bScrollLeftHot = false;
        Repaint();
    }
    if (bScrollRightHot) {
        bScrollRightHot = false;
        Repaint();
    }
    bScrollLeftHeld = bScrollRightHeld = false;
    // With the repeat flags off, a tick still pending neither scrolls nor snaps.
    bScrollLeftRepeat = bScrollRightRepeat = false;
    const bool newTabChanged = bNewTabHot || bNewTabPressed;
    bNewTabHot = bNewTabPressed = false;
    if (bNewTabShown && newTabChanged) UpdateNewTabButton();
    if (pHotTab) {
        pHotTab = nullptr;
        Repaint();
    }
    if (pHotCloseTab) {
        pHotCloseTab = nullptr;
        Repaint();
    }
    SetTooltip(nullptr);
}

// Tests the elements in painting order, topmost first. Selection happens here, on the press, while
// close and new tab commands wait for the release.
void LTabBar::EvLButtonDown(int x, int y)
{
    bScrollLeftRepeat = bScrollRightRepeat = false;
    if (IsPointOverScrollButtonLeft(x, y)) {
        bScrollLeftHeld = true;
        ScrollLeftUpdate();
        return;
    }
    if (IsPointOverScrollButtonRight(x, y)) {
        bScrollRightHeld = true;
        ScrollRightUpdate();
        return;
    }
    if (bNewTabShown) {
        const bool inside = IsPointInNewTabButton(x, y);
        if (inside != bNewTabPressed) {
            bNewTabPressed = inside;
            UpdateNewTabButton();
            return;
        }
    }
    if (LTab* c = MapPointToTabCloseButton(x, y)) {
        pPressedCloseTab = c;
        SetCapture();
        Repaint();
        return;
    }
    if (bNewTabShown && x >= GetScrollingTabAreaRight()) return;
    LTab* t = MapPointToTab(x, y, false);
    if (t && t == pSelectedTab) {
        // A click on the selected tab sends no command and just brings a partly hidden tab into
        // view.
        ScrollToShowTab(*t);
    } else if (t) {
        // The owner hears of the change twice, before and after pSelectedTab moves, so it can
        // still read the old selection in the first command.
        SendOwnerCommand(nPreSelectionCommand, false);
        SelectTab(*t);
        SendOwnerCommand(nSelectionCommand, false);
        // Selecting may have scrolled the bar and the commands may have changed the list, so the
        // tab under the pointer is looked up again.
        t = MapPointToTab(x, y, false);
    }
    if (t != pPressedTab) {
        pPressedTab = t;
        if (t) SetCapture();
        Repaint();
    }
}

void LTabBar::EvLButtonUp(int x, int y)
{
    // Captured input may belong to another control, so it is released only if this bar's handler
    // holds it.
    if (LCocoaMouseCaptureImpl::sharedMouseCapture().getCapture() == &mouseHandler) ReleaseCapture();
    if (IsPointOverScrollButtonLeft(x, y)) {
        // The repeat flag stays on, which lets the next tick start the snap.
        bScrollLeftHeld = false;
        return;
    }
    if (IsPointOverScrollButtonRight(x, y)) {
        bScrollRightHeld = false;
        return;
    }
    // The button is up wherever it was released: a scroll button that vanished under the
    // pointer must not go on repeating.
    bScrollLeftHeld = bScrollRightHeld = false;
    // Closing needs the release on the same cross as the press, so moving away before letting go
    // cancels it.
    if (bCloseButtonsShown && pPressedCloseTab && pPressedCloseTab->closable &&
        LTabContains(pPressedCloseTab->rcClose, x, y) && !IsPointOverScrollButton(x, y)) {
        // Set before the command goes out, so that the owner can find out which tab is meant. The
        // bar does not remove the tab itself.
        pCloseRequestTab = pPressedCloseTab;
        SendOwnerCommand(nCloseCommand, false);
    }
    if (bNewTabShown) {
        const bool wasPressed = bNewTabPressed;
        bNewTabPressed = false;
        if (wasPressed) UpdateNewTabButton();
        if (IsPointInNewTabButton(x, y)) {
            // A pointer gesture: Ctrl stands for the Control key here.
            GdkModifierType state = GdkModifierType(0);
            const bool control = LKeyHandler::IsKeyPressed(LKey(kLKeyCommand, false)) ||
                                 (gtk_get_current_event_state(&state) && (state & GDK_CONTROL_MASK));
            SendOwnerCommand(control ? nNewTabControlCommand : nNewTabCommand, true);
            return;
        }
    }
    ClearPressedTabs();
}

// Only compares the pointers with null, so it can run after a close command in which RemoveTab has
// already cleared them.
void LTabBar::ClearPressedTabs()
{
    if (pPressedCloseTab) {
        pPressedCloseTab = nullptr;
        Repaint();
    }
    if (pPressedTab) {
        pPressedTab = nullptr;
        Repaint();
    }
}

// Gives one more step of 10 pixels without starting the repeat.
void LTabBar::EvDoubleClick(int x, int y)
{
    if (IsPointOverScrollButtonLeft(x, y))
        ScrollLeft();
    else if (IsPointOverScrollButtonRight(x, y))
        ScrollRight();
}

void LTabBar::EvRButtonDown(int, int) {}

void LTabBar::EvRButtonUp(int x, int y)
{
    if (nContextCommand == 0) return;
    if (LTab* t = MapPointToTab(x, y, false)) {
        // Tells the owner which tab the context command is about, so it has to be set first.
        pContextTab = t;
        SendOwnerCommand(nContextCommand, false);
    }
}

// The middle button shares pPressedCloseTab with the crosses, so the tab looks as if its cross
// were pressed. Here the whole tab is the target and not just its cross.
void LTabBar::EvMButtonDown(int x, int y)
{
    if (!bMiddleClickCloses) return;
    LTab* t = MapPointToTab(x, y, false);
    if (!t || t == pPressedCloseTab) return;
    pPressedCloseTab = t;
    pHotTab = nullptr;
    SetCapture();
    Repaint();
}

void LTabBar::EvMButtonUp(int x, int y)
{
    if (bMiddleClickCloses && pPressedCloseTab && MapPointToTab(x, y, false) == pPressedCloseTab) {
        pCloseRequestTab = pPressedCloseTab;
        SendOwnerCommand(nCloseCommand, false);
    }
    ClearPressedTabs();
    if (LCocoaMouseCaptureImpl::sharedMouseCapture().getCapture() == &mouseHandler) ReleaseCapture();
}

void LTabBar::EvSize()
{
    // Saved first, because both calls below may recompute it for the new size.
    const bool wasVisible = bSelectedTabVisible;
    ClampScrollOffset();
    LayoutTabs();
    // A selected tab that was in view, or is now cut by an edge, is brought back. One the user had
    // scrolled wholly out of sight stays there.
    if (pSelectedTab && (wasVisible || IsTabScrolledOffscreenPartially(*pSelectedTab))) ScrollToShowTab(*pSelectedTab);
}

// --- Colours ---

bool LTabBar::DarkLook() const
{
    return pOwner && LDarkThemeIsEnabledGlobal() && pOwner->IsDarkThemeEnabled();
}

// Without a paint view the bar counts as disabled.
bool LTabBar::Enabled() const
{
    GtkWidget* view = GetPaintView();
    return view && LCocoaPaintControlImplIsEnabled(view);
}

// Read from the GTK theme at each call, so a theme change shows at the next paint.
LGuiColor LTabBar::ControlBackground() const
{
    return LColorFromStyle(GetPaintView(), "theme_base_color");
}

LGuiColor LTabBar::Background() const
{
    return DarkLook() ? LDarkGrey(75) : ControlBackground();
}

LGuiColor LTabBar::GetTabTopColor() const
{
    if (DarkLook()) return Enabled() ? LDarkGrey(48) : LDarkGrey(75);
    return Enabled() ? ControlBackground() : LDarkGrey(128);
}

LGuiColor LTabBar::GetTabBottomColor() const
{
    return GetTabTopColor();
}

LGuiColor LTabBar::GetTabBottomSelectedColor() const
{
    if (DarkLook()) {
        if (Enabled() && LSVariant("LLIBClrseltabon", "LLIBClrseltaboff")) return LTabRGB(38, 122, 42);
        return LDarkGrey(75);
    }
    return Enabled() ? ControlBackground() : LTabRGB(227, 238, 251);
}

// The order of the tests is the priority: pressed, selected, hot, plain. A selected tab under the
// pointer therefore keeps its selected fill. GetTabBottomColor must use the same order, or the two
// ends of the gradient would belong to different states.
LGuiColor LTabBar::GetTabTopColor(const LTab& tab) const
{
    const bool dark = DarkLook();
    if (&tab == pPressedTab) return dark ? LDarkGrey(64) : LTabRGB(210, 231, 255);
    if (&tab == pSelectedTab) {
        if (dark) {
            if (!Enabled()) return LDarkGrey(92);
            return LSVariant("LLIBClrseltabon", "LLIBClrseltaboff") ? LTabRGB(38, 122, 42) : LDarkGrey(100);
        }
        return Enabled() ? LDarkGrey(255) : LDarkGrey(210);
    }
    if (&tab == pHotTab) return dark ? LDarkGrey(64) : LTabRGB(163, 201, 248);
    return GetTabTopColor();
}

LGuiColor LTabBar::GetTabBottomColor(const LTab& tab) const
{
    const bool dark = DarkLook();
    if (&tab == pPressedTab) return dark ? LDarkGrey(75) : LTabRGB(227, 238, 251);
    if (&tab == pSelectedTab) return GetTabBottomSelectedColor();
    if (&tab == pHotTab) return dark ? LDarkGrey(64) : ControlBackground();
    return GetTabBottomColor();
}

LGuiColor LTabBar::GetTextColor(const LTab& tab) const
{
    const bool dark = DarkLook();
    // Hot comes before selected here, unlike in the fill colours, so the pointer does change the
    // text colour of a selected tab.
    if (&tab == pPressedTab || &tab == pHotTab) return dark ? LDarkGrey(255) : LDarkGrey(0);
    if (&tab == pSelectedTab) return dark ? (Enabled() ? LDarkGrey(255) : LDarkGrey(205)) : LDarkGrey(0);
    if (dark) return Enabled() ? LDarkGrey(205) : LDarkGrey(160);
    return Enabled() ? LDarkGrey(0) : LDarkGrey(128);
}

// --- Paths ---

void LTabBar::GetTabOutline(LGraphicsPath& path, const LTab& tab, bool inset) const
{
    const float B = float(LTabMetricsOf(height).B);
    const float l = float(tab.rcTab.left + (inset ? 1 : 0));
    const float t = float(tab.rcTab.top + (inset ? 1 : 0));
    const float r = float(tab.rcTab.right - (inset ? 1 : 0));
    const float points[][2] = {{l, B}, {l, t}, {r, t}, {r, B}};
    LTabPathPoints(path, points, 4);
}

// One line for the whole bar: along the base line from the left end, up and around the selected
// tab, then on to the right end. This leaves the base line open under the selected tab, joining it
// to the area below.
void LTabBar::GetSelectedTabOutlinePath(LGraphicsPath& path) const
{
    if (!pSelectedTab) return;
    const float B = float(LTabMetricsOf(height).B);
    const LTabRect& r = pSelectedTab->rcTab;
    const float points[][2] = {{0, B},
                               {float(r.left), B},
                               {float(r.left), float(r.top)},
                               {float(r.right), float(r.top)},
                               {float(r.right), B},
                               {float(width), B}};
    LTabPathPoints(path, points, 6);
}

// A shape with a slanted right side: at height 40 it runs from (36, 1) down to (48, 36). The fill
// goes one pixel below the base line; the outline leaves out the last two points and so ends at
// the foot of the slant.
void LTabBar::GetScrollButtonPathLeft(LGraphicsPath& path, bool fill) const
{
    const int h = height;
    const float B = float(LTabMetricsOf(h).B);
    const float r09 = float(LTabRound(0.9 * h)), r12 = float(LTabRound(1.2 * h)), a3 = float(LTabRound1(0.03 * h));
    const float y0 = fill ? B : float(h);
    const float points[][2] = {{0, 0}, {0, y0}, {0, a3}, {r09, a3}, {r12, B}, {r12, B + 1}, {0, B + 1}};
    LTabPathPoints(path, points, fill ? 7 : 5);
}

void LTabBar::GetScrollButtonPathRight(LGraphicsPath& path, bool fill) const
{
    const int h = height, W = width;
    const float B = float(LTabMetricsOf(h).B);
    const float r09 = float(LTabRound(0.9 * h)), r12 = float(LTabRound(1.2 * h)), a3 = float(LTabRound1(0.03 * h));
    // Room taken by the new tab button with its two pads, 28 + 16 = 44 in the example, which puts
    // the right side of the shape at 600 - 1 - 44 = 555.
    const int o = bNewTabShown ? (rcNewTab.right - rcNewTab.left) + 2 * Pad() : 0;
    const float z = bNewTabShown ? float(LTabRound(0.1 * h)) : 0;
    const float xr = float(W - 1 - o);
    if (fill) {
        const float points[][2] = {{xr, B + 1}, {xr - r12, B + 1}, {xr - r12, B}, {xr - r09, a3}, {xr, a3}, {xr, B - z}};
        LTabPathPoints(path, points, 6);
    } else {
        const float points[][2] = {{float(W) - r12 - float(o), B}, {xr - r12, B}, {xr - r09, a3}, {xr, a3}, {xr, float(h) - z}};
        LTabPathPoints(path, points, 5);
    }
}

void LTabBar::GetCloseButtonPath(LGraphicsPath& path, float x, float y, float size)
{
    const float d = size / 3;
    path.AddLine(x - d, y - d, x + d, y + d);
    // Ends the first stroke, so that the second is not joined to it by a line.
    path.figureOpen = 0;
    path.AddLine(x - d, y + d, x + d, y - d);
}

// A triangle half as wide as it is high, centred on x and y. For a size of 18 at x = 18 pointing
// left, the tip is at 13.5 and the base at 22.5.
void LTabBar::GetScrollArrowPath(LGraphicsPath& path, float size, float x, float y, bool left)
{
    const float mirror = left ? -1.0f : 1.0f;
    const float points[][2] = {{mirror * -size / 4 + x, -size / 2 + y}, {mirror * size / 4 + x, y}, {mirror * -size / 4 + x, size / 2 + y}};
    LTabPathPoints(path, points, 3);
    path.CloseFigure();
}

// --- Painting ---

void LTabBar::FillTabBackground(LPaintContext& ctx, const LTab& tab)
{
    LGraphicsPath outer;
    GetTabOutline(outer, tab, false);
    FillPath(ctx, LGuiSolidBrush(Background()), outer);
    LGraphicsPath inner;
    GetTabOutline(inner, tab, true);
    LGuiBrushGradientLinear gradient;
    gradient.startX = gradient.endX = 0;
    gradient.startY = float(tab.rcTab.top);
    gradient.endY = float(tab.rcTab.bottom);
    gradient.ChangeColor(LTabOpaque(GetTabTopColor(tab)), LTabOpaque(GetTabBottomColor(tab)));
    FillPath(ctx, gradient, inner);
}

void LTabBar::DrawTabText(LPaintContext& ctx, const LTab& tab)
{
    if (!pOwner) return;
    SetTabFont(ctx, TextPixels());
    ctx.textColour = LTabOpaque(GetTextColor(tab));
    const LTabRect& r = tab.rcText;
    _DrawText(ctx, tab.text.GetBuffer(), float(r.left), float(r.top), float(r.right - r.left), float(r.bottom - r.top),
              LAlignmentXLeft, LAlignmentYMiddle, LTextWrappingNone, LTextTrimmingEllipsis, true);
}

void LTabBar::DrawTabSuperscriptText(LPaintContext& ctx, const LTab& tab)
{
    if (!pOwner) return;
    SetTabFont(ctx, SuperscriptPixels());
    const bool dark = DarkLook(), enabled = Enabled();
    ctx.textColour = LTabOpaque(dark ? (enabled ? LDarkGrey(205) : LDarkGrey(160)) : (enabled ? LDarkGrey(0) : LDarkGrey(128)));
    // A box this large neither trims nor clips the text; the layout has already reserved the
    // measured width.
    const float unbounded = 2147483648.0f;
    _DrawText(ctx, tab.superscript.GetBuffer(), float(tab.rcSuperscript.left), float(tab.rcSuperscript.top), unbounded,
              unbounded, LAlignmentXLeft, LAlignmentYTop, LTextWrappingNone, LTextTrimmingNone, false);
}

void LTabBar::DrawTabCloseButton(LPaintContext& ctx, const LTab& tab)
{
    const LTabMetrics m = LTabMetricsOf(height);
    const bool dark = DarkLook();
    LGuiColor colour;
    if (&tab == pPressedCloseTab)
        colour = dark ? LDarkGrey(205) : LTabRGB(255, 128, 0);
    else if (&tab == pHotCloseTab)
        colour = dark ? LDarkGrey(255) : LTabRGB(240, 50, 50);
    else if (dark)
        colour = Enabled() ? LDarkGrey(160) : LDarkGrey(100);
    else
        colour = Enabled() ? LDarkGrey(150) : LDarkGrey(190);
    const LTabRect& r = tab.rcClose;
    LGraphicsPath cross;
    // The cross is centred in its rectangle and drawn smaller than it, so the clickable area is
    // larger than the visible mark.
    GetCloseButtonPath(cross, float(r.left) + float(r.right - r.left) / 2, float(r.top) + float(r.bottom - r.top) / 2,
                       float(LTabRound1(0.7 * m.cb)));
    DrawPath(ctx, colour, cross, 2);
}

// Common to plain and selected tabs, which differ in the outline passed in. The fill goes first
// because it covers the whole shape of the tab.
void LTabBar::DrawTabWithOutline(LPaintContext& ctx, const LTab& tab, const LGraphicsPath& outline)
{
    FillTabBackground(ctx, tab);
    DrawPath(ctx, DarkLook() ? LDarkGrey(125) : LDarkGrey(128), outline, 1);
    DrawTabText(ctx, tab);
    if (!tab.superscript.IsEmpty()) DrawTabSuperscriptText(ctx, tab);
    if (bCloseButtonsShown && tab.closable) DrawTabCloseButton(ctx, tab);
}

void LTabBar::DrawTab(LPaintContext& ctx, const LTab& tab)
{
    LGraphicsPath outline;
    GetTabOutline(outline, tab, false);
    DrawTabWithOutline(ctx, tab, outline);
}

void LTabBar::DrawSelectedTab(LPaintContext& ctx)
{
    if (!pSelectedTab) return;
    LGraphicsPath outline;
    GetSelectedTabOutlinePath(outline);
    DrawTabWithOutline(ctx, *pSelectedTab, outline);
}

void LTabBar::DrawNewTabButton(LPaintContext& ctx)
{
    const int L = rcNewTab.left, T = rcNewTab.top, w = rcNewTab.right - rcNewTab.left, b = rcNewTab.bottom - rcNewTab.top;
    const int pad = Pad(), B = LTabMetricsOf(height).B;
    const bool global = LDarkThemeIsEnabledGlobal();
    // The button is made of straight bars on whole pixels, which smoothing would blur. It is
    // switched on again at the end for the slanted shapes drawn later.
    SetAntialias(ctx, false);
    if (CanScrollRight()) {
        // The tabs running on under the button are hidden; the base line goes on under it.
        FillRect(ctx, LGuiSolidBrush(Background()), float(L - pad), 0, float(width - L + pad), float(B));
        // The base line is drawn through cairo directly, so it needs a drawing context.
        if (ctx.cg) {
            cairo_set_source_rgb(ctx.cg, 128 / 255.0, 128 / 255.0, 128 / 255.0);
            cairo_set_line_width(ctx.cg, 1);
            DrawLine(ctx, L - pad, B, width, B);
        }
    }
    if (bNewTabPressed)
        FillRect(ctx, LGuiSolidBrush(global ? LDarkGrey(116) : LTabRGB(200, 206, 220)), float(L), float(T), float(w), float(b));
    else if (bNewTabHot)
        FillRect(ctx, LGuiSolidBrush(global ? LDarkGrey(96) : LTabRGB(214, 220, 232)), float(L), float(T), float(w), float(b));
    const int s = LTabRound(0.7 * b);
    const LGuiSolidBrush plus(global ? LDarkGrey(205) : LTabRGB(96, 100, 112));
    // For a 28 pixel button s is 20: this bar starts 4 pixels in and 13 down, and the upright one
    // below has a height of 28 + 20 - 28 = 20, so the two arms match.
    FillRect(ctx, plus, float(L + (w - s) / 2), float(T + b / 2 - 1), float(s), 2);
    FillRect(ctx, plus, float(L + w / 2 - 1), float(T + (w - s) / 2), 2, float(b + s - w));
    SetAntialias(ctx, true);
}

void LTabBar::DrawScrollButtons(LPaintContext& ctx)
{
    const int h = height;
    const int B = LTabMetricsOf(h).B;
    const int r09 = LTabRound(0.9 * h);
    const bool dark = DarkLook(), enabled = Enabled();
    const LGuiColor outline = dark ? LDarkGrey(125) : LDarkGrey(128);
    const LGuiColor background = Background();
    auto top = [&](bool hot) {
        if (hot) return dark ? LDarkGrey(100) : LTabRGB(163, 201, 248);
        if (dark) return enabled ? LDarkGrey(75) : LDarkGrey(92);
        return enabled ? ControlBackground() : LDarkGrey(128);
    };
    auto arrow = [&](bool hot) {
        if (hot) return dark ? LDarkGrey(255) : LColorFromStyle(GetPaintView(), "theme_selected_bg_color");
        if (dark) return enabled ? LDarkGrey(205) : LDarkGrey(92);
        return enabled ? LDarkGrey(190) : LDarkGrey(128);
    };
    // Runs from the button's top colour into the bar's background just below the base line, so the
    // button has no visible lower edge.
    auto gradient = [&](bool hot) {
        LGuiBrushGradientLinear g;
        g.startX = g.endX = g.startY = 0;
        g.endY = float(B + 1);
        g.ChangeColor(LTabOpaque(top(hot)), LTabOpaque(background));
        return g;
    };
    // The same conditions as in the hit tests, so a button reacts to the mouse exactly when it is
    // painted.
    if (IsScrollingRequired() && iScrollOffset < 0) {
        LGraphicsPath fill, shape, line;
        GetScrollButtonPathLeft(fill, true);
        FillPath(ctx, gradient(bScrollLeftHot), fill);
        GetScrollArrowPath(shape, 0.45f * h, float(r09 / 2), B * 0.5f, true);
        FillPath(ctx, LGuiSolidBrush(arrow(bScrollLeftHot)), shape);
        GetScrollButtonPathLeft(line, false);
        DrawPath(ctx, outline, line, 1);
    }
    if (CanScrollRight()) {
        const int o = bNewTabShown ? (rcNewTab.right - rcNewTab.left) + 2 * Pad() : 0;
        LGraphicsPath fill, shape, line;
        GetScrollButtonPathRight(fill, true);
        FillPath(ctx, gradient(bScrollRightHot), fill);
        GetScrollArrowPath(shape, 0.45f * h, float(width - r09 / 2 - o), B * 0.5f, false);
        FillPath(ctx, LGuiSolidBrush(arrow(bScrollRightHot)), shape);
        GetScrollButtonPathRight(line, false);
        DrawPath(ctx, outline, line, 1);
    }
}

// The order is what hides overlaps: plain tabs first, then the strip below the base line, then the
// selected tab with the base line, and last the buttons that tabs may run under.
void LTabBar::Prepaint(LPaintContext& ctx)
{
    const LGuiSolidBrush background(Background());
    FillRect(ctx, background, float(int(ctx.paintX)), float(int(ctx.paintY)), float(int(ctx.paintWidth)),
             float(int(ctx.paintHeight)));
    for (LTab* tab = pFirstTab; tab; tab = tab->next)
        if (tab != pSelectedTab) DrawTab(ctx, *tab);
    const LTabMetrics m = LTabMetricsOf(height);
    // Clears whatever the plain tabs left below the base line. It must come before the selected
    // tab, whose outline draws that line.
    FillRect(ctx, background, 0, float(m.B), float(width), float(LTabRound(0.1 * height)));
    if (pSelectedTab) DrawSelectedTab(ctx);
    if (bNewTabShown) DrawNewTabButton(ctx);
    if (IsScrollingRequired()) DrawScrollButtons(ctx);
}
