/*
 * Shows captioned pictures in a scrolling grid of groups and lets the user select them by mouse,
 * rubber band, arrow keys or typing. Items live in groups but share one running index, and refer
 * by number to a separate picture table. LayoutGrid stores the items' rectangles in document
 * pixels; hit tests, scrolling to an item and the rubber band read them, so they depend on the
 * last layout. A changed selection repaints and sends the owner a command if one is set. The
 * window calls at the end reach the list through its control, which must be added first and then
 * initialised.
 */
#include "llib/gtk/imageselection.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwctype>

#include "llib/gtk/outlineview.h"
#include "llib/gtk/paintcontrolview.h"

const char* const kAssociatedLImageSelectionListKey = "LImageSelectionList";

// --- The pointer ---

void LMouseGetRect(LRectangle& rect, GtkWidget* view)
{
    int x = 0, y = 0;
    if (view) {
        GdkWindow* window = gtk_widget_get_window(view);
        GdkSeat* seat = window ? gdk_display_get_default_seat(gdk_window_get_display(window)) : nullptr;
        GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
        // With no window or pointer device the function returns before writing, so rect keeps what
        // the caller put there.
        if (!pointer) return;
        double px = 0, py = 0;
        gdk_window_get_device_position_double(window, pointer, &px, &py, nullptr);
        // A view without a window of its own draws on its parent's, at its allocation.
        if (!gtk_widget_get_has_window(view)) {
            GtkAllocation a;
            gtk_widget_get_allocation(view, &a);
            px -= a.x;
            py -= a.y;
        }
        // GDK reports logical units while the list works in pixels: at scale 2 a pointer at 40.5
        // becomes 81. The allocation is in logical units too, so it has to come off before the
        // scaling.
        const double scale = LMacWindow::GetBackingScaleFactor(view);
        x = int(px * scale);
        y = int(py * scale);
    } else {
        LPoint point;
        LMouseGetPosition(point);
        x = point.x;
        y = point.y;
    }
    rect.left = x;
    rect.top = y;
    rect.right = x + 11;
    rect.bottom = y + 17;
}

// --- The control object ---

LImageSelectionList::LImageSelectionList(LWindow& owner, int flags) : nFlags(flags), pOwner(&owner)
{
    // Group -1 exists from the start, so AddItem with that key has a place to go before AddGroup
    // is called.
    AddGroup(-1, "");
}

LImageSelectionList::~LImageSelectionList()
{
    // ISLDestroy runs Destroy before it deletes the list, so on that path Destroy runs twice and
    // its steps have to bear that.
    Destroy();
    DestroyPaintControl();
}

void LImageSelectionList::RegisterImageSelectionList(const LWindow& window, int id, LImageSelectionList* list)
{
    GtkWidget* control = window.hView ? LMacWindow::GetControlHandle(window.hView, id) : nullptr;
    // The pointer is stored as a plain integer, and deleting the list does not clear it. Whoever
    // deletes a registered list must register null first, or FromControl would hand out a dead
    // pointer.
    if (control) LAssociatedData::setData(reinterpret_cast<intptr_t>(list), control, kAssociatedLImageSelectionListKey);
}

LImageSelectionList* LImageSelectionList::FromControl(const LWindow& window, int id)
{
    GtkWidget* control = window.hView ? LMacWindow::GetControlHandle(window.hView, id) : nullptr;
    if (!control) return nullptr;
    return reinterpret_cast<LImageSelectionList*>(LAssociatedData::getData(control, kAssociatedLImageSelectionListKey));
}

// The owner went first: the list cleans up after itself.
void LImageSelectionList::WindowDestroyed(const char*, void* object, void* data)
{
    LImageSelectionList* self = static_cast<LImageSelectionList*>(data);
    // The observer is added without naming a window, so the destroyed view is compared with the
    // owner's here.
    if (!self->pOwner || object != self->pOwner->hView) return;
    // Another list may have been registered under the same id; its entry is left alone.
    if (FromControl(*self->pOwner, self->nControlId) == self)
        RegisterImageSelectionList(*self->pOwner, self->nControlId, nullptr);
    // The destructor removes the observer. Nothing may touch self after this.
    delete self;
}

// Must run before picture sizes or icon spacing are set, because both build on the caption height
// measured here.
void LImageSelectionList::Init(LWindow& window, int id)
{
    nControlId = id;
    LPaintControlScrollable::Init(window, id);
    bDimWhenDisabled = false;
    const double scale = Scale();
    labelFont.CocoaFontCreate(kLGuiSystemFontFamily, float(kLGuiSystemFontSize * scale * 0.9), false, false, 0);
    LPaintContext ctx;
    ctx.view = GetPaintView();
    ctx.font.SetFont(labelFont);
    float w = 0, h = 0;
    const LDrawTextFormat format(LAlignmentXLeft, LAlignmentYTop);
    // Two lines of text are measured in a box too large to wrap them. The rounded-up height is the
    // most a caption gets in LayoutGrid.
    LPaintSurface::MeasureText(ctx, w, h, "Y\ny", LBoundingBox2T<float>(0, 0, 100000, 100000), format);
    nCaptionHeight = int(std::ceil(h));
    if (GetPaintView()) AttachKeyHandler(pOwner, GetPaintView());
    // Init can run more than once; the flag keeps the list from being added as an observer twice.
    if (!bObserving) {
        LNotificationCenter::AddObserver(kLMacWindowDestroyNotification, &LImageSelectionList::WindowDestroyed, this);
        bObserving = true;
    }
}

void LImageSelectionList::Destroy()
{
    // Observing ends first, so that no window notification reaches a list that is being taken
    // apart.
    if (bObserving) {
        LNotificationCenter::RemoveObserver(this);
        bObserving = false;
    }
    TimerDestroy();
    // The capture is released only if this list's handler holds it; another control's capture must
    // stay.
    if (LCocoaMouseCaptureImpl::sharedMouseCapture().getCapture() == &mouseHandler) ReleaseCapture();
    DestroyKeyHandler();
    // The handler is invalidated before it is deleted. Clearing the pointer lets a second Destroy
    // skip it and CreateClickEventMonitor make a new one.
    if (pClickHandler) pClickHandler->invalidate();
    delete pClickHandler;
    pClickHandler = nullptr;
}

void LImageSelectionList::Update()
{
    LPaintControlScrollable::Update();
}

double LImageSelectionList::Scale() const
{
    // Without an owner view the factor is 1, so sizes worked out at that time are unscaled.
    return pOwner && pOwner->hView ? LMacWindow::GetBackingScaleFactor(pOwner->hView) : 1;
}

