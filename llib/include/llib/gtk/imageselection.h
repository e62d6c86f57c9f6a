// The image selection list: a scrolling grid of thumbnails with captions, in groups under group
// keys, painted by a scrollable paint control. Dialogs drive it by control id through the
// LMacWindow operations AddImageSelectionList and ISL...; the control object is attached to the
// control's scroll view. Sizes are device pixels. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "llib/gtk/paintcontrol.h"
#include "llib/gui/guiimage.h"

class LCocoaListControlClickHandler;

// Key of the control object on the control view.
extern const char* const kAssociatedLImageSelectionListKey;

struct LImageSelectionListFlags {
    int nFlags = 0;  // handed to the control object
};

// Image table of ISLSetImages, ended by an entry whose first field is null.
struct ISLImages {
    const void* pEntry;
    uint32_t nResource;
};

class LImageSelectionList : public LPaintControlScrollable {
public:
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
    void SetImages(const unsigned* resourceNumbers, unsigned long count);
    // The image's index in the pool.
    int AddImage(const LGuiJPG& image);
    // A group shown after the existing ones.
    void AddGroup(int groupKey, const char* caption);
    // The item's global index, or -1 when no group has the key.
    int AddItem(int imageIndex, const char* caption, unsigned long data, int groupKey);
    void ReplaceImage(int index, const LGuiJPG& image);
    void RemoveAllItems();
    // -1 selects none.
    void SetCurrentSelection(int index);
    void CreateClickEventMonitor();
    void Destroy();
    unsigned long GetItemData(int index) const;
    // The item at a point of the content (pixels), or -1.
    int ItemAtPoint(int x, int y) const;

    void PaintScrolled(LPaintContext& ctx, int& height, int& width, bool measureOnly) override;
    void EvLButtonDown(int x, int y) override;

    int nFlags = 0;
    int nImageWidth = 0;
    int nImageHeight = 0;
    int nHorizontalSpacing = 0;
    int nVerticalSpacing = 0;
    int nCaptionHeight = 0;
    int nCurrentSelection = -1;
    int nSelectionCommand = -1;
    int nItemCount = 0;
    LCocoaListControlClickHandler* pClickHandler = nullptr;  // owned

private:
    struct Item {
        int image;
        std::string caption;
        unsigned long data;
    };
    struct Group {
        int key;
        std::string caption;
        std::vector<Item> items;
    };
    struct Cell {
        int x, y, w, h;
    };
    bool CellOf(int index, Cell& cell) const;
    int Columns() const;
    int GroupHeaderHeight() const;
    const Item* ItemAt(int index) const;
    static void WindowDestroyed(const char*, void* object, void* self);

    LWindow* pOwner;  // not owned
    int nControlId = 0;
    std::vector<LGuiCocoaImage> images;
    std::vector<Group> groups;
    bool bObserving = false;
};
