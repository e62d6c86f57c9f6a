// The tabbed ribbon toolbar: the model built from the application's tables, its layout and
// painting in device pixels with cairo and Pango, and its mouse handling, overflow menu,
// tooltips and the short timer that resets drop-down looks.
#include <gtk/gtk.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "llib/gen/charsets.h"
#include "llib/gtk/paintcontrolview.h"
#include "llib/gtk/timers.h"
#include "llib/gui/mainwindow.h"
#include "tabbedtoolbarimpl.h"

// Builds the tabs and buttons of a window's toolbar from the application's tables, then paints
// them and handles the mouse. The public class only forwards to one private object, which owns the
// tabs, sizes, fonts and pointer state. Init has to run first, since it attaches that object to
// the window, where scale changes find it again. Each paint works out button positions and marks
// what it drew; mouse handlers and the overflow menu read those positions and marks, so they
// depend on the last paint. Clicks end as commands sent or posted to the window, while changes of
// look only request a repaint.
const char* const kTabbedToolbarKey = "kTabbedToolbarKey";

// Picture numbers become resource names in LTabbedToolBarLoadPicture: 319 is looked up as "319"
// and "319@2x".
static constexpr int kTabbedToolBarHelpImage = 319;
static constexpr int kTabbedToolBarRelatedImage = 709;
// ArmResetTimer starts this delay again for each drop-down press, so the pressed look lasts this
// long after the latest one.
static constexpr unsigned kTabbedToolBarResetMs = 300;
// The help key, Ctrl+Shift+/.
static constexpr unsigned kTabbedToolBarHelpKey = 0x3002F;

// --- Records ---

LToolBar::ToolBarItem::~ToolBarItem()
{
    // Only strings marked as owned are released, and free() requires that they came from malloc or
    // a relative such as strdup. Literals in a static table must leave both flags false.
    if (ownsText) free(text);
    if (ownsTip) free(tip);
}

// Turns the record's kind into the flag set that the rest of the code tests. Flags combine: kind
// 17 gives check plus drop-down, a button that toggles on its left part and opens a menu from its
// arrow, while kind 18 toggles its mark yet opens from anywhere on it.
int32_t LToolBarItemInternal::TypeMaskGetFromItem(const LToolBar::ToolBarItem& item)
{
    switch (item.kind) {
    case 3:
    case 11:
        return TypeMaskDropDown;
    case 5:
        return TypeMaskSpacer;
    case 6:
        return TypeMaskSeparator;
    case 7:
    case 14:
        // Radio kinds carry the check flag as well, so code that must tell them apart has to test
        // TypeMaskRadio first.
        return TypeMaskCheck | TypeMaskRadio;
    case 8:
        return TypeMaskCheck | TypeMaskRadio | TypeMaskDropDown;
    case 9:
        return TypeMaskCheck | TypeMaskRadio | TypeMaskDropDownWhole;
    case 10:
    case 15:
        return TypeMaskCheck;
    case 16:
        return TypeMaskDropDownWhole;
    case 17:
        return TypeMaskCheck | TypeMaskDropDown;
    case 18:
        return TypeMaskCheck | TypeMaskDropDownWhole;
    // A kind not listed above, including 0, becomes a plain push button rather than an error.
    default:
        return TypeMaskButton;
    }
}

// Fills in what the tables define and leaves the running state (checked, greyed, hot, shortcut) as
// it was. The strings are copied and cut to the item's fixed buffers, so the caller's text need
// not outlive the call; null counts as empty text.
void LToolBarItemInternal::SetValues(int32_t command_, int16_t image_, const char* text_, const char* tip_,
                                     int32_t typeMask_, bool hidden_, bool chevron_)
{
    command = command_;
    imageId = image_;
    LCopyUTF8Cut(text, sizeof text, text_ ? text_ : "");
    LCopyUTF8Cut(tip, sizeof tip, tip_ ? tip_ : "");
    typeMask = typeMask_;
    hidden = hidden_;
    chevron = chevron_;
}

bool LTabbedToolBarLoadPicture(LGuiBitmapEnabledDisabled& bitmap, int number)
{
    // A picture that is already loaded is kept, which makes repeated calls cheap. To change a
    // picture, the old source has to be cleared first, as SetToolBarItemImage does.
    if (!bitmap.source.IsEmpty()) return true;
    char name[24];
    snprintf(name, sizeof name, "%d", number);
    LGuiJPG one;
    // Only the normal size is required. Without it the bitmap stays empty and the caller gets
    // false.
    if (!one.LoadFromResource(name)) return false;
    snprintf(name, sizeof name, "%d@2x", number);
    LGuiJPG two;
    // The double-size picture is optional; when it is missing, null is passed and the normal one
    // serves alone.
    const bool fine = two.LoadFromResource(name);
    bitmap.source.CreateFromCGImage(one.GetSurface(), fine ? two.GetSurface() : nullptr);
    // Derives the greyed and pressed versions from the source, so it has to follow the creation of
    // the source. DrawButton and Prepaint draw these versions directly.
    bitmap.CreateDisabledAndDown();
    return true;
}

// --- Facade ---

LTabbedToolBar::LTabbedToolBar() : pImpl(new LTabbedToolBarPrivate(*this)) {}

LTabbedToolBar::~LTabbedToolBar()
{
    // The private object's destructor detaches from the window, stops the timer and removes the
    // paint control, so nothing else has to be undone here.
    delete pImpl;
}

void LTabbedToolBar::TabbedToolBarInit(LWindow& window, const LTabbedToolBarTab* tabs, const LKeyToCommandMap* keys,
                                       unsigned long keyCount, int controlId)
{
    if (pImpl) pImpl->Init(window, tabs, keys, keyCount, controlId);
}

void LTabbedToolBar::TabbedToolBarInitShortCutKeys(const LKeyToCommandMap* keys, unsigned long count)
{
    if (pImpl) pImpl->InitShortCutKeys(keys, count);
}

int LTabbedToolBar::GetTabbedToolBarHeight() const
{
    return pImpl ? pImpl->ToolBarHeight() : 0;
}

int LTabbedToolBar::GetCurrentTab() const
{
    return pImpl ? pImpl->currentTab : 0;
}

// Index 0 is the built-in "File" entry, which cannot be selected, so it only causes a repaint.
// Another index goes through TabToolBarUpdate, which also sends the tab's command if the tab
// really changes.
void LTabbedToolBar::SetTabToolBarCurSel(int index)
{
    if (!pImpl) return;
    if (index != 0) pImpl->TabToolBarUpdate(index);
    pImpl->Update();
}

// Calls f(tab index, item) for the first item with command in every tab.
template <class F>
static void LTabbedToolBarEachFirstMatch(LTabbedToolBarPrivate& impl, int command, F f)
{
    int tab = 0, item = 0;
    while (impl.GetCommandIndex(command, tab, item)) {
        // A false result from f ends the whole walk, including the tabs not yet visited, not just
        // the current tab.
        if (!f(tab, impl.tabs[tab].items[item])) return;
        // GetCommandIndex searches from the given tab onwards, so without this step it would find
        // the same item forever. With matches in tabs 1 and 3 the calls start at 0, 2 and 4, and
        // the last one ends the loop.
        ++tab;
        item = 0;
    }
}

// Calls f(item) for every item with command in every tab.
template <class F>
static void LTabbedToolBarEachMatch(LTabbedToolBarPrivate& impl, int command, F f)
{
    // Unlike the walk above, this one also reaches a second item with the same command within one
    // tab.
    for (int t = 0; t < impl.TabCount(); ++t) {
        LTabbedToolBarTabInternal& tab = impl.tabs[t];
        for (int i = 0; i < tab.itemCount; ++i)
            if (tab.items[i].command == command) f(tab.items[i]);
    }
}

// Greys or restores the command's item in each tab that has it, but repaints only in the current
// tab; the others show the new state when they are next painted.
void LTabbedToolBar::EnableToolBarItem(int command, bool enable)
{
    if (!pImpl) return;
    LTabbedToolBarEachFirstMatch(*pImpl, command, [&](int tab, LToolBarItemInternal& item) {
        item.greyed = !enable;
        if (tab == pImpl->currentTab) pImpl->UpdateItem(item);
        return true;
    });
}

// Answers from the first tab that holds the command. An unknown command counts as disabled.
bool LTabbedToolBar::IsToolBarItemEnabled(int command) const
{
    int tab = 0, item = 0;
    if (!pImpl || !pImpl->GetCommandIndex(command, tab, item)) return false;
    return !pImpl->tabs[tab].items[item].greyed;
}

// Changes the stored text only. A tip already on screen stays as it is, because EvMouseMove reads
// the text when the pointer next enters the item. Null clears the tip.
void LTabbedToolBar::SetToolBarItemTip(int command, const char* tip)
{
    if (!pImpl) return;
    LTabbedToolBarEachFirstMatch(*pImpl, command, [&](int, LToolBarItemInternal& item) {
        LCopyUTF8Cut(item.tip, sizeof item.tip, tip ? tip : "");
        return true;
    });
}

// Sets the mark from program code without posting the item's command, unlike a click, which
// EvLButtonUp handles.
void LTabbedToolBar::SetToolBarItemCheck(int command, bool checked)
{
    if (!pImpl) return;
    LTabbedToolBarEachFirstMatch(*pImpl, command, [&](int tab, LToolBarItemInternal& item) {
        // An item that cannot be checked ends the walk, so later tabs with the same command are
        // not touched either.
        if (!(item.typeMask & TypeMaskCheck)) return false;
        const bool radio = (item.typeMask & TypeMaskRadio) != 0;
        // A radio item is unchecked only by checking another one.
        if (radio && !checked) return false;
        // Nothing to change in this tab, but the walk goes on, since another tab's copy may still
        // differ.
        if (item.checked == checked) return true;
        if (radio) {
            // All radio items of a tab form a single group, whatever separators lie between them.
            // The loop stops at the first checked one because at most one is checked at a time.
            LTabbedToolBarTabInternal& owner = pImpl->tabs[tab];
            for (int i = 0; i < owner.itemCount; ++i) {
                LToolBarItemInternal& other = owner.items[i];
                if ((other.typeMask & TypeMaskRadio) && other.checked) {
                    other.checked = false;
                    break;
                }
            }
            item.checked = true;
            // Two items have changed their look, the old choice and the new one, so the whole
            // toolbar is repainted instead of one item.
            pImpl->Update();
        } else {
            item.checked = checked;
            if (tab == pImpl->currentTab) pImpl->UpdateItem(item);
        }
        return true;
    });
}