int LImageSelectionList::VisibleHeight() const
{
    return LPaintControlScrollableBase::VisibleHeightPixels(*this);
}

int LImageSelectionList::VisibleWidth() const
{
    if (!LScrollView::pWindow || !hScrollView) return 0;
    double x, y, w, h;
    LCustomCocoaScrollViewGetVisibleRect(hScrollView, x, y, w, h);
    // The scroll view answers in logical units; the grid needs pixels.
    return int(w * Scale());
}

bool LImageSelectionList::HasVScroller() const
{
    return hScrollView && LCustomCocoaScrollViewHasVisibleVScroller(hScrollView);
}

bool LImageSelectionList::IsDark() const
{
    return pOwner && pOwner->IsDarkThemeEnabled();
}

// --- Images, groups and items ---

void LImageSelectionList::SetImageWidth(int width)
{
    nImageWidth = width;
    // The spacing can only grow here: at scale 2 a width of 96 asks for 116, and a wider spacing
    // already set stays. ISLSetIconSpacing is the way to narrow it.
    nHorizontalSpacing = std::max(nHorizontalSpacing, width + int(10 * Scale()));
}

void LImageSelectionList::SetImageHeight(int height)
{
    nImageHeight = height;
    // Makes room for the picture, the caption and 16 scaled pixels: a height of 96 with a caption
    // of 30 at scale 1 needs at least 142. LayoutGrid uses 6 of the 16 for the gap and the rest as
    // space above the picture.
    nVerticalSpacing = std::max(nVerticalSpacing, height + nCaptionHeight + int(16 * Scale()));
}

void LImageSelectionList::SetImages(const unsigned* resourceNumbers, unsigned long count)
{
    // Items keep their image numbers when the table is replaced, so they show whatever now stands
    // at that number. Pictures added through AddImage go as well.
    images.clear();
    for (unsigned long i = 0; resourceNumbers && i < count; ++i) {
        char name[32];
        g_snprintf(name, sizeof name, "%u", resourceNumbers[i]);
        LGuiJPG image;
        // A number without a picture keeps its place, so indices stay those of the table.
        if (!image.LoadFromResource(name)) image.ReleaseImage();
        images.push_back(image);
    }
    SetCurrentSelectionNone();
}

int LImageSelectionList::AddImage(const LGuiJPG& image)
{
    images.push_back(image);
    return int(images.size()) - 1;
}

void LImageSelectionList::AddGroup(int groupKey, const char* caption)
{
    groups.push_back(Group{groupKey, caption ? caption : "", {}});
}

int LImageSelectionList::AddItem(int imageIndex, const char* caption, unsigned long data, int groupKey)
{
    // Counts the items of the groups passed over, so that the result is the running index: with
    // groups of 3 and 2 items, a new item in the second gets 3 + 3 - 1 = 5.
    int before = 0;
    for (Group& group : groups) {
        if (group.key != groupKey) {
            before += int(group.items.size());
            continue;
        }
        std::string text = caption ? caption : "";
        if (text.size() > 259) text.resize(259);
        Item item;
        item.image = imageIndex;
        item.caption = text;
        item.data = data;
        group.items.push_back(item);
        ++nItemCount;
        const int index = before + int(group.items.size()) - 1;
        // An item added to an earlier group moves the later ones up by one, so the current
        // selection moves along to stay on its item. A selection of -1 is left alone, since index
        // is at least 0.
        if (nCurrentSelection >= index) ++nCurrentSelection;
        return index;
    }
    // An unknown group key adds nothing.
    return -1;
}

LImageSelectionList::Item* LImageSelectionList::ItemAt(int index)
{
    if (index < 0) return nullptr;
    for (Group& group : groups) {
        if (index < int(group.items.size())) return &group.items[size_t(index)];
        // Taking off the group's size makes the index local to the next group: with groups of 3
        // and 2 items, index 4 becomes 1 in the second. The pointer returned points into a vector,
        // so it holds only until that group's items are added to or cleared.
        index -= int(group.items.size());
    }
    return nullptr;
}

const LImageSelectionList::Item* LImageSelectionList::ItemAt(int index) const
{
    // The search itself changes nothing, so both forms can share it.
    return const_cast<LImageSelectionList*>(this)->ItemAt(index);
}

unsigned long LImageSelectionList::GetItemData(int index) const
{
    const Item* item = ItemAt(index);
    return item ? item->data : 0;
}

const char* LImageSelectionList::GetItemText(int index) const
{
    const Item* item = ItemAt(index);
    return item ? item->caption.c_str() : nullptr;
}

int LImageSelectionList::GetImageIndex(int index) const
{
    const Item* item = ItemAt(index);
    return item ? item->image : -1;
}

bool LImageSelectionList::IsItemSelected(int index) const
{
    const Item* item = ItemAt(index);
    return item && item->selected;
}

int LImageSelectionList::GetSelectionCount() const
{
    int n = 0;
    for (const Group& group : groups)
        for (const Item& item : group.items) n += item.selected ? 1 : 0;
    return n;
}

void LImageSelectionList::ReplaceImage(int index, const LGuiJPG& image)
{
    const Item* item = ItemAt(index);
    if (!item || item->image < 0 || item->image >= int(images.size())) return;
    // The table entry is replaced, not the item, so other items with the same image number get the
    // new picture too.
    images[size_t(item->image)] = image;
    if (IsItemVisible(index)) Update();
}

void LImageSelectionList::RemoveAllItems()
{
    // The groups and the picture table stay, so items can be added again under the same keys. No
    // selection command is sent from here; the owner just refreshes its controls.
    for (Group& group : groups) {
        group.items.clear();
        group.items.shrink_to_fit();
        group.items.reserve(16);
    }
    nItemCount = 0;
    nCurrentSelection = -1;
    nPressedItem = -1;
    Update();
    if (pOwner) pOwner->EnableControls();
}

// --- Selection ---

void LImageSelectionList::SendSelectionCommand()
{
    // A command of -1 stands for none; HandleISLSelChange sets another.
    if (pOwner && nSelectionCommand != -1) pOwner->Command(nSelectionCommand, 0);
}

void LImageSelectionList::TellOwner()
{
    if (!pOwner) return;
    if (nSelectionCommand != -1) {
        // With a command set, a window that is no longer valid gets neither the command nor the
        // refresh of its controls.
        if (!pOwner->IsWindowValid()) return;
        pOwner->Command(nSelectionCommand, 0);
    }
    pOwner->EnableControls();
}

