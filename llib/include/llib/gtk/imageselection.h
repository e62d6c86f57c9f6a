// The image selection list: a scrolling grid of thumbnails with captions of up to two lines, in
// groups under group keys, painted by a scrollable paint control. Dialogs drive it by control id
// through the LMacWindow operations AddImageSelectionList and ISL...; the control object is
// attached to the control's scroll view. Items are addressed by a flat index over the groups in
// order. Sizes are device pixels; content coordinates count from the top of the whole grid.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "llib/gen/stringlong.h"
#include "llib/gtk/keyhandler.h"
#include "llib/gtk/paintcontrol.h"
#include "llib/gtk/timers.h"
#include "llib/gui/brush.h"
#include "llib/gui/font.h"
#include "llib/gui/guiimage.h"
#include "llib/gui/monitorinfo.h"

class LCocoaListControlClickHandler;

// Key of the control object on the control view.
extern const char* const kAssociatedLImageSelectionListKey;

struct LImageSelectionListFlags {
    int nFlags = 0;  // non-zero: several items may be selected (rubber band, Shift- and Ctrl-clicks)
};

// Image table of ISLSetImages, ended by an entry whose first field is null.
struct ISLImages {
    const void* pEntry;
    uint32_t nResource;
};

// The pointer as an 11 x 17 rectangle at its position in the view's pixels; a view without a
// window leaves rect as it was; without a view the screen position is used.
void LMouseGetRect(LRectangle& rect, GtkWidget* view);

class LImageSelectionList : public LPaintControlScrollable, public LKeyHandler, public LTimerHandlerBase {
public:
    // Timer ids: the rubber band's auto-scroll and the end of a type-ahead search.
    static constexpr int kAutoScrollTimer = 1000;
    static constexpr int kTypeAheadTimer = 1001;

    LImageSelectionList(LWindow& owner, int flags);
    ~LImageSelectionList() override;

    // Attaches list to the control view of id; nothing when the id has no control.
    static void RegisterImageSelectionList(const LWindow& window, int id, LImageSelectionList* list);
    // The object attached to the control of id, or null.
    static LImageSelectionList* FromControl(const LWindow& window, int id);

    void Init(LWindow& window, int id) override;
    // Recomputes the scrollable extent and repaints.
    void Update();
    // The cell grows to fit a larger image; it never shrinks.
    void SetImageWidth(int width);
    void SetImageHeight(int height);
    // One pool entry per number, in order (empty when the picture cannot be loaded); then no
    // item is current.
    void SetImages(const unsigned* resourceNumbers, unsigned long count);
    // The image's index in the pool.
    int AddImage(const LGuiJPG& image);
    // A group shown after the existing ones.
    void AddGroup(int groupKey, const char* caption);
    // The item's flat index, or -1 when no group has the key. Captions are cut to 259 bytes.
    int AddItem(int imageIndex, const char* caption, unsigned long data, int groupKey);
    // Replaces the picture of the item's pool entry; nothing when the item has none.
    void ReplaceImage(int index, const LGuiJPG& image);
    // Every item goes; the pool stays.
    void RemoveAllItems();

    // --- Selection ---

    // -1 selects none. Selecting the current item again does nothing; any other change tells
    // the owner (the selection command, then EnableControls).
    void SetCurrentSelection(int index);
    void SetCurrentSelectionNone();
    // The first item whose caption equals (exact) or begins with text, ignoring case; -1 when
    // none does.
    int SetCurrentSelection(const char* text, bool exact);
    // The item at a grid position of the keyboard's grid (columns clamped); -1 beyond the last row.
    int SetCurrentSelection(int column, int row);
    // Toggles the item, or sets it to select.
    void SetItemSelection(int index, bool toggle, bool select);
    void GetCurrentSelectionCoordinates(int& column, int& row) const;
    // The keyboard's grid of a group: at most 124 rows. Both 0 for an unknown group.
    void GetNumberOfColumnsAndRows(int& columns, int& rows, int groupKey) const;
    int GetImageIndex(int index) const;
    bool IsItemSelected(int index) const;
    int GetSelectionCount() const;