// Only the number is stored here; the new picture is loaded by LoadItemImage when the item is next
// drawn. The number is kept in 16 bits and so has to fit an int16_t.
void LTabbedToolBar::SetToolBarItemImage(int command, int imageId)
{
    if (!pImpl) return;
    LTabbedToolBarEachFirstMatch(*pImpl, command, [&](int, LToolBarItemInternal& item) {
        if (item.imageId != imageId) {
            item.imageId = int16_t(imageId);
            // Both the cached picture and the tried mark must be reset. LoadItemImage returns
            // early when a source is present, and gives up at once when an earlier try was
            // recorded.
            item.image.Invalidate();
            item.imageTried = false;
        }
        return true;
    });
    pImpl->Update();
}

// Sets the command that the arrow part of a split button posts, and that its entry in the overflow
// menu uses. The left part of the button keeps posting the item's own command.
void LTabbedToolBar::HandleToolBarItemDropdown(LWindow&, int command, int dropDownCommand)
{
    if (!pImpl) return;
    LTabbedToolBarEachMatch(*pImpl, command, [&](LToolBarItemInternal& item) { item.dropDownCommand = dropDownCommand; });
}

// The whole button opens the drop-down here, so the drop-down command is simply the item's own
// command.
void LTabbedToolBar::HandleToolBarItemDropdownWhole(LWindow&, int command)
{
    if (!pImpl) return;
    LTabbedToolBarEachMatch(*pImpl, command, [&](LToolBarItemInternal& item) { item.dropDownCommand = command; });
}

void LTabbedToolBar::TabbedToolBarBubbleTipRun(int command, const char* text, const char*)
{
    if (!pImpl || !pImpl->pToolWindow) return;
    LWindow& window = *pImpl->pToolWindow;
    window.BubbleTipHide(window.bubbleTip);
    LTabbedToolBarTabInternal* tab = pImpl->CurrentTab();
    if (!tab) return;
    for (int i = 0; i < tab->itemCount; ++i) {
        const LToolBarItemInternal& item = tab->items[i];
        if (item.command != command) continue;
        // The bubble points at the middle of the item, at the toolbar's lower edge: an item at x
        // 100 with width 60 gives 130. These are positions in the paint view, so they are
        // converted to screen coordinates before use.
        LPoint point(item.x + item.width / 2, pImpl->ToolBarHeight());
        window.ClientToScreen(pImpl->GetPaintView(), &point);
        window.BubbleTipShowAbsolute(text, point.x, point.y, 0, nullptr, false);
    }
}

// Finds the item in the current tab only and reports where the last layout put it. When it returns
// false, the four outputs are left untouched, so callers must test the result first.
bool LTabbedToolBar::GetTabbedToolBarControlBounds(int command, int& x, int& y, int& w, int& h) const
{
    if (!pImpl || !pImpl->pToolWindow) return false;
    LTabbedToolBarTabInternal* tab = pImpl->CurrentTab();
    if (!tab) return false;
    for (int i = 0; i < tab->itemCount; ++i) {
        const LToolBarItemInternal& item = tab->items[i];
        if (item.command != command) continue;
        int cx = 0, cy = 0, cw = 0, ch = 0;
        pImpl->pToolWindow->GetControlPixels(pImpl->controlId, cx, cy, cw, ch);
        x = item.x + int(pImpl->sizes.scale);
        y = cy + pImpl->sizes.tabRowHeight;
        w = item.width;
        h = pImpl->sizes.buttonAreaHeight;
        return true;
    }
    return false;
}

// Places the toolbar across the window at top and moves top down by its height, so the caller can
// put the next control directly below.
void LTabbedToolBar::TabbedToolBarLayout(int& top, int& width, int&)
{
    if (!pImpl || !pImpl->pToolWindow) return;
    // Sizes come first, because the height used below is derived from them and the window may have
    // moved to a screen with another scale.
    pImpl->UpdateToolBarSizes();
    const int height = pImpl->ToolBarHeight();
    pImpl->pToolWindow->MoveControlPixels(pImpl->controlId, 0, top, width, height);
    top += height;
    pImpl->Update();
}

bool LTabbedToolBar::TabbedToolBarToolTipGet(char*, int)
{
    // False tells EvMouseMove to use the tip text and shortcut stored in the item.
    return false;
}

// Reads the pointer that Init attached to the window's view. LeaveWindow sets it back to 0, so a
// window that its toolbar has left yields null and callers have to check.
LTabbedToolBar* LTabbedToolBar::GetFromWindow(LMacWindow& window)
{
    if (!window.hView) return nullptr;
    return reinterpret_cast<LTabbedToolBar*>(LAssociatedData::getData(window.hView, kTabbedToolbarKey));
}

void LTabbedToolBar::EvScaleFactorChange(LMacWindow& window)
{
    LTabbedToolBar* toolbar = GetFromWindow(window);
    if (!toolbar || !toolbar->pImpl) return;
    // The link bar's buttons are laid out in device pixels too, so they are recalculated along
    // with the toolbar's own sizes before the repaint.
    toolbar->pImpl->shareLinkBar.UpdateButtonsLayout();
    toolbar->pImpl->UpdateToolBarSizes();
    toolbar->pImpl->Update();
}

// --- Model ---

void (*LTabbedToolBarPrivate::pShowMenuRightAligned)(LMacWindow&, LPopupMenu&, const LPoint&) =
    [](LMacWindow& window, LPopupMenu& menu, const LPoint& point) { window.DisplayPopupMenuAtPointRightAlign(menu, point); };
// EvRButtonDown shows its menu through this static pointer, so assigning another function changes
// that for every toolbar in the process.
void (*LTabbedToolBarPrivate::pShowMenuAtPointer)(LMacWindow&, LPopupMenu&) =
    [](LMacWindow& window, LPopupMenu& menu) { window.DisplayPopupMenu(menu, false); };

LTabbedToolBarPrivate::LTabbedToolBarPrivate(LTabbedToolBar& facade) : owner(facade)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // With a recursive mutex, a thread that already holds the lock can take it again instead of
    // blocking on itself.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&timerMutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

LTabbedToolBarPrivate::~LTabbedToolBarPrivate()
{
    // The observer goes first so that no window notification can reach a half-destroyed object.
    // The mutex goes last because LeaveWindow still locks it.
    LNotificationCenter::RemoveObserver(this);
    LeaveWindow();
    pthread_mutex_destroy(&timerMutex);
}

// Cuts every tie to the window. It runs from WindowDestroyed and again from the destructor, so
// each step checks for, or resets, what it released. The window pointer is cleared last because
// the steps before it need it.
void LTabbedToolBarPrivate::LeaveWindow()
{
    pthread_mutex_lock(&timerMutex);
    // The timer's callback holds a plain pointer to this object, so the timer must be gone before
    // the object is.
    if (pResetTimer) LEventLoopTimerRemove(pResetTimer);
    pResetTimer = nullptr;
    pthread_mutex_unlock(&timerMutex);
    // The association is cleared only if it still names this toolbar. Another toolbar may have
    // been initialised on the same window since, and its entry has to survive.
    if (pToolWindow && pToolWindow->hView &&
        LAssociatedData::getData(pToolWindow->hView, kTabbedToolbarKey) == reinterpret_cast<intptr_t>(&owner))
        LAssociatedData::setData(0, pToolWindow->hView, kTabbedToolbarKey);
    if (pCapturedItem) ReleaseCapture();
    pCapturedItem = nullptr;
    DestroyPaintControl();
    pToolWindow = nullptr;
}

// The window goes before the toolbar: nothing may reach it afterwards.
void LTabbedToolBarPrivate::WindowDestroyed(const char*, void* object, void* data)
{
    LTabbedToolBarPrivate* self = static_cast<LTabbedToolBarPrivate*>(data);
    // The notification is not tied to one window, so the view is compared; the destruction of
    // other windows is ignored.
    if (!self->pToolWindow || object != self->pToolWindow->hView) return;
    LNotificationCenter::RemoveObserver(self);
    self->LeaveWindow();
}

// Counts entries up to the first without a name, which Init places after the last tab. With three
// tabs from the caller the array holds five entries and the result is 4: "File", the three tabs,
// and not the end mark. The size test covers an array that Init has not filled yet.
int LTabbedToolBarPrivate::TabCount() const
{
    int n = 0;
    while (uint64_t(n) < tabs.size && tabs[n].hasName) ++n;
    return n;
}

// Accepts any index, also negative or past the end, so callers can pass unchecked values.
bool LTabbedToolBarPrivate::IsTabSelectable(int index) const
{
    return index > 0 && index < TabCount() && !tabs[index].notSelectable;
}

// Gives null as long as no selectable tab is current, for instance before Init, so every caller
// has to test the result.
LTabbedToolBarTabInternal* LTabbedToolBarPrivate::CurrentTab()
{
    return IsTabSelectable(currentTab) ? &tabs[currentTab] : nullptr;
}