void LImageSelectionList::SetCurrentSelection(int index)
{
    // An index out of range clears the selection; EvRButtonDown relies on this when it passes -1
    // for empty space.
    if (index < 0 || index >= nItemCount) {
        SetCurrentSelectionNone();
        return;
    }
    // Setting the current item again neither repaints nor notifies, and leaves other selected
    // items as they are.
    if (index == nCurrentSelection) return;
    nCurrentSelection = index;
    int i = 0;
    for (Group& group : groups)
        for (Item& item : group.items) item.selected = i++ == index;
    Update();
    TellOwner();
}

void LImageSelectionList::SetCurrentSelectionNone()
{
    // A current selection of -1 is taken to mean that nothing is selected, so the items are not
    // looked at and the owner is not told.
    if (nCurrentSelection == -1) return;
    nCurrentSelection = -1;
    for (Group& group : groups)
        for (Item& item : group.items) item.selected = false;
    Update();
    TellOwner();
}

int LImageSelectionList::SetCurrentSelection(const char* text, bool exact)
{
    if (!text) return -1;
    // Both sides are case-folded, so capitals do not matter. The prefix length is taken from the
    // folded text, because folding can change the number of bytes.
    gchar* wanted = g_utf8_casefold(text, -1);
    const size_t length = strlen(wanted);
    int found = -1, index = 0;
    for (const Group& group : groups) {
        for (const Item& item : group.items) {
            gchar* caption = g_utf8_casefold(item.caption.c_str(), -1);
            const bool match = exact ? strcmp(caption, wanted) == 0 : strncmp(caption, wanted, length) == 0;
            g_free(caption);
            if (match) {
                found = index;
                break;
            }
            ++index;
        }
        // The inner break leaves just one group, so the outer loop must stop as well for the first
        // match to win.
        if (found >= 0) break;
    }
    g_free(wanted);
    // The selection changes after the loops are done, because it notifies the owner, whose answer
    // may change the items being walked.
    if (found >= 0) SetCurrentSelection(found);
    return found;
}

bool LImageSelectionList::SetOneItemSelection(Item& item, int index, bool toggle, bool select)
{
    // With toggle set the flag is flipped and select is ignored.
    const bool state = toggle ? !item.selected : select;
    if (state == item.selected) return false;
    item.selected = state;
    bool deselectedCurrent = false;
    if (state) {
        // Of several selected items the lowest is to be the current one: with 5 current, selecting
        // 2 makes 2 current, while selecting 7 leaves 5.
        if (nCurrentSelection == -1 || index < nCurrentSelection) nCurrentSelection = index;
        EnsureVisible(index);
    } else if (index == nCurrentSelection) {
        // SetItemSelection learns from the result that it has to find another current item.
        deselectedCurrent = true;
    }
    SendSelectionCommand();
    return deselectedCurrent;
}

void LImageSelectionList::SetItemSelection(int index, bool toggle, bool select)
{
    Item* item = ItemAt(index);
    if (!item) return;
    if (SetOneItemSelection(*item, index, toggle, select)) {
        nCurrentSelection = -1;
        // The next selected item takes over: with 2, 5 and 7 selected, dropping 2 makes 5 current.
        // If none follows, the current selection stays at -1.
        for (int i = index + 1; i < nItemCount; ++i)
            if (IsItemSelected(i)) {
                nCurrentSelection = i;
                break;
            }
    }
    Update();
    if (pOwner) pOwner->EnableControls();
}

void LImageSelectionList::GetNumberOfColumnsAndRows(int& columns, int& rows, int groupKey) const
{
    columns = rows = 0;
    const Group* found = nullptr;
    for (const Group& group : groups)
        if (group.key == groupKey) {
            found = &group;
            break;
        }
    const int n = found ? int(found->items.size()) : 0;
    // An empty group takes no row, so the groups around it stay reachable.
    if (n == 0) return;
    const int width = GetWidthPixels();
    const int iw = nHorizontalSpacing;
    // A width below one spacing, or no spacing at all, gives a single column and keeps the
    // division from meeting zero. Columns decides the same way, so that arrow keys move through
    // the grid as it is painted.
    if (width < iw || iw == 0) {
        columns = 1;
        rows = n;
    } else {
        columns = width / iw;
        // At width 500 and spacing 120 there are 4 columns. Ten items then take (10 + 3) / 4 = 3
        // rows, while 3 items shrink the grid to 3 columns in one row.
        if (columns >= n) {
            columns = n;
            rows = 1;
        } else {
            rows = (n + columns - 1) / columns;
        }
    }
    // Keyboard navigation sees at most 124 rows; the painted grid keeps them all.
    if (rows > 124) {
        // With 300 items in one column, the rows become 124 and the columns (300 + 123) / 124 = 3,
        // which still gives each item a place.
        rows = 124;
        columns = (n + 123) / 124;
    }
}

void LImageSelectionList::GetCurrentSelectionCoordinates(int& column, int& row) const
{
    // Rows count on through the groups, the reverse of SetCurrentSelection with a column and row.
    // In 4 columns with groups of 6 and 5 items, item 7 is second in the second group: column 1,
    // row 0 + 2 = 2. With nothing selected both stay 0.
    column = row = 0;
    int first = 0, rowsBefore = 0;
    for (const Group& group : groups) {
        const int n = int(group.items.size());
        int columns = 0, rows = 0;
        GetNumberOfColumnsAndRows(columns, rows, group.key);
        if (nCurrentSelection >= first && nCurrentSelection < first + n && columns > 0) {
            const int k = nCurrentSelection - first;
            column = k % columns;
            row = k / columns + rowsBefore;
            return;
        }
        first += n;
        rowsBefore += rows;
    }
}

int LImageSelectionList::SetCurrentSelection(int column, int row)
{
    int first = 0;
    for (const Group& group : groups) {
        const int n = int(group.items.size());
        int columns = 0, rows = 0;
        GetNumberOfColumnsAndRows(columns, rows, group.key);
        if (row < rows) {
            if (columns <= 0 || n == 0) return -1;
            // The column is clamped, not wrapped, so stepping off the left or right edge stays in
            // the same row.
            column = std::clamp(column, 0, columns - 1);
            row = std::clamp(row, 0, rows - 1);
            // A short last row has no item under its right-hand columns, so the group's last item
            // is taken: with 6 items in 4 columns, column 3 of row 1 gives min(7, 5) = 5.
            const int index = first + std::min(row * columns + column, n - 1);
            if (index != nCurrentSelection) SetCurrentSelection(index);
            return index;
        }
        // The row becomes local to the next group. Past the last group nothing is selected and the
        // result is -1.
        row -= rows;
        first += n;
    }
    return -1;
}

