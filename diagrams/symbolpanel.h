// The catalogue side panel at the main window's left edge: the current catalogue's title with
// its menu, the grid of its symbol kinds, the "Connectors" title and the grid of the connector
// kinds it offers. A click on a cell arms the current document's editor with that entry. At
// start-up the panel also hands the bitmap kinds their palette pictures.
#pragma once

#include <cstdint>

#include "llib/gtk/paintcontrol.h"
#include "llib/gen/list.h"
#include "llib/gui/embeddedwindow.h"

class MainDialog;
class KDSymbolPanel;
class LImageBuffer;
class LPopupMenu;

// Control ids inside the panel.
enum : int {
    kKDPanelCatalogueTitle = 1000,
    kKDPanelSymbolList = 1001,
    kKDPanelSymbolScrollBar = 1002,
    kKDPanelConnectorTitle = 1003,
    kKDPanelConnectorList = 1004,
    kKDPanelConnectorScrollBar = 1005,
};
// Catalogue menu choices are 200 + the catalogue index.
constexpr int kKDCommandCatalogueFirst = 200;
constexpr int kKDCommandCatalogueLast = 236;
// Grid geometry in character units.
constexpr float kKDPanelCellWidthUnits = 9.335f;
constexpr float kKDPanelCellHeightUnits = 4.385f;
constexpr float kKDPanelTitleHeightUnits = 2.05f;
constexpr unsigned kKDPanelColumns = 3;
// The grids' catalogue before the first SetCatalogue.
constexpr unsigned kKDPanelNoCatalogue = 37;

// What the panels' painting shares: an opaque colour of 8-bit values; the control's area filled
// with one; a title's text in the title colour at (2.17, 0.8 / 2) units, left and top aligned.
LGuiColorAlpha KDPanelRGB(int r, int g, int b);
void KDPanelFill(LPaintContext& context, const LGuiColorAlpha& colour);
void KDPanelTitleText(LPaintContext& context, LPaintControl& control, const char* text, int shiftLeft, bool dark);
// Whether the registry holds catalogue (0 ... 36).
bool KDPanelHasCatalogue(unsigned catalogue);
// Arms an editor's create tool with a symbol factory: the running operation ends without an
// undo entry, then the next press on the page places a new symbol of the factory.
class KDEditor;
class KDSymbolFactory;
void KDPanelArmSymbolTool(KDEditor& editor, KDSymbolFactory* factory);

// The number of connector palette slots a catalogue's grid looks at.
unsigned KDPanelConnectorBound(unsigned catalogue);
// The grid position that holds a library connector slot in a catalogue's grid; -1 when none.
int KDPanelConnectorPositionOfSlot(unsigned catalogue, unsigned slot);

// The title bar with the current catalogue's name; a click opens the catalogue menu.
class KDSymbolTitle : public LPaintControlPrePaint {
public:
    explicit KDSymbolTitle(KDSymbolPanel& panel) : owner(panel) {}
    void Prepaint(LPaintContext& context) override;
    void EvLButtonDown(int x, int y) override;
    void EvMouseIn() override;
    void EvMouseOut() override;
    // The catalogue menu: commands 200 + index, the current catalogue checked.
    void BuildMenu(LPopupMenu& menu) const;

    KDSymbolPanel& owner;
    int32_t current = 0;  // the panel's current catalogue; may hold any stored value
    bool hover = false;
    bool menuOpen = false;
};

// The "Connectors" title bar.
class KDConnectorTitle : public LPaintControlPrePaint {
public:
    explicit KDConnectorTitle(KDSymbolPanel& panel) : owner(panel) {}
    void Prepaint(LPaintContext& context) override;
    void EvMouseIn() override;
    void EvMouseOut() override;

    KDSymbolPanel& owner;
    bool hover = false;
};

// What the panels' grids share: columns of equal cells, hover, selection and scrolling. An
// entry is a symbol factory or a connector palette entry; both answer GetName and DrawIcon. A
// press selects the hovered cell, then Arm acts on it.
class KDPanelGrid : public LPaintControlPrePaint {
public:
    KDPanelGrid(LMacWindow& panel, int controlId, float cellWidth = kKDPanelCellWidthUnits,
                float cellHeight = kKDPanelCellHeightUnits, unsigned columns = kKDPanelColumns)
        : columnCount(columns), owner(panel), nControlId(controlId), cellWidthUnits(cellWidth),
          cellHeightUnits(cellHeight)
    {
    }