// On entry, tab says where the search begins; on success, tab and item receive the place found.
// The value of item on entry is ignored, since each tab is searched from its first item. When
// nothing is found both keep their old values.
bool LTabbedToolBarPrivate::GetCommandIndex(int command, int& tab, int& item) const
{
    for (int t = tab < 0 ? 0 : tab; t < TabCount(); ++t) {
        const LTabbedToolBarTabInternal& entry = tabs[t];
        for (int i = 0; i < entry.itemCount; ++i)
            if (entry.items[i].command == command) {
                tab = t;
                item = i;
                return true;
            }
    }
    return false;
}

// The one place the window's services learn of the toolbar and its bar.
static void LTabbedToolBarInstallServices()
{
    // Each hook is filled only when empty, so later toolbars change nothing and a handler
    // installed by someone else is kept.
    if (!gLMacWindowServices.scaleFactorChanged)
        gLMacWindowServices.scaleFactorChanged = [](LMacWindow& window) { LTabbedToolBar::EvScaleFactorChange(window); };
    if (!gLMainWindowServices.shareLinkBarCommand)
        gLMainWindowServices.shareLinkBarCommand = [](LMainWindow& window, int id, int) {
            return LToolBarShareLinkBarOrButton::HandleCommand(window, id);
        };
}

void LTabbedToolBarPrivate::Init(LWindow& window, const LTabbedToolBarTab* callerTabs, const LKeyToCommandMap* keys,
                                 unsigned long keyCount, int id)
{
    LTabbedToolBarInstallServices();
    // Init may run again for the same object. Removing the observer first prevents it from being
    // registered twice.
    LNotificationCenter::RemoveObserver(this);
    pToolWindow = &window;
    controlId = id;
    LNotificationCenter::AddObserver(kLMacWindowDestroyNotification, &LTabbedToolBarPrivate::WindowDestroyed, this);
    (void)LTabbedToolBarLoadPicture(helpImage, kTabbedToolBarHelpImage);

    // The caller's table ends with an entry whose name is null; a null table counts as having no
    // tabs.
    int n = 0;
    while (callerTabs && callerTabs[n].name) ++n;
    // Two more than the caller's tabs: "File" at index 0 and the unnamed end mark that TabCount
    // looks for.
    tabs.SetSize(uint64_t(n) + 2);
    LTabbedToolBarTabInternal& file = tabs[0];
    file.command = 0;
    LCopyUTF8Cut(file.name, sizeof file.name, "File");
    file.hasName = true;
    // "File" takes up index 0 but is neither drawn nor chosen, so the caller's first tab has index
    // 1.
    file.notSelectable = true;
    file.itemCount = 0;
    const bool dark = window.IsDarkThemeOn();
    // Colour channels are 16 bits wide with the 8-bit value in the upper byte, hence the shifts.
    // This is the outline of a hovered button, picked for the theme in force at Init.
    const LGuiColor frame = dark ? LDarkGrey(160) : LGuiColor(114 << 8, 122 << 8, 125 << 8);
    for (int t = 0; t < n; ++t) {
        const LTabbedToolBarTab& from = callerTabs[t];
        LTabbedToolBarTabInternal& tab = tabs[uint64_t(t) + 1];
        tab.command = from.command;
        LCopyUTF8Cut(tab.name, sizeof tab.name, from.name);
        tab.hasName = true;
        // A null item list or a negative count gives a tab with only the three built-in items.
        const int count = from.items && from.count > 0 ? from.count : 0;
        tab.items.SetSize(uint64_t(count) + 3);
        // Three items are added after the caller's: the related programs button, a spacer and the
        // overflow chevron. A tab with 5 records therefore has 8 items, the chevron at index 7.
        tab.itemCount = count + 3;
        for (int i = 0; i < count; ++i) {
            const LToolBar::ToolBarItem& record = from.items[i];
            // The sign of the picture number is dropped, so -205 and 205 name the same picture.
            tab.items[i].SetValues(record.command, int16_t(std::abs(int(record.image))), record.text, record.tip,
                                   LToolBarItemInternal::TypeMaskGetFromItem(record), false, false);
        }
        tab.items[count].SetValues(kCmdTabbedToolBarRelatedPrograms, kTabbedToolBarRelatedImage, "QNV Suite",
                                   "Browse the other products that QNV produces", TypeMaskButton, false, false);
        tab.items[count + 1].SetValues(0, 0, nullptr, nullptr, TypeMaskSpacer, false, false);
        // The chevron has to stay the last item, because LayoutToolbar finds it by position. It
        // starts hidden and appears only when the buttons do not fit.
        tab.items[count + 2].SetValues(0, 0, nullptr, "Show the hidden options", TypeMaskButton, true, true);
        for (int i = 0; i < tab.itemCount; ++i) tab.items[i].framePen.colour = frame;
    }
    tabs[uint64_t(n) + 1].hasName = false;

    // The control starts with no size; TabbedToolBarLayout gives it its real place.
    LMacWindowAddPaintControl(window, id, 0, 0, 0, 0, LPaintControlFlags());
    LPaintControl::Init(window, id);
    // Prepaint draws nothing until this is set, so a paint that arrives early cannot use tabs that
    // are still being built.
    bInitialised = true;
    UpdateToolBarSizes();
    if (window.hView) LAssociatedData::setData(reinterpret_cast<intptr_t>(&owner), window.hView, kTabbedToolbarKey);
    shareLinkBar.Init(*this);
    // Shortcuts are stored in the items, so this can only happen once the tabs are filled.
    if (keys) InitShortCutKeys(keys, keyCount);
}

// Attaches each key and its readable name to the items with that command, for use in tips and the
// overflow menu. Keys whose command has no item are passed over. The tabs must already exist.
void LTabbedToolBarPrivate::InitShortCutKeys(const LKeyToCommandMap* keys, unsigned long count)
{
    if (!keys) return;
    // Backwards, so that the first entry for a command is the one that stays.
    for (unsigned long k = count; k-- > 0;) {
        LStringLongTemplate<char> description;
        keys[k].key.GetDescription(description);
        LTabbedToolBarEachFirstMatch(*this, keys[k].command, [&](int, LToolBarItemInternal& item) {
            item.shortcut = keys[k].key;
            LCopyUTF8Cut(item.shortcutDescription, sizeof item.shortcutDescription, description.GetBuffer());
            return true;
        });
    }
}

// Makes the tab current and sends its command. Choosing the tab that is already current only
// repaints, so clicking it repeatedly does not repeat the command.
void LTabbedToolBarPrivate::TabToolBarUpdate(int index)
{
    if (index < 0 || index >= TabCount()) return;
    if (pToolWindow && index != currentTab) {
        // Set before the command goes out, so that a handler asking for the current tab gets the
        // new one.
        currentTab = index;
        pToolWindow->SendCommand(tabs[index].command);
    }
    Update();
}

// Changes the flag in each tab that has the command. The full repaint at the end is needed because
// the other buttons move to close or open the gap, and because dividers may appear or vanish with
// it.
void LTabbedToolBarPrivate::HideToolBarItem(int command, bool hide)
{
    LTabbedToolBarEachFirstMatch(*this, command, [&](int tab, LToolBarItemInternal& item) {
        if (item.hidden != hide) {
            item.hidden = hide;
            if (tab == currentTab) UpdateItem(item);
        }
        return true;
    });
    Update();
}

void LTabbedToolBarPrivate::ShareLinkBarHide()
{
    // The choice is kept apart from whether the bar is visible. Prepaint may hide the bar for lack
    // of room, and brings it back only while this flag is true, so a bar hidden on request stays
    // hidden.
    bShareLinkBarChoice = false;
    shareLinkBar.SetShown(false);
}

void LTabbedToolBarPrivate::ShareLinkBarShow()
{
    bShareLinkBarChoice = true;
    shareLinkBar.SetShown(true);
}

void LTabbedToolBarPrivate::UpdateItem(const LToolBarItemInternal& item)
{
    // An item that has not been laid out yet has no size and therefore nothing to repaint.
    if (item.width > 0 && item.height > 0) Update(item.x, item.y, item.width, item.height);
}

// --- Sizes and colours ---

void LTabbedToolBarPrivate::UpdateToolBarSizes()
{
    // Without a window the sizes are worked out for scale 1.
    UpdateToolBarSizesForScale(pToolWindow ? LMacWindow::GetBackingScaleFactor(pToolWindow->hView) : 1);
}

// Derives all sizes in device pixels. At scale 1.5 the tab row is 39 high, a tab 36, the least tab
// width 111 and the gap 6; the button area is int(48 + 39 + 1) = 88.
void LTabbedToolBarPrivate::UpdateToolBarSizesForScale(double s)
{
    // Compared before the old scale is overwritten. The fonts are recreated only when the scale
    // differs or none exists yet, since this runs at every layout.
    const bool rescaled = s != sizes.scale || tabFont.font == nullptr;
    sizes.scale = s;
    sizes.tabRowHeight = int(26 * s);
    sizes.tabTopMargin = int(2 * s);
    sizes.tabHeight = sizes.tabRowHeight - int(2 * s);
    sizes.minimumTabWidth = int(74 * s);
    sizes.tabGap = int(4 * s);
    sizes.buttonAreaHeight = int(32 * s + sizes.tabRowHeight + 1);
    sizes.iconSize = int(32 * s);
    // The captions follow the window's pixels too.
    if (rescaled) {
        tabFont.CocoaFontCreate(nullptr, float(kLGuiSystemFontSize * s), false, false, 0);
        buttonFont.CocoaFontCreate(nullptr, float(0.9 * kLGuiSystemFontSize * s), false, false, 0);
    }
}

bool LTabbedToolBarPrivate::IsDark() const
{
    return pToolWindow && pToolWindow->IsDarkThemeOn();
}

static LGuiColor LTBRgb(int r, int g, int b)
{
    // Moves 8-bit values into the upper byte of the 16-bit channels: 211 becomes 54016.
    return LGuiColor(uint16_t(r << 8), uint16_t(g << 8), uint16_t(b << 8));
}