// --- Geometry ---

int LImageSelectionList::GetItemAtPoint(int x, int y) const
{
    // x and y are document pixels, so callers add the scroll offset to y first. Right and bottom
    // edges are left out, so that a point between two neighbours in a row belongs to one of them.
    int index = 0;
    for (const Group& group : groups)
        for (const Item& item : group.items) {
            const LRectangle& c = item.cell;
            if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) return index;
            ++index;
        }
    return -1;
}

void LImageSelectionList::GetPageRectangle(LRectangle& rect) const
{
    // The page is given in the same document pixels as the cells, so the two can be compared
    // directly.
    const int offset = GetScrolledPositionVerticalPixels();
    rect.left = 0;
    rect.top = offset;
    rect.right = GetWidthPixels();
    rect.bottom = offset + VisibleHeight();
}

bool LImageSelectionList::IsItemVisible(int index) const
{
    const Item* item = ItemAt(index);
    if (!item) return false;
    LRectangle page;
    GetPageRectangle(page);
    const LRectangle& c = item->cell;
    // Two rectangles overlap when the larger start lies before the smaller end on both axes;
    // touching edges do not count.
    return std::max(c.left, page.left) < std::min(c.right, page.right) &&
           std::max(c.top, page.top) < std::min(c.bottom, page.bottom);
}

void LImageSelectionList::EnsureVisible(int index)
{
    const Item* item = ItemAt(index);
    // Callers pass search results on unchecked; -1 finds no item and ends here.
    if (!item || !HasVScroller()) return;
    LRectangle page;
    GetPageRectangle(page);
    // Scrolls no further than needed: with a page from 100 to 400 and a cell ending at 450, the
    // offset becomes 150 and the cell sits at the bottom edge. A cell that starts above the page
    // is put at its top.
    if (item->cell.bottom > page.bottom)
        SetScrollOffsetY(page.top + item->cell.bottom - page.bottom);
    else if (item->cell.top < page.top)
        SetScrollOffsetY(item->cell.top);
}

bool LImageSelectionList::GetItemRectangles(int index, LRectangle& cell, LRectangle& image, LRectangle& caption) const
{
    const Item* item = ItemAt(index);
    if (!item) return false;
    cell = item->cell;
    image = item->picture;
    caption = item->text;
    return true;
}

bool LImageSelectionList::IsCaptionTruncated(int index) const
{
    const Item* item = ItemAt(index);
    // LayoutGrid updates this flag while painting items in view, not while measuring.
    return item && item->truncated;
}

// --- Layout and painting ---

int LImageSelectionList::MeasureHeight(int width)
{
    // Measuring has an effect: it rewrites the items' rectangles for this width.
    return LayoutGrid(width, nullptr);
}

int LImageSelectionList::Columns(int width) const
{
    // One column is the least, since LayoutGrid takes a remainder by this number.
    return width >= nHorizontalSpacing && nHorizontalSpacing != 0 ? width / nHorizontalSpacing : 1;
}

// Without a paint context this lays out alone and allows the full caption height per item; with
// one it also measures and paints the items in view. Either way it stores the rectangles and
// returns the height of the whole grid.
int LImageSelectionList::LayoutGrid(int width, LPaintContext* paint)
{
    const double s = Scale();
    const int iw = nHorizontalSpacing, ih = nVerticalSpacing;
    const int columns = Columns(width);
    const int margin = (iw - nImageWidth) / 2;
    // What the spacing leaves beyond picture, gap and caption becomes the space above the first
    // row: 142 - (96 + 6 + 30) = 10 at scale 1. It comes off again at the end, so one row measures
    // 142 and two measure 284.
    const int slack = int(ih - (nImageHeight + 6 * s + nCaptionHeight));
    const int m4 = int(4 * s), m2 = int(2 * s);
    // The widest caption is the spacing less a margin and a padding on both sides: 120 - 2 * (2 +
    // 4) = 108 at scale 1.
    const int limit = iw - 2 * (m2 + m4);
    const int gap = int(6 * s);
    int visibleTop = 0, visibleBottom = 0, visibleRight = 0;
    if (paint) {
        visibleTop = GetScrolledPositionVerticalPixels();
        visibleBottom = visibleTop + VisibleHeight();
        visibleRight = VisibleWidth();
    }
    const LDrawTextFormat wrap(LAlignmentXCentre, LAlignmentYTop, LTextWrappingWrap);
    int y = slack, rowHeight = ih;
    bool any = false;
    for (Group& group : groups) {
        for (size_t k = 0; k < group.items.size(); ++k) {
            Item& item = group.items[k];
            const int column = int(k % size_t(columns));
            // Every group starts on a row of its own.
            if (any && column == 0) {
                // The very first item does not advance, since its row is already prepared. A row's
                // height is added only when the next row starts, because a later item could still
                // raise it.
                y += rowHeight;
                rowHeight = ih;
            }
            any = true;
            const int x = column * iw;
            const bool inView = paint && !(x + iw < 0 || x > visibleRight || y + ih < visibleTop || y > visibleBottom);
            // Items out of view keep these full sizes and are neither measured nor painted.
            int w = limit, h = nCaptionHeight;
            if (inView) {
                float mw = 0, mh = 0;
                LPaintSurface::MeasureText(*paint, mw, mh, item.caption.c_str(),
                                           LBoundingBox2T<float>(0, 0, float(limit), 100000), wrap);
                w = int(std::ceil(mw));
                // The first pass finds how wide the wrapped text really is; the second finds its
                // height at that rounded width, which is the width it is drawn in.
                LPaintSurface::MeasureText(*paint, mw, mh, item.caption.c_str(),
                                           LBoundingBox2T<float>(0, 0, float(w), 100000), wrap);
                const int needed = int(std::ceil(mh));
                h = std::min(nCaptionHeight, needed);
                // Two full lines count as cut too: the box shows no more.
                item.truncated = needed >= nCaptionHeight;
            }
            item.contentHeight = int(nImageHeight + h + 6 * s);
            // The tallest item sets the row's height, with the vertical spacing as the least.
            rowHeight = std::max(rowHeight, item.contentHeight);
            item.cell = LRectangle{x, y - m4, x + iw, y + item.contentHeight};
            item.picture = LRectangle{x + margin, y, x + margin + nImageWidth, y + nImageHeight};
            const int cy = y + nImageHeight + gap;
            item.text = LRectangle{x, cy, x + w, cy + h};
            if (inView) PaintItem(*paint, item, limit);
        }
    }
    return any ? y + rowHeight - slack : 0;
}

