// A shown window holding a tabbed toolbar built from a small three-tab table, painted on
// demand into a picture of its own so that the layout of the last paint is known.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../tabbedtoolbarimpl.h"
#include "dark_testing.h"
#include "gtktest.h"
#include "llib/gui/tabbedtoolbar.h"

enum : int {
    kRibbonId = 500,
    kCmdTabHome = 1001,
    kCmdTabInsert = 1002,
    kCmdTabView = 1003,
    kCmdSave = 10,
    kCmdGrid = 11,      // check
    kCmdLeft = 12,      // radio
    kCmdRight = 13,     // radio
    kCmdShapes = 14,    // split drop-down
    kCmdShapesMenu = 140,
    kCmdColour = 15,    // whole drop-down
    kCmdPrint = 16,
    kCmdEmpty = 17,     // neither image nor caption
    kCmdTwin = 20,      // twice in one tab
};

// Items of the fixture; the table's texts are string literals the records do not own.
struct VGRibbonTables {
    LToolBar::ToolBarItem home[9] = {
        {0, kCmdSave, 705, "Save", (char*)"Save", (char*)"Save the diagram", false, false},
        {10, kCmdGrid, 706, "Grid", (char*)"Grid", (char*)"Show the grid", false, false},
        {6, 0, 0, nullptr, nullptr, nullptr, false, false},
        {7, kCmdLeft, 707, "Left", (char*)"Left", (char*)"Align left", false, false},
        {7, kCmdRight, 708, "Right", (char*)"Right", (char*)"Align right", false, false},
        {3, kCmdShapes, 709, "Shapes", (char*)"Shapes", (char*)"Insert a shape", false, false},
        {16, kCmdColour, 705, "Colour", (char*)"Colour", (char*)"Fill colour", false, false},
        {0, kCmdPrint, 706, "Print", (char*)"Print", (char*)"Print the diagram", false, false},
        {0, kCmdEmpty, 0, nullptr, nullptr, nullptr, false, false},
    };
    LToolBar::ToolBarItem insert[3] = {
        {6, 0, 0, nullptr, nullptr, nullptr, false, false},
        {0, 30, 707, "Text", (char*)"Text", (char*)"Insert text", false, false},
        {6, 0, 0, nullptr, nullptr, nullptr, false, false},
    };
    LToolBar::ToolBarItem view[2] = {
        {10, kCmdTwin, 708, "Rulers", (char*)"Rulers", (char*)"First", false, false},
        {10, kCmdTwin, 709, "Rulers again", (char*)"Rulers again", (char*)"Second", false, false},
    };
    LTabbedToolBarTab tabs[4] = {
        {kCmdTabHome, "Home", home, 9},
        {kCmdTabInsert, "Insert", insert, 3},
        {kCmdTabView, "View", view, 2},
        {0, nullptr, nullptr, 0},
    };
};

class VGRibbonWindow : public VGTestWindow, public LTabbedToolBar {
public:
    std::string ownerTip;  // answered for ownerTipCommand
    int ownerTipCommand = -1;
    int helps = 0;

    bool TabbedToolBarToolTipGet(char* buffer, int command) override
    {
        if (command != ownerTipCommand) return false;
        snprintf(buffer, 260, "%s", ownerTip.c_str());
        return true;
    }
    void CmHelp() override { ++helps; }

    int CountOf(int id) const
    {
        int n = 0;
        for (const auto& c : commands) n += c.first == id;
        return n;
    }
};

// The key map of the fixture: Ctrl+S on Save, twice on Grid (the first wins).
inline const LKeyToCommandMap* VGRibbonKeys(unsigned long& count)
{
    static const LKeyToCommandMap keys[] = {
        {LKey(kLKeyCommand | 's', false), kCmdSave},
        {LKey(kLKeyCommand | 'g', false), kCmdGrid},
        {LKey(kLKeyCommand | kLKeyShift | 'g', false), kCmdGrid},
    };
    count = sizeof keys / sizeof keys[0];
    return keys;
}

class VGRibbon {
public:
    VGRibbonTables tables;
    VGRibbonWindow window;
    int scale = 1;

    // widthPoints: the window's client width in points.
    explicit VGRibbon(int widthPoints = 900, const LTabbedToolBarTab* tabs = nullptr)
    {
        window.Open(false);
        window.bControlsReady = true;
        scale = int(LMacWindow::GetBackingScaleFactor(window.hView));
        unsigned long count = 0;
        const LKeyToCommandMap* keys = VGRibbonKeys(count);
        window.TabbedToolBarInit(window, tabs ? tabs : tables.tabs, keys, count, kRibbonId);
        window.ShowWindow(true);
        Resize(widthPoints);
    }
    ~VGRibbon()
    {
        Impl().ReleaseCapture();
        window.DestroyCommon();
    }

    LTabbedToolBarPrivate& Impl() { return *window.pImpl; }

    // The window and the toolbar become widthPoints wide; true once the control has that width.
    bool Resize(int widthPoints)
    {
        window.SizeDialogPixels(widthPoints * scale, 300 * scale);
        int top = 0, width = widthPoints * scale, extra = 0;
        window.TabbedToolBarLayout(top, width, extra);
        return VGTestWaitFor([&] { return Impl().GetWidth() == widthPoints * scale; });
    }

    // Paints the toolbar into a picture of its size (device pixels).
    void Paint(VGDarkCanvas* into = nullptr)
    {
        VGDarkCanvas canvas(Impl().GetWidth(), Impl().GetHeight());
        VGDarkCanvas& target = into ? *into : canvas;
        LPaintContext ctx;
        ctx.cg = target.cr;
        ctx.view = Impl().GetPaintView();
        ctx.paintWidth = Impl().GetWidth();
        ctx.paintHeight = Impl().GetHeight();
        Impl().Prepaint(ctx);
    }

    LTabbedToolBarTabInternal& Tab(int index) { return Impl().tabs[index]; }
    // The first item of the current tab with command.
    LToolBarItemInternal& Item(int command, int tab = -1)
    {
        LTabbedToolBarTabInternal& t = Tab(tab < 0 ? Impl().currentTab : tab);
        for (int i = 0; i < t.itemCount; ++i)
            if (t.items[i].command == command && !t.items[i].chevron) return t.items[i];
        ADD_FAILURE() << "no item " << command;
        return t.items[0];
    }
    LToolBarItemInternal& Chevron() { return Tab(Impl().currentTab).items[Tab(Impl().currentTab).itemCount - 1]; }
    int CentreX(const LToolBarItemInternal& item) const { return item.x + item.width / 2; }
    int ButtonY() { return Impl().sizes.tabRowHeight + Impl().sizes.buttonAreaHeight / 2; }
    int TabY() { return Impl().sizes.tabRowHeight - Impl().sizes.tabHeight / 2; }

    void Press(int x, int y) { Impl().EvLButtonDown(x, y); }
    void Move(int x, int y) { Impl().EvMouseMove(x, y); }
    void Release(int x, int y) { Impl().EvLButtonUp(x, y); }
    void Click(int x, int y)
    {
        Press(x, y);
        Release(x, y);
    }
    // The control's current tool tip ("" for none).
    std::string ToolTip()
    {
        gchar* text = gtk_widget_get_tooltip_text(Impl().GetPaintView());
        std::string result = text ? text : "";
        g_free(text);
        return result;
    }
};