// Prepaint asks for this set at every paint, so a change of theme takes effect with the next one.
// The hover colours of the tabs are the same in both themes.
static LTabbedToolBarColours LTabbedToolBarColoursFor(bool dark)
{
    LTabbedToolBarColours c;
    c.tabRowBackground = dark ? LDarkGrey(48) : LTBRgb(211, 213, 215);
    c.tabRowLine = dark ? LDarkGrey(92) : LTBRgb(114, 122, 125);
    c.separator = dark ? LDarkGrey(160) : LTBRgb(114, 122, 125);
    c.currentOutline = dark ? LDarkGrey(92) : LTBRgb(114, 122, 125);
    c.currentFill = dark ? LDarkGrey(75) : LDarkGrey(255);
    c.hotOutline = LTBRgb(0, 137, 255);
    c.hotFill = LTBRgb(85, 170, 255);
    c.tabCaption = dark ? LDarkGrey(255) : LDarkGrey(0);
    c.areaTop = dark ? LDarkGrey(75) : LDarkGrey(255);
    c.areaBottom = dark ? LDarkGrey(48) : LTBRgb(238, 233, 229);
    c.areaLine = LDarkGrey(0);
    c.greyedCaption = dark ? LDarkGrey(160) : LDarkGrey(128);
    return c;
}

// The colour of a named colour of the view's theme, in device RGB; black when it has none.
static LGuiColor LTabbedToolBarThemeColour(GtkWidget* view, const char* name)
{
    GdkRGBA rgba = {0, 0, 0, 1};
    GtkStyleContext* style = view ? gtk_widget_get_style_context(view) : nullptr;
    if (!style || !gtk_style_context_lookup_color(style, name, &rgba)) return LGuiColor();
    // Clamps to 0..1, rounds to 8 bits and moves the result to the upper byte: 0.5 becomes
    // int(128.0) = 128, stored as 32768.
    auto channel = [](double v) { return uint16_t(int(v <= 0 ? 0 : v >= 1 ? 255 : v * 255 + 0.5) << 8); };
    return LGuiColor(channel(rgba.red), channel(rgba.green), channel(rgba.blue));
}

void LTabbedToolBarPrivate::SystemColours(LGuiColor& controlText, LGuiColor& controlBackground) const
{
    GtkWidget* view = GetPaintView();
    controlText = LTabbedToolBarThemeColour(view, "theme_text_color");
    controlBackground = LTabbedToolBarThemeColour(view, "theme_base_color");
}

// --- Drawing helpers (device pixels) ---

static void LTBSource(cairo_t* cr, const LGuiColor& c)
{
    cairo_set_source_rgb(cr, LGuiColorComponent(c.red), LGuiColorComponent(c.green), LGuiColorComponent(c.blue));
}

static void LTBFill(cairo_t* cr, const LGuiColor& c, int x, int y, int w, int h)
{
    // Cairo accepts a negative width and would fill to the other side of x, so empty and negative
    // boxes are dropped here. Callers can then pass computed sizes without checking them.
    if (w <= 0 || h <= 0) return;
    LTBSource(cr, c);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

// A one-pixel line through pixel centres from (x1, y1) to (x2, y2), both ends included.
static void LTBLine(cairo_t* cr, const LGuiColor& c, int x1, int y1, int x2, int y2)
{
    LTBSource(cr, c);
    cairo_set_line_width(cr, 1);
    // A stroke one pixel wide is centred on its path. At x 10.5 it covers exactly pixel 10; at 10
    // it would spread over half of two pixels and look blurred.
    cairo_move_to(cr, x1 + 0.5, y1 + 0.5);
    cairo_line_to(cr, x2 + 0.5, y2 + 0.5);
    cairo_stroke(cr);
}

// Joins the points with one-pixel lines and, if close is set, returns to the first. The first
// point is read without a test, so count must be at least 1.
static void LTBPolyline(cairo_t* cr, const LGuiColor& c, const LPoint* points, int count, bool close)
{
    LTBSource(cr, c);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, points[0].x + 0.5, points[0].y + 0.5);
    for (int i = 1; i < count; ++i) cairo_line_to(cr, points[i].x + 0.5, points[i].y + 0.5);
    if (close) cairo_close_path(cr);
    cairo_stroke(cr);
}

static LGuiColorAlpha LTBAlpha(const LGuiColor& c)
{
    return LGuiColorAlpha(c.red, c.green, c.blue);
}

// A vertical gradient over left, top, right, bottom.
static void LTBGradient(LPaintContext& ctx, const LGuiColor& from, const LGuiColor& to, int l, int t, int r, int b)
{
    if (r <= l || b <= t) return;
    // Callers pass edges, while the surface expects width and height.
    LPaintSurface::_FillRectGradient(ctx, LTBAlpha(from), LTBAlpha(to), true, l, t, r - l, b - t);
}

// Darkens a colour, working on the 8-bit value: 255 * 0.68 = 173.4 gives 173. The factor must not
// push a channel above 255, because the shifted result would no longer fit in 16 bits.
static LGuiColor LTBScaled(const LGuiColor& c, double f)
{
    auto ch = [f](uint16_t v) { return uint16_t(int((v >> 8) * f) << 8); };
    return LGuiColor(ch(c.red), ch(c.green), ch(c.blue));
}

// --- Layout and painting ---

int LTabbedToolBarPrivate::HelpSize() const
{
    return MapCharacterUnitsToPixelsY(16.0f / 17.0f);
}

int LTabbedToolBarPrivate::HelpGap() const
{
    return MapCharacterUnitsToPixelsX(0.5f);
}

// Places the square help picture at the right end of the tab row, centred in height. With width
// 800, side 16, gap 4 and a row of 26, x is 780 and y is 5. Painting and hit testing both use
// this, so they cannot drift apart.
void LTabbedToolBarPrivate::HelpRect(int& x, int& y, int& side) const
{
    side = HelpSize();
    x = GetWidth() - side - HelpGap();
    y = (sizes.tabRowHeight - side) / 2;
}

bool LTabbedToolBarPrivate::HelpContains(int x, int y) const
{
    int hx = 0, hy = 0, side = 0;
    HelpRect(hx, hy, side);
    return x >= hx && x < hx + side && y >= hy && y < hy + side;
}

float LTabbedToolBarPrivate::CaptionWidth(LPaintContext& ctx, const char* text, const LGuiFont& font) const
{
    if (!text || !*text) return 0;
    // Measuring leaves this font set in the context, so drawing code has to set its own font again
    // afterwards.
    ctx.font = font;
    float w = 0, h = 0;
    LPaintSurface::MeasureText(ctx, w, h, text, LBoundingBox2T<float>(0, 0, 0, 0),
                               LDrawTextFormat(LAlignmentXLeft, LAlignmentYTop));
    // The counter is bookkeeping and does not affect the result, which is why it may change in a
    // const method.
    const_cast<LTabbedToolBarPrivate*>(this)->measureCalls++;
    return w;
}

// Caption plus 8 scaled pixels, at least the minimum width, plus padding on both sides, less what
// FitTabs took away. At scale 1 a caption of 50.2 gives 51 + 8 = 59 and is raised to 74, while one
// of 90 gives 98, each before padding.
int LTabbedToolBarPrivate::TabWidth(LPaintContext& ctx, const LTabbedToolBarTabInternal& tab)
{
    const int natural = int(std::ceil(CaptionWidth(ctx, tab.name, tabFont))) + int(8 * sizes.scale);
    const int w = natural > sizes.minimumTabWidth ? natural : sizes.minimumTabWidth;
    return w + 2 * MapCharacterUnitsToPixelsX(0.4f) - tab.shrink;
}

int LTabbedToolBarPrivate::TabsWidth(LPaintContext& ctx)
{
    int total = 0;
    // Gaps are counted only between tabs, so the last selectable one has to be known beforehand.
    int last = -1;
    for (int t = 0; t < TabCount(); ++t)
        if (IsTabSelectable(t)) last = t;
    for (int t = 0; t < TabCount(); ++t) {
        if (!IsTabSelectable(t)) continue;
        total += TabWidth(ctx, tabs[t]);
        if (t != last) total += sizes.tabGap;
    }
    return total;
}

// Narrows tabs, starting from the right, until the row fits beside the help picture. With 30
// pixels too many and 20 to spare in the last tab, that tab gives 20 and the one before it up to
// 10. It adds to shrink, so Prepaint must set shrink to 0 first.
void LTabbedToolBarPrivate::FitTabs(LPaintContext& ctx)
{
    const int available = GetWidth() - (HelpSize() + 2 * HelpGap());
    int excess = TabsWidth(ctx) - available;
    // The last tab gives first, never below its caption plus 8 pixels.
    for (int t = TabCount() - 1; t > 0 && excess > 0; --t) {
        if (!IsTabSelectable(t)) continue;
        LTabbedToolBarTabInternal& tab = tabs[t];
        const int spare = TabWidth(ctx, tab) - int(std::ceil(CaptionWidth(ctx, tab.name, tabFont))) - 8;
        // The caption already fills this tab, so the next one to the left has to give instead.
        if (spare <= 0) continue;
        const int give = spare < excess ? spare : excess;
        tab.shrink += give;
        excess -= give;
    }
}