void LImageSelectionList::PaintItem(LPaintContext& ctx, const Item& item, int limit)
{
    const double s = Scale();
    const int m4 = int(4 * s), m2 = int(2 * s);
    // The rubber band shows its effect before it is applied: an item under it is painted as the
    // opposite of its flag, and DragSelectionFinish then flips the flag.
    const bool selected = item.selected != (bDragSelecting && item.inDrag);
    const bool enabled = GetPaintView() && LCocoaPaintControlImplIsEnabled(GetPaintView());
    // The 8-bit channel values are shifted into the high byte, so 56 becomes 14336. A disabled
    // control gets a grey highlight.
    const LGuiColorRef highlight = enabled ? LGuiColorRef(56 << 8, 117 << 8, 215 << 8)
                                           : LGuiColorRef(200 << 8, 200 << 8, 200 << 8);
    LGuiColorAlpha caption(textColour.red, textColour.green, textColour.blue);
    if (selected || IsDark()) caption = LGuiColorAlpha(255 << 8, 255 << 8, 255 << 8);
    if (selected)
        LPaintSurface::FillRoundedBox(ctx, highlight, float(item.picture.left - m4), float(item.picture.top - m4),
                                      float(nImageWidth + 2 * m4), float(nImageHeight + 2 * m4), float(m4), true,
                                      true, true, true);
    // AddItem takes the image number unchecked, so the range is checked here. Without a usable
    // picture the caption is still drawn.
    if (item.image >= 0 && item.image < int(images.size()) && !images[size_t(item.image)].IsEmpty() && ctx.cg) {
        LGuiImageRect destination;
        destination.x = item.picture.left;
        destination.y = item.picture.top;
        destination.width = nImageWidth;
        destination.height = nImageHeight;
        images[size_t(item.image)].Draw(ctx.cg, destination, LGuiImageRect(), 1);
    }
    const int w = item.text.right - item.text.left;
    const int h = item.text.bottom - item.text.top;
    // Centres the caption box in the cell. With spacing 120 at scale 1 and a text 60 wide, the box
    // starts at 4 + (108 - 60) / 2 = 28 and is 64 wide, which leaves 28 on the right as well.
    const int boxLeft = item.cell.left + m4 + (limit - w) / 2;
    if (selected)
        LPaintSurface::FillRoundedBox(ctx, highlight, float(boxLeft), float(item.text.top), float(w + 2 * m2), float(h),
                                      float(m2), true, true, true, true);
    LGuiSolidBrush brush;
    brush.colour = caption;
    // The box is at most as high as the two lines measured in Init, so a longer caption ends in an
    // ellipsis.
    const LDrawTextFormat format(LAlignmentXCentre, LAlignmentYTop, LTextWrappingWrap, LTextTrimmingEllipsis);
    LPaintSurface::DrawText(ctx, item.caption.c_str(),
                            LBoundingBox2T<float>(float(boxLeft + m2), float(item.text.top), float(boxLeft + m2 + w),
                                                  float(item.text.top + h)),
                            format, brush);
}

void LImageSelectionList::PaintScrolled(LPaintContext& ctx, int& height, int& width, bool measureOnly)
{
    const int full = LPaintControl::width;
    const int usable = GetWidthPixels();
    if (measureOnly) {
        const int fullHeight = LayoutGrid(full, nullptr);
        int result = fullHeight;
        // The last layout is the one painting uses: the width left beside a shown scroller.
        if (usable != full) {
            const int usableHeight = LayoutGrid(usable, nullptr);
            const int visible = VisibleHeight();
            // The scroller takes width, which can cost a column and make the grid taller. With 12
            // items, 4 columns give 3 rows or 426 pixels and 3 columns give 4 rows or 568; in a
            // view 400 high both overflow, so 568 counts.
            if (Columns(usable) < Columns(full) && fullHeight > visible && usableHeight > visible) result = usableHeight;
        }
        width = std::max(1, full);
        height = std::max(1, result);
        return;
    }
    if (!ctx.cg) return;
    ctx.font.SetFont(labelFont);
    const int offset = GetScrolledPositionVerticalPixels();
    const LGuiColorRef background = IsDark() ? LGuiColorRef(48 << 8, 48 << 8, 48 << 8)
                                             : LGuiColorRef(backgroundColour.red, backgroundColour.green,
                                                            backgroundColour.blue);
    cairo_save(ctx.cg);
    cairo_set_source_rgb(ctx.cg, LGuiColorComponent(background.red), LGuiColorComponent(background.green),
                         LGuiColorComponent(background.blue));
    // The painted area is moved by the scroll offset into document coordinates. The extra pixel
    // covers what the cuts to whole numbers drop.
    cairo_rectangle(ctx.cg, int(ctx.paintX), int(ctx.paintY) + offset, int(ctx.paintWidth) + 1,
                    int(ctx.paintHeight) + 1);
    cairo_fill(ctx.cg);
    cairo_restore(ctx.cg);
    if (nItemCount == 0) return;
    (void)LayoutGrid(usable, &ctx);
    if (!bDragSelecting) return;
    // The rubber band, in view coordinates kept just inside the visible area.
    const int visible = VisibleHeight();
    const int left = dragRect.left;
    const int right = dragRect.right;
    // The far edges are cut to one pixel beyond the view: at offset 200 and height 300, a band
    // from 150 to 620 becomes -1 to 301. The translation below moves it back to document
    // coordinates.
    const int top = std::max(-1, dragRect.top - offset);
    const int bottom = std::min(visible + 1, dragRect.bottom - offset);
    cairo_save(ctx.cg);
    cairo_translate(ctx.cg, 0, offset);
    // The filling stays inside the one-pixel outline, so it needs more than 2 pixels each way.
    if (right - left > 2 && bottom - top > 2) {
        cairo_set_source_rgba(ctx.cg, 128 / 255.0, 128 / 255.0, 128 / 255.0, 80 / 255.0);
        cairo_rectangle(ctx.cg, left + 1, top + 1, right - left - 2, bottom - top - 2);
        cairo_fill(ctx.cg);
    }
    cairo_set_source_rgba(ctx.cg, 128 / 255.0, 128 / 255.0, 128 / 255.0, 120 / 255.0);
    cairo_set_line_width(ctx.cg, 1);
    // Cairo centres a line on its path, so the half pixels make a line of width 1 cover whole
    // pixels.
    cairo_rectangle(ctx.cg, left + 0.5, top + 0.5, right - left - 1, bottom - top - 1);
    cairo_stroke(ctx.cg);
    cairo_restore(ctx.cg);
}

