// The button records an application fills for its toolbars: the tabbed ribbon and the window's
// own toolbar read the same table.
#pragma once

#include <cstdint>

struct _GtkWidget;
typedef struct _GtkWidget GtkWidget;

class LToolBar {
public:
    // The height in pixels of the window toolbar of view's window; 0 without one or hidden.
    static int GetToolBarHeight(GtkWidget* view);

    // Item kinds 0-18; any kind above 18 is a plain push button.
    enum ItemKind : uint8_t {
        kItemButton = 0,
        kItemDropDown = 3,
        kItemSpacer = 5,
        kItemSeparator = 6,
        kItemRadio = 7,
        kItemRadioDropDown = 8,
        kItemRadioDropDownWhole = 9,
        kItemCheck = 10,
        kItemDropDownSplit = 11,
        kItemDropDownWhole = 16,
        kItemCheckDropDown = 17,
        kItemCheckDropDownWhole = 18,
    };

    // One button of a table; a static table leaves the two owns flags false.
    struct ToolBarItem {
        uint8_t kind;
        int32_t command;     // posted on click; 0 or less posts nothing
        int16_t image;       // resource id, its absolute value is used; 0: no image
        const char* name;    // not read by the toolbars
        char* text;          // caption under the icon
        char* tip;
        bool ownsText;       // text was allocated with malloc and is freed with the record
        bool ownsTip;

        ~ToolBarItem();
        ToolBarItem(const ToolBarItem&) = delete;
        ToolBarItem& operator=(const ToolBarItem&) = delete;
    };
};