    void Prepaint(LPaintContext& context) override;
    void EvMouseMove(int x, int y) override;
    void EvMouseHover(int x, int y) override;
    void EvMouseOut() override;
    void EvLButtonDown(int x, int y) override;
    // A notch of the wheel scrolls one row, moving the grid's scroll bar with it.
    void EvMouseWheel(int x, int y, int delta) override;

    // Reloads the entries of a catalogue; the scroll offset stays.
    void SetCatalogue(int index);
    // The grid position under a control point; -1 over no entry.
    [[nodiscard]] int HitTest(int x, int y) const;
    int CellWidth() const;
    int CellHeight() const;

    // Slots the grid looks at, the entry of a slot (null when empty), its name and icon.
    virtual unsigned SlotCount() const = 0;
    [[nodiscard]] virtual bool HasEntry(unsigned slot) const = 0;
    virtual const char* EntryName(unsigned slot) const = 0;
    virtual void DrawEntry(unsigned slot, LPaintContext& context, float width, float height) const = 0;
    // The slot shown at a grid position (positions count the non-empty slots).
    [[nodiscard]] int SlotOfPosition(int position) const;
    // Acts on the selected cell after a press.
    virtual void Arm() = 0;

    uint32_t entryCount = 0;
    uint32_t columnCount = kKDPanelColumns;
    int32_t selected = -1;
    int32_t hovered = -1;
    int32_t scrollOffset = 0;
    uint32_t catalogue = kKDPanelNoCatalogue;
    LMacWindow& owner;
    LMacWindow::LToolTip tooltip;
    int nControlId;
    float cellWidthUnits;
    float cellHeightUnits;
};

class KDSymbolList : public KDPanelGrid {
public:
    explicit KDSymbolList(KDSymbolPanel& panel_);
    void EvLButtonDown(int x, int y) override;
    // A press on a cell released over the page places the symbol there.
    void EvLButtonUp(int x, int y) override;
    void Arm() override;
    unsigned SlotCount() const override;
    bool HasEntry(unsigned slot) const override;
    const char* EntryName(unsigned slot) const override;
    void DrawEntry(unsigned slot, LPaintContext& context, float width, float height) const override;

    KDSymbolPanel& panel;
};

class KDConnectorList : public KDPanelGrid {
public:
    explicit KDConnectorList(KDSymbolPanel& panel_);
    void Arm() override;
    unsigned SlotCount() const override;
    bool HasEntry(unsigned slot) const override;
    const char* EntryName(unsigned slot) const override;
    void DrawEntry(unsigned slot, LPaintContext& context, float width, float height) const override;
    // After the default connector changed: highlights the library slot when this grid holds it.
    void SyncSelection(int slot);

    KDSymbolPanel& panel;
};

class KDSymbolPanel : public LEmbeddedWindow {
public:
    explicit KDSymbolPanel(MainDialog* mainDialog);
    ~KDSymbolPanel() override;

    void InitDialog() override;
    void DestroyDialog() override;
    void Command(int id, int detail) override;
    void LayoutControls(int left, int top, int width, int height) override;

    // The width the main window gives the panel, in pixels.
    int GetWidth() const;
    // Without layout, the caller lays the panel out next.
    void SetCatalogue(int index, bool layout = true);
    int GetCatalogue() const { return title.current; }
    // Arms the current document's editor with the selected entry of grid 1001 or 1004.
    void MakeCatalogueObject(int controlId);
    // Repaints the connector title and grid.
    void UpdateConnectors();

    // The palette pictures handed to the bitmap kinds.
    void MakeFamilyTreeMaleIcon();
    void MakeFamilyTreeFemaleIcon();
    void MakeNonCiscoBasicSymbolIcons();
    void MakeNetworkSymbolIcons();
    void MakeBPMNUserIcon();
    void MakeWireframeSymbolIcons(unsigned catalogue, unsigned firstSlot, unsigned lastSlot, int firstResource);
    void HandOverPictures();
    // A new picture of the panel from a numbered resource; a missing one stays empty.
    LImageBuffer* LoadPicture(int resource);
    void HandPicture(unsigned catalogue, unsigned slot, int resource);
    // The kinds forget the panel's pictures, which are freed.
    void ReleasePictures();

    KDSymbolTitle title;
    KDSymbolList symbols;
    KDConnectorTitle connectorTitle;
    KDConnectorList connectors;
    MainDialog* pMainDialog = nullptr;  // not owned
    LImageBuffer* pMaleImage = nullptr;    // handed to its factory, which keeps it
    bool maleHandedOver = false;
    LImageBuffer* pFemaleImage = nullptr;  // handed to its factory, which keeps it
    bool femaleHandedOver = false;
    LVector<LImageBuffer*> pictures;  // owned: every picture handed over
};