// --- Rubber band ---

void LImageSelectionList::DragTo(int x, int y)
{
    // The band can be pulled in either direction from its start; sorting the corners keeps left
    // before right, as the overlap test needs. The corners are document pixels, so the start stays
    // with the content during scrolling.
    dragRect.left = std::min(nDragStartX, x);
    dragRect.right = std::max(nDragStartX, x);
    dragRect.top = std::min(nDragStartY, y);
    dragRect.bottom = std::max(nDragStartY, y);
    DragSelectionUpdate();
}

void LImageSelectionList::DragSelectionUpdate()
{
    for (Group& group : groups)
        for (Item& item : group.items) {
            const LRectangle& c = item.cell;
            // The mark is worked out afresh for each move, so items the band has left lose it. A
            // band without width or height touches no item.
            item.inDrag = std::max(c.left, dragRect.left) < std::min(c.right, dragRect.right) &&
                          std::max(c.top, dragRect.top) < std::min(c.bottom, dragRect.bottom);
        }
    UpdateNow();
}

void LImageSelectionList::DragSelectionFinish()
{
    nDragStartX = nDragStartY = -1;
    bDragSelecting = false;
    int firstSelected = -1, index = 0;
    bool flipped = false;
    for (Group& group : groups)
        for (Item& item : group.items) {
            if (item.inDrag) {
                item.inDrag = false;
                // Items are flipped, not set, so a band drawn with shift or command held deselects
                // those that were already selected.
                item.selected = !item.selected;
                flipped = true;
                if (item.selected && firstSelected == -1) firstSelected = index;
            }
            ++index;
        }
    if (firstSelected != -1 && (nCurrentSelection == -1 || firstSelected < nCurrentSelection))
        nCurrentSelection = firstSelected;
    // One command covers the whole band, and none is sent if it touched no item.
    if (flipped) SendSelectionCommand();
    Update();
}

// --- Events ---

bool LImageSelectionList::IsExtendKeyHeld() const
{
    return LKeyHandler::IsKeyPressed(LKey(kLKeyShift, false)) || LKeyHandler::IsKeyPressed(LKey(kLKeyCommand, false));
}

bool LImageSelectionList::IsLeftButtonHeld() const
{
    GtkWidget* view = GetPaintView();
    GdkWindow* window = view ? gtk_widget_get_window(view) : nullptr;
    GdkSeat* seat = window ? gdk_display_get_default_seat(gdk_window_get_display(window)) : nullptr;
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return false;
    GdkModifierType mask = GdkModifierType(0);
    // The device is asked for the present state, so a release that sent no event to this control
    // is noticed too.
    gdk_window_get_device_position(window, pointer, nullptr, nullptr, &mask);
    return (mask & GDK_BUTTON1_MASK) != 0;
}

void LImageSelectionList::GetPointerRect(LRectangle& rect) const
{
    LMouseGetRect(rect, GetPaintView());
}

void LImageSelectionList::EvTimer(int id)
{
    if (id == kTypeAheadTimer) {
        typeAhead.Clear();
        return;
    }
    if (id != kAutoScrollTimer) return;
    if (!IsLeftButtonHeld()) {
        // If the button came up while the pointer was outside, the band is applied here.
        if (bPointerOutside) {
            DragSelectionFinish();
            if (pOwner) pOwner->EnableControls();
        }
        return;
    }
    LRectangle pointer;
    GetPointerRect(pointer);
    const int offset = GetScrolledPositionVerticalPixels();
    const int visible = VisibleHeight();
    const int px = pointer.left, py = pointer.top + offset;
    int cornerY = py;
    bool moved = false;
    if (py < offset - 1) {
        // The scroll step is the distance beyond the edge, so a pointer further out scrolls
        // faster. At offset 200 and pointer -11, py is 189 and d is 10; the offset becomes 190 and
        // the corner 179, which is the pointer's place after scrolling.
        const int d = offset - 1 - py;
        SetScrollOffsetY(offset - d);
        cornerY = py - d;
        moved = true;
    } else if (py > offset + visible) {
        // The same below: at offset 200, height 300 and pointer 312, d is 12, the offset becomes
        // 212 and the corner 524.
        const int d = py - offset - visible;
        SetScrollOffsetY(offset + d);
        cornerY = py + d;
        moved = true;
    }
    if (moved && nDragStartX != -1) {
        bDragSelecting = true;
        DragTo(px, cornerY);
    }
    // Set again even if nothing moved, so that a pointer held still outside goes on scrolling and
    // one that came back in can leave again.
    TimerSet(kAutoScrollTimer, 40);
}

void LImageSelectionList::EvLButtonDown(int x, int y)
{
    nPressedItem = -1;
    // A press starts a gesture afresh: no rubber band left from a click without a move.
    nDragStartX = nDragStartY = -1;
    if (GtkWidget* view = GetPaintView())
        if (gtk_widget_get_can_focus(view)) gtk_widget_grab_focus(view);
    const int offset = GetScrolledPositionVerticalPixels();
    const int item = GetItemAtPoint(x, y + offset);
    // Flags of 0 mean single selection, which has no rubber band.
    const bool multiple = nFlags != 0;
    if (multiple && IsExtendKeyHeld()) {
        if (item >= 0) {
            if (!IsItemSelected(item)) {
                // Remembered so that the release does not take this new selection back. An item
                // that was already selected is left for EvLButtonUp to deselect.
                nPressedItem = item;
                SetItemSelection(item, true, false);
            }
        } else {
            // With shift or command held, a press on empty space keeps the selection and the band
            // works on top of it.
            nDragStartX = x;
            nDragStartY = y + offset;
        }
    } else if (item >= 0) {
        if (!IsItemSelected(item)) {
            nPressedItem = item;
            SetCurrentSelection(item);
        }
    } else {
        // Without the key the old selection goes at once, before a band can start.
        if (nCurrentSelection != -1) SetCurrentSelectionNone();
        if (multiple) {
            nDragStartX = x;
            nDragStartY = y + offset;
        }
    }
    // The rubber band follows the pointer beyond the control.
    if (nDragStartX != -1) SetCapture();
    if (pOwner) pOwner->BubbleTipHide(pOwner->bubbleTip);
}