    // --- Geometry (content pixels) ---

    // The first item whose cell holds the point, or -1.
    int GetItemAtPoint(int x, int y) const;
    int ItemAtPoint(int x, int y) const { return GetItemAtPoint(x, y); }
    void GetPageRectangle(LRectangle& rect) const;
    bool IsItemVisible(int index) const;
    void EnsureVisible(int index);
    // The rectangles of the last layout; false for a missing item.
    bool GetItemRectangles(int index, LRectangle& cell, LRectangle& image, LRectangle& caption) const;
    // The caption did not fit its box at the last paint.
    bool IsCaptionTruncated(int index) const;
    // The height the items take laid out in a width of pixels, every caption at its full box.
    int MeasureHeight(int width);

    void CreateClickEventMonitor();
    void Destroy();
    unsigned long GetItemData(int index) const;
    const char* GetItemText(int index) const;

    void DragSelectionUpdate();
    void DragSelectionFinish();

    // --- Events ---

    void PaintScrolled(LPaintContext& ctx, int& height, int& width, bool measureOnly) override;
    void EvTimer(int id) override;
    void EvLButtonDown(int x, int y) override;
    void EvMouseMove(int x, int y) override;
    void EvMouseHover(int x, int y) override;
    void EvMouseIn() override;
    void EvMouseOut() override;
    void EvLButtonUp(int x, int y) override;
    void EvRButtonDown(int x, int y) override;
    void EvMouseWheel(int x, int y, int delta) override;
    bool EvKeyDown(LKey key) override;
    using LKeyHandler::EvKeyDown;

    // The pointer and keyboard state the gestures read: Shift or Ctrl held, the left button
    // held, and the pointer rectangle in the paint view's pixels.
    virtual bool IsExtendKeyHeld() const;
    virtual bool IsLeftButtonHeld() const;
    virtual void GetPointerRect(LRectangle& rect) const;

    int nFlags = 0;
    int nImageWidth = 0;
    int nImageHeight = 0;
    int nHorizontalSpacing = 0;  // cell width
    int nVerticalSpacing = 0;    // cell height
    int nCaptionHeight = 0;      // two lines of the label font
    int nCurrentSelection = -1;
    int nPressedItem = -1;
    int nSelectionCommand = -1;
    int nItemCount = 0;
    bool bDragSelecting = false;
    bool bPointerOutside = false;
    int nDragStartX = -1, nDragStartY = -1;
    LRectangle dragRect;
    LGuiColor textColour{0, 0, 0};
    LGuiColor backgroundColour{255 << 8, 255 << 8, 255 << 8};
    LStringLongTemplate<char> typeAhead;
    LCocoaListControlClickHandler* pClickHandler = nullptr;  // owned

private:
    struct Item {
        int image;
        std::string caption;
        unsigned long data;
        bool selected = false;
        bool inDrag = false;
        bool truncated = false;
        int contentHeight = 0;
        LRectangle cell, picture, text;
    };
    struct Group {
        int key;
        std::string caption;
        std::vector<Item> items;
    };
    Item* ItemAt(int index);
    const Item* ItemAt(int index) const;
    bool SetOneItemSelection(Item& item, int index, bool toggle, bool select);
    void TellOwner();
    void SendSelectionCommand();
    int Columns(int width) const;
    // Lays the items out for width; with a context also paints those in view. The grid's height.
    int LayoutGrid(int width, LPaintContext* paint);
    void PaintItem(LPaintContext& ctx, const Item& item, int limit);
    double Scale() const;
    int VisibleHeight() const;
    int VisibleWidth() const;
    bool HasVScroller() const;
    bool IsDark() const;
    void DragTo(int x, int y);
    static void WindowDestroyed(const char*, void* object, void* self);

    LWindow* pOwner;  // not owned
    int nControlId = 0;
    std::vector<LGuiCocoaImage> images;
    std::vector<Group> groups;
    LGuiFont labelFont;
    bool bObserving = false;
    bool bLeftDown = false;
};