void LTabbedToolBarPrivate::DrawTab(LPaintContext& ctx, LTabbedToolBarTabInternal& tab, int index, int& nextX)
{
    // Position and width are stored for the mouse handlers, which test against what was last
    // painted. nextX then moves on for the following tab.
    tab.x = nextX;
    tab.width = TabWidth(ctx, tab);
    nextX = tab.x + tab.width + sizes.tabGap;
    const int si = int(sizes.scale);
    const int b = sizes.tabRowHeight - sizes.tabHeight;
    const int p = MapCharacterUnitsToPixelsX(0.4f);
    const int x = tab.x, w = tab.width;
    const bool current = index == currentTab;
    const bool hot = !current && index == hotTab;
    if (current || hot) {
        // The fill reaches past the bottom of the tab row and covers the line Prepaint drew there.
        // This joins the current tab to the button area.
        LTBFill(ctx.cg, current ? colours.currentFill : colours.hotFill, x + si, b + si, w - si, sizes.tabHeight);
        const LPoint outline[4] = {LPoint(x, sizes.tabHeight), LPoint(x, b), LPoint(x + w, b),
                                   LPoint(x + w, sizes.tabHeight + si)};
        // The outline is left open at the bottom for the same reason.
        LTBPolyline(ctx.cg, current ? colours.currentOutline : colours.hotOutline, outline, 4, false);
    }
    ctx.font = tabFont;
    ctx.textColour = LTBAlpha(colours.tabCaption);
    LPaintSurface::DrawText(ctx, tab.name, x + p, b + p, w - 2 * p, sizes.tabHeight - 2 * p, LAlignmentXCentre,
                            LAlignmentYMiddle, LTextWrappingNone, LTextTrimmingWord);
}

// Sets an item's size and place and moves the running edge x past it. From the left, x is the next
// free left edge; from the right, it is the right edge still available, so 799 with a width of 60
// puts the item at 739 and leaves x there. Hidden items take no room and keep their old values.
void LTabbedToolBarPrivate::MeasureToolbarButton(LPaintContext& ctx, LToolBarItemInternal& item, bool fromRight,
                                                 int& x)
{
    if (item.hidden) return;
    item.y = sizes.tabRowHeight;
    item.height = sizes.buttonAreaHeight;
    int w = 0;
    if (item.IsSeparatorOrSpacer()) {
        w = int(10 * sizes.scale);
    } else if (item.chevron) {
        w = int(22 * sizes.scale);
        // The chevron is placed from the right whichever way the caller is working.
        fromRight = true;
    } else {
        const int caption = int(std::ceil(CaptionWidth(ctx, item.text, buttonFont))) + MapCharacterUnitsToPixelsX(2);
        // A short caption still gets a button wide enough for the 32-pixel picture and some
        // margin.
        const int least = MapCharacterUnitsToPixelsX(4) + int(32 * sizes.scale);
        w = caption > least ? caption : least;
        if (item.HasArrow()) w += MapCharacterUnitsToPixelsX(1.875f);
    }
    item.width = w;
    if (fromRight) {
        x -= w;
        item.x = x;
    } else {
        item.x = x;
        x += w;
    }
}

// Decides which dividers show, then places the items up to the first spacer from the left and the
// rest from the right. If the two groups meet, the chevron is shown and the right group is placed
// again beside it. Which left-hand items are then dropped is decided in DrawToolbar.
void LTabbedToolBarPrivate::LayoutToolbar(LPaintContext& ctx, LTabbedToolBarTabInternal& tab)
{
    const int n = tab.itemCount;
    if (n <= 0) return;
    LToolBarItemInternal& chevronItem = tab.items[n - 1];
    chevronItem.hidden = true;

    // Dividers with nothing to divide are hidden.
    bool seenButton = false;
    int leftmostDivider = -1;
    for (int i = n - 1; i >= 0; --i) {
        LToolBarItemInternal& item = tab.items[i];
        if (item.IsSeparatorOrSpacer()) {
            // Going from right to left, a divider shows only if a visible button lies between it
            // and the next shown divider. For A | | B the right separator stays and the left one
            // is hidden. Showing it again matters, since an earlier layout may have hidden it
            // while its buttons were hidden. Spacers are never hidden.
            if (seenButton) {
                item.hidden = false;
                seenButton = false;
                leftmostDivider = i;
            } else if (item.typeMask & TypeMaskSeparator) {
                item.hidden = true;
            }
        } else if (!item.hidden) {
            seenButton = true;
        }
    }
    // The walk above checks only what follows a divider. A separator with no visible button before
    // it, as in | A, is caught here.
    if (leftmostDivider >= 0 && (tab.items[leftmostDivider].typeMask & TypeMaskSeparator)) {
        bool buttonBefore = false;
        for (int i = 0; i < leftmostDivider && !buttonBefore; ++i)
            buttonBefore = !tab.items[i].hidden && !tab.items[i].IsSeparatorOrSpacer();
        if (!buttonBefore) tab.items[leftmostDivider].hidden = true;
    }

    int spacer = -1;
    for (int i = 0; i < n && spacer < 0; ++i)
        if (tab.items[i].typeMask & TypeMaskSpacer) spacer = i;
    int x = 0;
    // The spacer belongs to the left group, so its x marks where the buttons on the left end.
    // Without a spacer this loop does nothing and every item is placed from the right.
    for (int i = 0; i <= spacer; ++i) MeasureToolbarButton(ctx, tab.items[i], false, x);
    x = GetWidth() - 1;
    for (int i = n - 1; i > spacer; --i) MeasureToolbarButton(ctx, tab.items[i], true, x);
    // The chevron's place, just left of the right-hand group.
    chevronItem.hidden = false;
    MeasureToolbarButton(ctx, chevronItem, true, x);
    chevronItem.hidden = true;
    if (spacer < 0) return;

    // Falls back to the chevron, measured just above, when every other item on the right is
    // hidden.
    int firstRight = n - 1;
    for (int i = spacer + 1; i < n; ++i)
        if (!tab.items[i].hidden) {
            firstRight = i;
            break;
        }
    // At width 400 and scale 1, a right-hand button 90 wide starts at 309. If the left group ends
    // at 320 it does not fit: the chevron takes 377 to 399 and the button moves to 287, which
    // becomes the limit for the left group.
    if (tab.items[spacer].x >= tab.items[firstRight].x) {
        chevronItem.hidden = false;
        x = GetWidth() - 1;
        for (int i = n - 1; i > spacer; --i) MeasureToolbarButton(ctx, tab.items[i], true, x);
    }
}

void LTabbedToolBarPrivate::DrawToolbar(LPaintContext& ctx, LTabbedToolBarTabInternal& tab)
{
    const int top = sizes.tabRowHeight, h = sizes.buttonAreaHeight;
    LTBGradient(ctx, colours.areaTop, colours.areaBottom, 0, top, GetWidth(), top + h);
    LTBFill(ctx.cg, colours.areaLine, 0, top + h - 1, GetWidth(), 1);
    ctx.font = buttonFont;
    const int n = tab.itemCount;
    // Cleared before each paint and set by DrawButton. The mouse code ignores items that are not
    // drawn, and BuildChevronMenu lists exactly those that are neither drawn nor hidden.
    for (int i = 0; i < n; ++i) tab.items[i].drawn = false;
    LayoutToolbar(ctx, tab);

    int spacer = -1;
    for (int i = 0; i < n && spacer < 0; ++i)
        if (tab.items[i].typeMask & TypeMaskSpacer) spacer = i;
    // The left edge of the first visible item right of the spacer; items of the left group have to
    // end before it.
    int limit = GetWidth();
    for (int i = spacer + 1; i < n; ++i)
        if (tab.items[i].chevron || !tab.items[i].hidden) {
            limit = tab.items[i].x;
            break;
        }
    for (int i = n - 1; i >= 0; --i) {
        LToolBarItemInternal& item = tab.items[i];
        if (i <= spacer && item.x + item.width >= limit) {
            // Overflowed: it is offered by the chevron menu instead.
            item.hot = item.pressed = item.menuOpen = item.tipShown = false;
            continue;
        }
        DrawButton(ctx, item);
    }
}

// Loads the picture when the item is first drawn instead of at Init. False means the item is shown
// with its caption alone.
bool LTabbedToolBarPrivate::LoadItemImage(LToolBarItemInternal& item)
{
    if (item.imageId == 0) return false;
    if (!item.image.source.IsEmpty()) return true;
    // A failed load is remembered, so a missing resource is not looked up again at every paint.
    if (item.imageTried) return false;
    item.imageTried = true;
    return LTabbedToolBarLoadPicture(item.image, item.imageId);
}

// The downward triangle of a drop-down arrow: rows of step pixels from (x0, y0), length long.
static void LTBArrow(cairo_t* cr, const LGuiColor& colour, int x0, int y0, int length, int step)
{
    // Each row starts r further right and is 2 * r shorter. For length 7 and step 1, r runs from 0
    // to 3 and the rows are 8, 6, 4 and 2 pixels wide.
    for (int r = 0; x0 + r <= x0 + length - r; r += step) LTBFill(cr, colour, x0 + r, y0 + r, length - 2 * r + 1, step);
}