void LImageSelectionList::EvLButtonUp(int x, int y)
{
    if (!bDragSelecting) {
        if (IsExtendKeyHeld()) {
            const int item = GetItemAtPoint(x, y + GetScrolledPositionVerticalPixels());
            if (item >= 0 && IsItemSelected(item) && item != nPressedItem) SetItemSelection(item, true, false);
        }
    } else {
        // The timer stops first, so that no auto-scroll step starts the band again once it is
        // applied.
        TimerReset(kAutoScrollTimer);
        DragSelectionFinish();
    }
    // A press on an item does not take the capture, so the holder is checked before releasing.
    if (LCocoaMouseCaptureImpl::sharedMouseCapture().getCapture() == &mouseHandler) ReleaseCapture();
    if (pOwner) pOwner->EnableControls();
}

void LImageSelectionList::EvRButtonDown(int x, int y)
{
    const int item = GetItemAtPoint(x, y + GetScrolledPositionVerticalPixels());
    // A click inside a multiple selection keeps it whole. On empty space item is -1, which counts
    // as not selected, and the selection is cleared.
    if (!IsItemSelected(item)) SetCurrentSelection(item);
}

void LImageSelectionList::EvMouseMove(int x, int y)
{
    if (!IsLeftButtonHeld()) {
        // The button is up, so the band is dropped here without flipping the items.
        nDragStartX = nDragStartY = -1;
        bDragSelecting = false;
        return;
    }
    // No start point means the press landed on an item or the list is single-select; moving then
    // draws no band.
    if (nDragStartX == -1) return;
    bDragSelecting = true;
    DragTo(x, y + GetScrolledPositionVerticalPixels());
    if (y < 0 || y > VisibleHeight()) {
        // The old timer is reset before a new one is set, so moves beyond the edge do not pile up
        // timers.
        TimerReset(kAutoScrollTimer);
        TimerSet(kAutoScrollTimer, 40);
    }
}

void LImageSelectionList::EvMouseHover(int x, int y)
{
    if (bDragSelecting || !pOwner) return;
    const int offset = GetScrolledPositionVerticalPixels();
    const int py = y + offset;
    for (const Group& group : groups)
        for (const Item& item : group.items) {
            const LRectangle& t = item.text;
            if (x < t.left || x >= t.right || py < t.top || py >= t.bottom) continue;
            if (item.truncated) {
                int sx = 0, sy = 0;
                pOwner->_GetControlAbsoluteScreenPositionPixels(LScrollView::hScrollView, sx, sy);
                // Taking off the scroll offset and adding the control's screen position turns
                // document pixels into screen ones.
                pOwner->BubbleTipShowAbsolute(item.caption.c_str(), t.left + (t.right - t.left) / 2 + sx,
                                              t.bottom - offset + sy, 0, nullptr, false);
            }
            return;
        }
    pOwner->BubbleTipHide(pOwner->bubbleTip);
}

void LImageSelectionList::EvMouseIn()
{
    bPointerOutside = false;
}

void LImageSelectionList::EvMouseOut()
{
    // EvTimer reads this flag to decide whether it has to finish the band itself.
    bPointerOutside = true;
    // A drag carried past the edge goes on: the auto-scroll timer ends it when the button is up.
    if (bDragSelecting && !IsLeftButtonHeld()) {
        TimerReset(kAutoScrollTimer);
        DragSelectionFinish();
    }
    if (pOwner) pOwner->BubbleTipHide(pOwner->bubbleTip);
}

void LImageSelectionList::EvMouseWheel(int x, int y, int delta)
{
    const int visible = VisibleHeight();
    if (x <= 0 || x >= VisibleWidth() || y <= 0 || y >= visible) return;
    const int limit = std::max(0, GetContentSizeVerticalPixels() - visible);
    // A positive delta scrolls up. With content 568 high in a view of 400, the offset stays
    // between 0 and 168; content that fits gives a limit of 0.
    SetScrollOffsetY(std::clamp(GetScrolledPositionVerticalPixels() - delta, 0, limit));
}

bool LImageSelectionList::EvKeyDown(LKey key)
{
    GtkWidget* view = GetPaintView();
    if (!view || !gtk_widget_is_visible(view)) return false;
    const unsigned int code = key.GetCode();
    const unsigned int special = code >> 24;
    // A special key counts here only if no other bits are set in the code; otherwise the test
    // further down refuses it.
    if (special != 0 && (code & 0x00FFFFFF) == 0) {
        switch (special) {
        case kLVKLeftArrow:
        case kLVKRightArrow:
        case kLVKDownArrow:
        case kLVKUpArrow: {
            int result = -1;
            // With nothing selected, whichever arrow is pressed selects the first item.
            if (nCurrentSelection == -1) {
                if (nItemCount > 0) {
                    SetCurrentSelection(0);
                    result = 0;
                }
            } else {
                int column = 0, row = 0;
                GetCurrentSelectionCoordinates(column, row);
                if (special == kLVKLeftArrow) --column;
                if (special == kLVKRightArrow) ++column;
                if (special == kLVKDownArrow) ++row;
                if (special == kLVKUpArrow) --row;
                // Above the first row stays where it is.
                result = row < 0 ? nCurrentSelection : SetCurrentSelection(column, row);
            }
            // An empty list or a step below the last row leaves -1, which scrolls nothing; the key
            // still counts as handled.
            EnsureVisible(result);
            return true;
        }
        case kLVKHome:
        case kLVKPageUp:
        case kLVKEnd:
        case kLVKPageDown: {
            // These keys scroll without changing the selection. Without a visible scroller they do
            // nothing but are still taken as handled.
            if (!HasVScroller()) return true;
            const int visible = VisibleHeight();
            const int limit = GetContentSizeVerticalPixels() - visible;
            const int offset = GetScrolledPositionVerticalPixels();
            if (special == kLVKHome) SetScrollOffsetY(0);
            if (special == kLVKEnd) SetScrollOffsetY(limit);
            if (special == kLVKPageUp) SetScrollOffsetY(std::max(0, offset - visible));
            if (special == kLVKPageDown) SetScrollOffsetY(std::min(limit, offset + visible));
            return true;
        }
        default:
            return false;
        }
    }
    const unsigned int ch = code & kLKeyCharMask;
    if (special != 0 || (code & 0x00FF0000) != 0 || ch == 0 || !std::iswprint(wint_t(ch))) return false;
    // The timer starts over with each typed character, so the text is cleared after a pause and
    // not between quick keys.
    TimerReset(kTypeAheadTimer);
    char utf8[8] = {};
    key.GetCharUTF8(utf8);
    typeAhead.Append(utf8);
    // The text typed so far is searched as a prefix from the first item on. Without a match the
    // selection stays and -1 scrolls nothing.
    EnsureVisible(SetCurrentSelection(typeAhead.GetBuffer(), false));
    TimerSet(kTypeAheadTimer, 1000);
    return true;
}