void LTabbedToolBarPrivate::DrawButton(LPaintContext& ctx, LToolBarItemInternal& item)
{
    // Returns before drawn is set, so hidden items and spacers never react to the mouse.
    // Separators, which are painted below, also leave it unset.
    if (item.hidden || (item.typeMask & TypeMaskSpacer)) return;
    cairo_t* cr = ctx.cg;
    const double s = sizes.scale;
    const int si = int(s);
    const int x = item.x, y = item.y, R = x + item.width, B = y + item.height;
    if (item.typeMask & TypeMaskSeparator) {
        LTBLine(cr, colours.separator, x + item.width / 2, y + int(4 * s), x + item.width / 2, B - int(4 * s));
        return;
    }
    const bool dark = IsDark();
    LGuiColor controlText, controlBackground;
    SystemColours(controlText, controlBackground);
    const LGuiColor hi = dark ? LDarkGrey(75) : LDarkGrey(255);
    const LGuiColor lo = dark ? LDarkGrey(51) : LTBScaled(controlBackground, 0.68);
    // A rectangle with cut corners; the hover, pressed and open-menu looks all share it.
    const LPoint outline[8] = {LPoint(x + 3, y + 3), LPoint(R - 3, y + 3), LPoint(R - 1, y + 5), LPoint(R - 1, B - 6),
                               LPoint(R - 3, B - 4), LPoint(x + 3, B - 4), LPoint(x + 1, B - 6), LPoint(x + 1, y + 5)};
    // Paints the body gradient first and then, over it, a dark band of three pixels at the top and
    // a one-pixel column at the left, which make the button look sunken. The left edge is a
    // parameter, so that the arrow part of a split button can be sunken alone.
    auto pressedFills = [&](const LGuiColor& top, int l) {
        LTBGradient(ctx, top, lo, l, y + 4, R - 1, B - 4);
        LTBGradient(ctx, lo, top, l, y + 4, R - 1, y + 7);
        LTBFill(cr, lo, l, y + 4, 1, B - 4 - (y + 4));
    };
    auto pressedLook = [&] {
        pressedFills(hi, x + 2);
        LTBPolyline(cr, LDarkGrey(0), outline, 8, true);
    };
    auto hotLook = [&] {
        LTBGradient(ctx, hi, dark ? LDarkGrey(57) : LTBScaled(controlBackground, 0.77), x + 2, y + 4, R - 1, B - 4);
        LTBPolyline(cr, item.framePen.colour, outline, 8, true);
    };

    if (item.chevron) {
        if (item.pressed)
            pressedLook();
        else if (item.hot)
            hotLook();
        const int cx = x + item.width / 2, cy = y + item.height / 2;
        const int a = MapCharacterUnitsToPixelsX(0.4f), b = MapCharacterUnitsToPixelsX(0.5f);
        const LGuiColor shades[3] = {LDarkGrey(255), LDarkGrey(0), LTBRgb(96, 96, 128)};
        // Draws two angles pointing right, b pixels apart, once per shade. Each pass puts the tip
        // and the arms one pixel further out, so the shades lie side by side.
        for (int k = 0; k < 3; ++k)
            for (int offset : {0, b}) {
                const LPoint angle[3] = {LPoint(cx - a + offset, cy - (a + k)), LPoint(cx + offset + k, cy),
                                         LPoint(cx - a + offset, cy + (a + k))};
                LTBPolyline(cr, shades[k], angle, 3, false);
            }
        item.drawn = true;
        return;
    }

    const bool hasImage = LoadItemImage(item);
    // With neither picture nor caption there is nothing to click, so drawn stays false.
    if (!hasImage && !item.text[0]) return;
    item.drawn = true;
    const int i = int(32 * s);
    sizes.iconSize = i;
    const int iconTop = y + int(8 * s);
    const int arrow = item.HasArrow() ? MapCharacterUnitsToPixelsX(1.875f) : 0;
    // The picture is centred in the space left of the arrow. For a width of 100, an arrow of 16
    // and a picture of 32 it starts at x + 42 - 16 = x + 26.
    const int iconLeft = x + (item.width - arrow) / 2 - i / 2;
    ctx.font = buttonFont;
    float cw = 0, ch = 0;
    if (item.text[0]) {
        // The caption may wrap within the item's width, so its height has to be measured before
        // its top can be placed upwards from the bottom edge.
        LPaintSurface::MeasureText(ctx, cw, ch, item.text, LBoundingBox2T<float>(0, 0, float(item.width), 3.4e38f),
                                   LDrawTextFormat(LAlignmentXCentre, LAlignmentYTop, LTextWrappingWrap));
        ++measureCalls;
    }
    const int captionHeight = int(std::ceil(ch));
    const int captionTop = B - (captionHeight + MapCharacterUnitsToPixelsY(0.25f));
    // A checked item looks pressed even when no button is held down.
    const bool down = item.pressed || item.checked;
    const LGuiColor arrowColour = dark ? LDarkGrey(205) : item.greyed ? colours.separator : LDarkGrey(0);
    auto drawArrow = [&](bool shifted) {
        const int L = int(7 * s);
        const int y0 = y + (item.height - (L + si) / 2) / 2;
        // The arrow of a split button sits at the right edge and never moves. That of a whole
        // drop-down stands beside the picture and shifts with it while pressed.
        if (item.typeMask & TypeMaskDropDown) {
            LTBArrow(cr, arrowColour, R - 1 - MapCharacterUnitsToPixelsX(1.375f), y0, L, 1);
        } else if (item.typeMask & TypeMaskDropDownWhole) {
            const int shift = shifted ? si : 0;
            LTBArrow(cr, arrowColour, x + item.width / 2 + int(19 * s) + shift, y0 + shift, L, si);
        }
    };
    auto drawImage = [&](const LGuiCocoaImage& picture, int left, int imageTop) {
        if (hasImage) picture.Draw(cr, LGuiImageRect{double(left), double(imageTop), double(i), double(i)}, {}, 1.0);
    };

    // A greyed item gets its disabled picture and arrow only; hover, pressed and checked looks are
    // skipped.
    if (item.greyed) {
        drawImage(item.image.disabled, iconLeft, iconTop);
        drawArrow(false);
    } else {
        if ((item.typeMask & TypeMaskDropDownWhole) && item.pressed) {
            const int l = iconLeft - int(4 * s), t = iconTop - int(4 * s);
            LTBGradient(ctx, LDarkGrey(160), LDarkGrey(210), l, t, l + i + int(16 * s), t + i + int(6 * s));
            LPaintSurface::DrawFrameAA(ctx, LGuiColorRef(130 << 8, 130 << 8, 130 << 8), float(l), float(t),
                                       float(i + int(16 * s)), float(i + int(6 * s)), 1.0f);
        }
        if (down) {
            pressedLook();
            drawImage(item.image.normal, iconLeft + si, iconTop + si);
        } else {
            if (item.hot) {
                hotLook();
            } else if (item.menuOpen) {
                hotLook();
                const int xd = R - 1 - MapCharacterUnitsToPixelsX(1.375f) - MapCharacterUnitsToPixelsX(0.5f);
                LTBLine(cr, item.framePen.colour, xd, y + 3, xd, B - 5);
                pressedFills(dark ? LDarkGrey(100) : LDarkGrey(255), xd + 1);
            }
            drawImage(item.image.normal, iconLeft, iconTop);
        }
        drawArrow(item.pressed);
    }
    if (item.text[0]) {
        ctx.textColour = LTBAlpha(item.greyed ? colours.greyedCaption : dark ? LDarkGrey(255) : controlText);
        // Beside a split arrow the caption is centred in the remaining space, in line with the
        // picture. Other items use their full width.
        const int boxWidth = (item.typeMask & TypeMaskDropDown) ? item.width - arrow : item.width;
        LPaintSurface::DrawText(ctx, item.text, down ? x + 1 : x, captionTop, boxWidth, captionHeight + 1,
                                LAlignmentXCentre, LAlignmentYTop, LTextWrappingWrap, LTextTrimmingNone);
    }
}

// Paints the whole toolbar from back to front: row background, help picture, row line, tabs,
// buttons, link bar. On the way it stores the positions that the mouse handlers use, so it is also
// the layout pass.
void LTabbedToolBarPrivate::Prepaint(LPaintContext& ctx)
{
    if (!ctx.cg || !bInitialised) return;
    cairo_t* cr = ctx.cg;
    cairo_save(cr);
    // cairo_save does not cover the context's own font, which therefore has to be saved and put
    // back separately.
    const LGuiFont savedFont = ctx.font;
    colours = LTabbedToolBarColoursFor(IsDark());
    const int W = GetWidth();
    LTBFill(cr, colours.tabRowBackground, 0, 0, W, sizes.tabRowHeight);

    int hx = 0, hy = 0, c = 0;
    HelpRect(hx, hy, c);
    const int g = HelpGap();
    shareLinkBar.right = W - c - 3 * g;
    shareLinkBar.top = hy;
    // The room for the link bar is judged by the tabs' natural widths, so what an earlier paint
    // took from them has to be undone first.
    for (int t = 0; t < TabCount(); ++t) tabs[t].shrink = 0;

    // The bar gives way to the tabs, and comes back once they leave it room again.
    tabsWidth = TabsWidth(ctx);
    // With tabs 300 wide and a gap of 4, the bar shows while its left edge is at 304 or more.
    // Showing and hiding use the same limit, so the result does not depend on the order of window
    // sizes.
    const int barLeft = shareLinkBar.right - shareLinkBar.width;
    if (shareLinkBar.bShown && barLeft < tabsWidth + sizes.tabGap)
        shareLinkBar.SetShownQuiet(false);
    else if (!shareLinkBar.bShown && bShareLinkBarChoice && barLeft >= tabsWidth + sizes.tabGap)
        shareLinkBar.SetShownQuiet(true);

    const LGuiCocoaImage& help = helpPressed && helpPressedLook ? helpImage.pressed : helpImage.normal;
    help.Draw(cr, LGuiImageRect{double(hx), double(hy), double(c), double(c)}, {}, 1.0);
    // Drawn before the tabs, because the current tab has to cover its part of this line.
    LTBLine(cr, colours.tabRowLine, 0, sizes.tabRowHeight - 1, W, sizes.tabRowHeight - 1);

    // If the current tab cannot be selected, as with index 0, the nearest selectable one to the
    // right is taken, or else one to the left. No command is sent for this.
    if (!IsTabSelectable(currentTab)) {
        int next = -1;
        for (int t = currentTab + 1; t < TabCount() && next < 0; ++t)
            if (IsTabSelectable(t)) next = t;
        for (int t = currentTab - 1; t > 0 && next < 0; --t)
            if (IsTabSelectable(t)) next = t;
        if (next > 0) currentTab = next;
    }
    FitTabs(ctx);
    int nextX = sizes.tabGap;
    for (int t = 0; t < TabCount(); ++t)
        if (IsTabSelectable(t)) DrawTab(ctx, tabs[t], t, nextX);
    if (LTabbedToolBarTabInternal* tab = CurrentTab()) DrawToolbar(ctx, *tab);
    ctx.font = savedFont;
    shareLinkBar.Draw(ctx);
    cairo_restore(cr);
}

// --- Interaction ---

bool LTabbedToolBarPrivate::InButtonArea(int y) const
{
    return y >= sizes.tabRowHeight && y <= sizes.tabRowHeight + sizes.buttonAreaHeight;
}

bool LTabbedToolBarPrivate::IsSplitArrowPart(const LToolBarItemInternal& item, int x) const
{
    return item.chevron || x >= item.x + item.width / 2 + 19;
}

// The toolbar is one control with one tip, so the text is replaced as the pointer moves between
// items. A key, when given, is passed on in a one-entry table under the control's id.
void LTabbedToolBarPrivate::SetToolTip(const char* text, const LKey* key)
{
    if (!pToolWindow) return;
    LMacWindow::LToolTip tip;
    if (key) {
        const LKeyToCommandMap entry = {*key, controlId};
        pToolWindow->UpdateTool(tip, controlId, text, nullptr, &entry, 1);
    } else {
        pToolWindow->UpdateTool(tip, controlId, text, nullptr, nullptr, 0);
    }
}

void LTabbedToolBarPrivate::RemoveToolTip()
{
    // An empty text takes the place of the tip, because the control itself stays registered.
    SetToolTip("", nullptr);
}

void LTabbedToolBarPrivate::ResetTimerAction(GSource*, void* self)
{
    static_cast<LTabbedToolBarPrivate*>(self)->EvResetTimer();
}

// Acts as if the pointer had left the toolbar, which clears the pressed and open looks.
// OpenPopupMenu has reset clicked by then, so EvMouseOut no longer holds them back.
void LTabbedToolBarPrivate::EvResetTimer()
{
    EvMouseOut();
    Update();
}

// An existing timer is only pushed back, so there is never more than one, and quick presses on
// several drop-downs end in one reset. The lock keeps the pointer consistent with LeaveWindow.
void LTabbedToolBarPrivate::ArmResetTimer()
{
    pthread_mutex_lock(&timerMutex);
    if (pResetTimer)
        LEventLoopTimerSetNextFireTime(pResetTimer, kTabbedToolBarResetMs);
    else
        pResetTimer = LEventLoopTimerInstall(ResetTimerAction, this, kTabbedToolBarResetMs, 0);
    pthread_mutex_unlock(&timerMutex);
}

// Calls f(item) for each drawn button of the current tab under a press at x in the button area;
// the other items lose their hot look.
template <class F>
static void LTabbedToolBarEachPressedItem(LTabbedToolBarPrivate& impl, int x, int y, F f)
{
    LTabbedToolBarTabInternal* tab = impl.CurrentTab();
    if (!tab || !impl.InButtonArea(y)) return;
    for (int i = 0; i < tab->itemCount; ++i) {
        LToolBarItemInternal& item = tab->items[i];
        if (item.drawn && !item.hidden && !item.IsSeparatorOrSpacer() && x >= item.x && x < item.x + item.width)
            f(item);
        else
            item.hot = false;
    }
}

// Handles the presses that open something: the chevron, a whole drop-down, or the arrow part of a
// split button. These act on the press itself, while ordinary buttons act on release.
void LTabbedToolBarPrivate::OpenPopupMenu(int x, int y)
{
    LTabbedToolBarEachPressedItem(*this, x, y, [&](LToolBarItemInternal& item) {
        const bool whole = (item.typeMask & TypeMaskDropDownWhole) != 0;
        const bool split = !item.chevron && (item.typeMask & TypeMaskDropDown) && IsSplitArrowPart(item, x);
        if (item.chevron || whole)
            item.pressed = true;
        else if (split)
            item.menuOpen = true;
        else
            return;
        // While this is set, EvMouseMove and EvMouseOut leave the pressed state alone, so mouse
        // events that arrive while the menu is up do not remove the look.
        item.clicked = true;
        UpdateItem(item);
        if (item.chevron) {
            ShowChevronMenu();
        } else {
            // A whole drop-down posts its own command, a split button the one from
            // HandleToolBarItemDropdown. With no such command nothing is posted, but the timer
            // still resets the look.
            const int command = whole ? item.command : item.dropDownCommand;
            if (command > 0 && pToolWindow) pToolWindow->PostCommand(command);
            ArmResetTimer();
        }
        item.clicked = false;
    });
}

// Takes the presses that OpenPopupMenu leaves: plain buttons and the left part of split ones. The
// two tests at the top keep an item from being handled by both.
void LTabbedToolBarPrivate::DepressToolbarButton(int x, int y)
{
    LTabbedToolBarEachPressedItem(*this, x, y, [&](LToolBarItemInternal& item) {
        if (item.chevron || (item.typeMask & TypeMaskDropDownWhole)) return;
        if ((item.typeMask & TypeMaskDropDown) && IsSplitArrowPart(item, x)) return;
        // With the mouse captured, moves and the release are reported even outside the toolbar, so
        // the button can follow the pointer and is let go properly.
        SetCapture();
        // Points into the tab's item array, so it is valid only while that array is not resized,
        // as Init does.
        pCapturedItem = &item;
        item.hot = false;
        item.pressed = true;
        UpdateItem(item);
    });
}

void LTabbedToolBarPrivate::EvLButtonDown(int x, int y)
{
    bLeftDown = true;
    // What the press opens (a menu, a panel run modally) shows no tip over it; the item shows
    // its tip again once the pointer has left it and come back.
    RemoveToolTip();
    // A press ends the hover look of a tab; the next move brings it back if the pointer is still
    // there.
    if (hotTab >= 0) {
        hotTab = -1;
        Update();
    }
    helpHover = false;
    const int b = sizes.tabRowHeight - sizes.tabHeight;
    for (int t = 0; t < TabCount(); ++t) {
        const LTabbedToolBarTabInternal& tab = tabs[t];
        if (IsTabSelectable(t) && x >= tab.x && x < tab.x + tab.width && y >= b && y < b + sizes.tabHeight) {
            // Pressing a tab only notes it; EvLButtonUp selects it. The early return keeps the
            // press away from help, the buttons and the link bar.
            pressedTab = t;
            return;
        }
    }
    helpPressed = HelpContains(x, y);
    helpPressedLook = helpPressed;
    if (helpPressed) Update();
    OpenPopupMenu(x, y);
    DepressToolbarButton(x, y);
    if (shareLinkBar.EvLButtonDown(x, y)) {
        SetCapture();
        shareLinkBar.Update();
    }
}

// Completes what the press began, in the order tab, link bar, help, buttons. A tab that gets
// selected ends the handling early.
void LTabbedToolBarPrivate::EvLButtonUp(int x, int y)
{
    bLeftDown = false;
    ReleaseCapture();
    if (pressedTab >= 0) {
        const int t = pressedTab;
        // Cleared before the tab's command is sent, so nothing that runs during the command sees a
        // tab still pressed.
        pressedTab = -1;
        const LTabbedToolBarTabInternal& tab = tabs[t];
        // The release may miss the tab by up to one character width on any side and still count.
        const int tolerance = MapCharacterUnitsToPixelsX(1.0f);
        const int b = sizes.tabRowHeight - sizes.tabHeight;
        if (x >= tab.x - tolerance && x < tab.x + tab.width + tolerance && y >= b - tolerance &&
            y < b + sizes.tabHeight + tolerance) {
            TabToolBarUpdate(t);
            return;
        }
    }
    const int shared = shareLinkBar.EvLButtonUp(x, y);
    if (shared != -1 && pToolWindow) pToolWindow->SendCommand(shared);
    shareLinkBar.Update();
    // Help opens only when both the press and the release were on the picture; sliding off it
    // before letting go cancels.
    if (helpPressed && HelpContains(x, y) && pToolWindow) pToolWindow->CmHelp();
    helpPressed = helpPressedLook = false;
    Update();

    LTabbedToolBarTabInternal* tab = CurrentTab();
    if (tab && InButtonArea(y)) {
        for (int i = 0; i < tab->itemCount; ++i) {
            LToolBarItemInternal& item = tab->items[i];
            // Only a button still held down qualifies. EvMouseMove clears pressed when the pointer
            // leaves the captured button, so releasing elsewhere posts nothing.
            if (!item.drawn || item.IsSeparatorOrSpacer() || (item.typeMask & TypeMaskDropDownWhole) || !item.pressed)
                continue;
            if ((item.typeMask & TypeMaskDropDown) && IsSplitArrowPart(item, x)) continue;
            const bool inside = item.Contains(x, y);
            if (inside) {
                // Tested before the plain check, because radio items carry that flag too and would
                // otherwise toggle off on a second click.
                if (item.typeMask & TypeMaskRadio) {
                    for (int j = 0; j < tab->itemCount; ++j) {
                        LToolBarItemInternal& other = tab->items[j];
                        if (j != i && (other.typeMask & TypeMaskRadio)) {
                            if (other.checked) UpdateItem(other);
                            other.checked = other.clicked = false;
                        }
                    }
                    item.checked = true;
                } else if (item.typeMask & TypeMaskCheck) {
                    item.checked = !item.checked;
                }
                item.pressed = false;
                item.clicked = true;
                // Posted after the marks are updated, so a handler that reads the item finds its
                // new state.
                if (item.command > 0 && pToolWindow) pToolWindow->PostCommand(item.command);
            }
            if (!((item.typeMask & TypeMaskCheck) && item.checked)) {
                item.pressed = false;
                item.menuOpen = false;
                UpdateItem(item);
            }
            if (inside) break;
        }
    }
    // Also covers a release outside the button area, which the loop above does not see. Without
    // this the button would stay captured and EvMouseMove would ignore everything else.
    if (pCapturedItem) {
        pCapturedItem->pressed = false;
        UpdateItem(*pCapturedItem);
        pCapturedItem = nullptr;
    }
    Update();
}