void LImageSelectionList::CreateClickEventMonitor()
{
    // A list has one handler at a time, so asking for the double-click again just replaces the
    // command.
    if (pClickHandler || !pOwner) return;
    pClickHandler = new LCocoaListControlClickHandler(nControlId, pOwner);
}

// --- Window operations ---

void LMacWindow::AddImageSelectionList(int id, const LImageSelectionListFlags& flags)
{
    LPaintControlFlags paintFlags;
    paintFlags.bVScroll = true;
    paintFlags.bHScroll = false;
    paintFlags.bLayerBacked = true;
    if (!LMacWindowAddPaintControl(*this, id, 0, 0, 0, 0, paintFlags)) return;
    LWindow& owner = static_cast<LWindow&>(*this);
    // The list is reached through its control, so none is made if the control could not be added.
    // It is deleted by ISLDestroy or, once ISLInit has added the observer, when the owner's view
    // is destroyed.
    LImageSelectionList::RegisterImageSelectionList(owner, id, new LImageSelectionList(owner, flags.nFlags));
}

void LMacWindow::ISLInit(int id)
{
    LWindow& owner = static_cast<LWindow&>(*this);
    if (LImageSelectionList* list = LImageSelectionList::FromControl(owner, id)) {
        list->Init(owner, id);
        list->Update();
    }
}

void LMacWindow::ISLSetImages(int id, const ISLImages* table, int imageWidth, int imageHeight)
{
    LImageSelectionList* list = LImageSelectionList::FromControl(static_cast<LWindow&>(*this), id);
    if (!list) return;
    // A size of 0 keeps the one set before.
    if (imageWidth) list->SetImageWidth(imageWidth);
    if (imageHeight) list->SetImageHeight(imageHeight);
    std::vector<unsigned> numbers;
    // The table carries no count: an entry with a null pEntry ends it. A null table leaves the
    // list without pictures.
    for (const ISLImages* entry = table; entry && entry->pEntry; ++entry) numbers.push_back(entry->nResource);
    list->SetImages(numbers.data(), numbers.size());
    list->Update();
}

int LMacWindow::ISLAdd(int id, const char* caption, int imageIndex, unsigned long data, int groupKey)
{
    LImageSelectionList* list = LImageSelectionList::FromControl(static_cast<LWindow&>(*this), id);
    if (!list) return -1;
    int index = list->AddItem(imageIndex, caption, data, groupKey);
    list->Update();
    return index;
}

int LMacWindow::ISLAddWithBitmap(int id, const char* caption, const LGuiJPG& image, unsigned long data, int imageWidth,
                                 int imageHeight, int groupKey)
{
    LImageSelectionList* list = LImageSelectionList::FromControl(static_cast<LWindow&>(*this), id);
    if (!list) return -1;
    // The first picture's size holds for the list; later calls do not change it, and their
    // pictures are drawn at that size.
    if (list->nImageWidth == 0) list->SetImageWidth(imageWidth);
    if (list->nImageHeight == 0) list->SetImageHeight(imageHeight);
    // The picture goes into the table first, because the item needs its number.
    int index = list->AddItem(list->AddImage(image), caption, data, groupKey);
    list->Update();
    return index;
}

void LMacWindow::ISLReplaceImage(int id, int index, const LGuiJPG& image)
{
    if (LImageSelectionList* list = LImageSelectionList::FromControl(static_cast<LWindow&>(*this), id))
        list->ReplaceImage(index, image);
}

void LMacWindow::ISLSetIconSpacing(int id, int horizontal, int vertical)
{
    LImageSelectionList* list = LImageSelectionList::FromControl(static_cast<LWindow&>(*this), id);
    if (!list) return;
    const double scale = GetBackingScaleFactor(hView);
    list->nHorizontalSpacing = horizontal;
    // The horizontal spacing is taken as given, but the vertical one must still hold picture and
    // caption: at least 142 for heights of 96 and 30 at scale 1.
    list->nVerticalSpacing = std::max(vertical, list->nCaptionHeight + list->nImageHeight + int(16 * scale));
    list->Update();
}

void LMacWindow::ISLSetCurSel(int id, int index)
{
    if (LImageSelectionList* list = LImageSelectionList::FromControl(static_cast<LWindow&>(*this), id)) {
        list->SetCurrentSelection(index);
        list->Update();
    }
}

int LMacWindow::ISLGetCurSel(int id)
{
    LImageSelectionList* list = LImageSelectionList::FromControl(static_cast<LWindow&>(*this), id);
    return list ? list->nCurrentSelection : -1;
}

int LMacWindow::ISLGetCount(int id)
{
    LImageSelectionList* list = LImageSelectionList::FromControl(static_cast<LWindow&>(*this), id);
    return list ? list->nItemCount : 0;
}

void LMacWindow::ISLClear(int id)
{
    if (LImageSelectionList* list = LImageSelectionList::FromControl(static_cast<LWindow&>(*this), id)) {
        list->RemoveAllItems();
        list->Update();
    }
}

void LMacWindow::ISLDestroy(int id)
{
    LWindow& owner = static_cast<LWindow&>(*this);
    LImageSelectionList* list = LImageSelectionList::FromControl(owner, id);
    if (!list) return;
    list->Destroy();
    // The control's entry is cleared before the list is deleted, so that FromControl cannot return
    // a pointer to freed memory.
    LImageSelectionList::RegisterImageSelectionList(owner, id, nullptr);
    delete list;
}

void LMacWindow::HandleISLSelChange(int id, int command)
{
    if (LImageSelectionList* list = LImageSelectionList::FromControl(static_cast<LWindow&>(*this), id))
        list->nSelectionCommand = command;
}

void LMacWindow::HandleISLDoubleClick(int id, int command)
{
    LImageSelectionList* list = LImageSelectionList::FromControl(static_cast<LWindow&>(*this), id);
    if (!list) return;
    // The handler stores the command, so it has to exist first. A list without an owner gets none,
    // hence the check.
    list->CreateClickEventMonitor();
    if (list->pClickHandler) list->pClickHandler->doubleClickCommand = command;
}