// Updates hover looks and tips in the order captured button, buttons being left, tabs, help,
// buttons, link bar. Most branches return once they have dealt with the pointer, so their order
// decides who gets it.
void LTabbedToolBarPrivate::EvMouseMove(int x, int y)
{
    // While a button is held, only that button reacts: it rises when the pointer leaves it and
    // sinks again when it returns.
    if (pCapturedItem) {
        const bool inside = pCapturedItem->Contains(x, y) && InButtonArea(y);
        if (inside != pCapturedItem->pressed) {
            pCapturedItem->pressed = inside;
            UpdateItem(*pCapturedItem);
        }
        return;
    }
    LTabbedToolBarTabInternal* tab = CurrentTab();
    if (tab) {
        for (int i = 0; i < tab->itemCount; ++i) {
            LToolBarItemInternal& item = tab->items[i];
            const bool inside = item.Contains(x, y);
            if (item.pressed || item.menuOpen) {
                item.hot = false;
                if (inside) return;
                // An item in the middle of opening its menu keeps its look even though the pointer
                // has moved away.
                if (!item.clicked) item.pressed = false;
                UpdateItem(item);
            } else if (item.hot) {
                if (inside) return;
                item.hot = false;
                UpdateItem(item);
            }
        }
    }

    if (y >= sizes.tabRowHeight - sizes.tabHeight && y < sizes.tabRowHeight) {
        if (tab)
            for (int i = 0; i < tab->itemCount; ++i)
                if (tab->items[i].tipShown) {
                    tab->items[i].tipShown = false;
                    break;
                }
        int over = -1;
        for (int t = 0; t < TabCount() && over < 0; ++t)
            if (IsTabSelectable(t) && x >= tabs[t].x && x < tabs[t].x + tabs[t].width) over = t;
        if (over >= 0 && over != currentTab) {
            const int old = hotTab;
            hotTab = over;
            const int si = int(sizes.scale), b = sizes.tabRowHeight - sizes.tabHeight;
            // Repaints the tab that loses the highlight and the one that gains it. The extra width
            // covers the outline, which is drawn at x + width, just outside the tab.
            for (int t : {old, over})
                if (t >= 0) Update(tabs[t].x, b, tabs[t].width + si, sizes.tabHeight);
            RemoveToolTip();
            return;
        }
    }

    if (helpPressed) {
        // The picture follows the pointer while held, but helpPressed stays set, so moving back
        // onto it restores the pressed look.
        helpPressedLook = HelpContains(x, y);
        Update();
        return;
    }
    const bool onHelp = HelpContains(x, y);
    if (onHelp != helpHover) {
        helpHover = onHelp;
        Update();
    }
    if (hotTab >= 0) {
        hotTab = -1;
        Update();
        RemoveToolTip();
    }
    if (onHelp) {
        // The tip is set once on entering, not at each move, or it would be replaced constantly
        // while the pointer is over the picture.
        if (!helpTipShown) {
            helpTipShown = true;
            const LKey helpKey(kTabbedToolBarHelpKey, false);
            SetToolTip("Show the program help pages", &helpKey);
        }
        return;
    }
    if (helpTipShown) {
        helpTipShown = false;
        RemoveToolTip();
    }

    if (tab && InButtonArea(y)) {
        LToolBarItemInternal* tipItem = nullptr;
        bool overItem = false;
        for (int i = 0; i < tab->itemCount; ++i) {
            LToolBarItemInternal& item = tab->items[i];
            if (!item.drawn || item.hidden || item.IsSeparatorOrSpacer()) continue;
            if (item.Contains(x, y)) {
                overItem = true;
                // With the left button down no new item lights up, so dragging across the toolbar
                // leaves the others unchanged.
                if (!bLeftDown && !item.pressed && !item.hot) {
                    item.hot = true;
                    UpdateItem(item);
                }
                if (!item.tipShown) {
                    item.tipShown = true;
                    tipItem = &item;
                }
            } else {
                item.tipShown = false;
            }
        }
        if (tipItem) {
            char text[260] = {};
            // The owner may supply its own text for the command. Otherwise the stored tip is used,
            // with the shortcut only if one has been assigned.
            if (owner.TabbedToolBarToolTipGet(text, tipItem->command))
                SetToolTip(text, nullptr);
            else
                SetToolTip(tipItem->tip, tipItem->shortcut.GetCode() ? &tipItem->shortcut : nullptr);
            return;
        }
        // The pointer is still on an item whose tip was set earlier. Going on would reach the link
        // bar code, which removes the tip when none of its buttons is hovered.
        if (overItem) return;
    }

    const int before = shareLinkBar.hoverIndex;
    if (shareLinkBar.EvMouseMove(x, y)) shareLinkBar.Update();
    if (shareLinkBar.hoverIndex < 0) {
        RemoveToolTip();
    } else if (shareLinkBar.hoverIndex != before) {
        // A new tip is set only when the pointer has moved to another link button.
        char text[260] = {};
        shareLinkBar.GetToolTip(text);
        SetToolTip(text, nullptr);
    }
}

// Clears every hover, pressed and tip state. It serves the pointer leaving the toolbar as well as
// EvResetTimer.
void LTabbedToolBarPrivate::EvMouseOut()
{
    if (hotTab >= 0) {
        hotTab = -1;
        Update();
    }
    if (LTabbedToolBarTabInternal* tab = CurrentTab()) {
        for (int i = 0; i < tab->itemCount; ++i) {
            LToolBarItemInternal& item = tab->items[i];
            bool changed = item.hot;
            item.hot = false;
            // An item that is just opening its menu keeps its look, because the pointer normally
            // leaves the toolbar for the menu at that moment.
            if (!item.clicked) {
                changed = changed || item.pressed || item.menuOpen;
                item.pressed = item.menuOpen = false;
            }
            if (item.tipShown) {
                item.tipShown = false;
                RemoveToolTip();
            }
            // Repaints only items whose look has really changed, as this also runs when nothing
            // was highlighted.
            if (changed) UpdateItem(item);
        }
    }
    if (helpHover || helpPressed || helpPressedLook) {
        int hx = 0, hy = 0, side = 0;
        HelpRect(hx, hy, side);
        if (helpHover) Update(hx, hy, side, side);
        helpHover = helpPressed = helpPressedLook = false;
    }
    if (helpTipShown) {
        helpTipShown = false;
        RemoveToolTip();
    }
    bool hadHover = false;
    for (uint64_t i = 0; i < shareLinkBar.buttons.size; ++i) {
        hadHover = hadHover || shareLinkBar.buttons[i].hover;
        shareLinkBar.buttons[i].hover = false;
    }
    shareLinkBar.hoverIndex = -1;
    if (hadHover) shareLinkBar.Update();
}

void LTabbedToolBarPrivate::EvRButtonDown(int x, int y)
{
    // Only the link bar has a context menu; a right click elsewhere does nothing.
    if (!shareLinkBar.EvRButtonDown(x, y) || !pToolWindow) return;
    RemoveToolTip();
    pShowMenuAtPointer(*pToolWindow, shareLinkBar.menu);
}

// Lists the current tab's items that the last paint had no room for, and returns how many there
// are. It relies on the drawn marks, so it has to run after a paint with the present width.
int LTabbedToolBarPrivate::BuildChevronMenu(LPopupMenu& menu)
{
    menu.Create(pToolWindow, "");
    LTabbedToolBarTabInternal* tab = CurrentTab();
    if (!tab) return 0;
    int entries = 0;
    bool separatorDue = false;
    for (int i = 0; i < tab->itemCount; ++i) {
        const LToolBarItemInternal& item = tab->items[i];
        if (item.drawn || item.hidden) continue;
        if (item.IsSeparatorOrSpacer()) {
            // A separator is only noted here and added before the next entry. Dropped items A | |
            // B | therefore give A, one separator and B, with none at the start or the end.
            separatorDue = entries > 0;
            continue;
        }
        if (separatorDue) menu.AppendMenuSeparator();
        separatorDue = false;
        const bool split = (item.typeMask & TypeMaskDropDown) != 0;
        // A split button has only one entry here, so it stands for the drop-down and gets "..."
        // after its name.
        const int command = split ? item.dropDownCommand : item.command;
        char title[270];
        snprintf(title, sizeof title, split ? "%s..." : "%s", item.text);
        if (item.shortcut.GetCode())
            menu.AppendMenuItemWithShortcut(command, title, item.shortcut);
        else
            menu.AppendMenuItem(command, title);
        menu.EnableMenuItem(command, true);
        // Entries are addressed by command, so the mark can only be set after the entry has been
        // added.
        menu.CheckMenuItem(command, item.checked);
        ++entries;
    }
    return entries;
}

void LTabbedToolBarPrivate::ShowChevronMenu()
{
    LPopupMenu menu;
    const int entries = BuildChevronMenu(menu);
    // A click that closed the previous menu does not open it again at once.
    if (entries > 0 && pToolWindow && g_get_monotonic_time() - lastChevronClose >= 2000) {
        int cx = 0, cy = 0, cw = 0, ch = 0;
        pToolWindow->GetControlPixels(controlId, cx, cy, cw, ch);
        // The menu's right edge lines up with the toolbar's right end, directly below it, where
        // the chevron is.
        pShowMenuRightAligned(*pToolWindow, menu, LPoint(cx + GetWidth(), cy + ToolBarHeight()));
        // Taken after the display call returns, so the interval tested above counts from then and
        // not from the opening.
        lastChevronClose = g_get_monotonic_time();
    }
    // Released on both paths, because the menu is built even when it is not shown.
    menu.Release();
}
