// The main window with one document for the tests of the context menus, the view commands and
// the symbol-specific commands: test kinds standing in for the pools, the website tab bar, the
// family-tree "Person", a brainstorming topic and charts, each made by a factory at its home
// pair (put into the registry for a case only), and helpers that read a built menu as data.
#pragma once

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogueedit.h"
#include "catalogues/symbol_graph.h"
#include "connector.h"
#include "documentwindow.h"
#include "editor.h"
#include "llib/gtk/menu.h"
#include "symbollib.h"
#include "symbolpanel.h"
#include "uitest.h"

// A factory of a test kind that reports a home pair.
template <class T>
class VGViewTestFactory : public KDSymbolFactory {
public:
    VGViewTestFactory(unsigned catalogue_, unsigned index_) : catalogue(catalogue_), index(index_) {}
    const char* GetName() const override { return "Test kind"; }
    unsigned GetCatalogueIndex() const override { return catalogue; }
    unsigned GetIndexInCatalogue() const override { return index; }
    using KDSymbolFactory::CreateSymbol;
    KDSymbol* CreateSymbol() override
    {
        T* symbol = new T;
        symbol->factory = this;
        ++created;
        return symbol;
    }
    KDNode* CreateNode(KDSymbol* symbol) override { return new KDPlaceholderSymbolNode(symbol); }

    unsigned catalogue, index;
    int created = 0;
};

// A 30 x 20 mm kind with an anchor in the middle of each side, leaving outwards.
template <class Base>
class VGViewTestKind : public Base {
public:
    VGViewTestKind()
    {
        this->SetHalfSize(Vec2<float>(15, 10));
        const KDAnchor anchors[4] = {KDAnchor(-1, 0, 1), KDAnchor(1, 0, 2), KDAnchor(0, -1, 4), KDAnchor(0, 1, 8)};
        this->SetAnchors(anchors, 4);
    }
    KDSymbolFactory* GetFactory() const override { return factory; }
    KDSymbolFactory* factory = nullptr;  // not owned
};

class VGTestPool : public VGViewTestKind<KDSymbolSwimlane> {
public:
    void UpdateLanes(unsigned long count) override
    {
        if (count == 0 || count == lanes) return;
        lanes = count;
    }
    unsigned long GetLaneCount() const override { return lanes; }
    void SetUniformWidth() override { ++uniformCalls; }
    unsigned long lanes = 3;
    int uniformCalls = 0;
};

class VGTestTabBar : public VGViewTestKind<KDSymbolWebsiteTabBar> {
public:
    void UpdateTabs(unsigned long count) override
    {
        if (count == 0 || count == tabs) return;
        tabs = count;
    }
    unsigned long GetTabCount() const override { return tabs; }
    unsigned long tabs = 4;
};

using VGTestPlainKind = VGViewTestKind<KDSymbol>;

class VGTestChart : public VGViewTestKind<KDSymbolGraph> {};

// Puts a factory at a registry pair for the life of the object; the entry it replaced comes
// back afterwards.
class VGRegistrySlot {
public:
    VGRegistrySlot(unsigned catalogue, unsigned index, KDSymbolFactory* factory)
    {
        KDSymbolLibrary::Init();
        if (!KDSymbolLibrary::pInst || index >= KDSymbolLibrary::GetFactoryCount(catalogue)) return;
        slot = &KDSymbolLibrary::pInst->arFactories[catalogue][index];
        previous = *slot;
        *slot = factory;
    }
    ~VGRegistrySlot()
    {
        if (slot) *slot = previous;
    }
    VGRegistrySlot(const VGRegistrySlot&) = delete;
    VGRegistrySlot& operator=(const VGRegistrySlot&) = delete;
    bool placed() const { return slot != nullptr; }

private:
    KDSymbolFactory** slot = nullptr;
    KDSymbolFactory* previous = nullptr;
};

// One item of a built menu, read as data.
struct VGMenuItemState {
    bool present = false;
    bool enabled = false;
    bool checked = false;
    std::string label;  // the shortcut text
    std::string title;
};

inline VGMenuItemState VGMenuItem(GtkWidget* menu, int command)
{
    VGMenuItemState s;
    GtkWidget* item = LCocoaMenuImpl::findFirstItem(menu, command);
    if (!item) return s;
    s.present = true;
    s.enabled = gtk_widget_get_sensitive(item);
    s.checked = LCocoaMenuImpl::isItemChecked(item);
    char text[260] = {};
    LCocoaMenuImpl::getItemShortcutLabel(item, text);
    s.label = text;
    if (LCocoaMenuImpl::getItemTitle(LCocoaMenuImpl::getItemMenu(item), command, text)) s.title = text;
    return s;
}

// The titles of a menu's direct items in order ("-" for a separator).
inline std::vector<std::string> VGMenuTitles(GtkWidget* menu)
{
    std::vector<std::string> out;
    if (!menu) return out;
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    int index = 0;
    for (GList* c = children; c; c = c->next, ++index) {
        if (GTK_IS_SEPARATOR_MENU_ITEM(c->data)) {
            out.push_back("-");
            continue;
        }
        char title[260] = {};
        out.push_back(LCocoaMenuImpl::getItemTitleAtIndex(menu, index, title) ? title : "?");
    }
    g_list_free(children);
    return out;
}

class ViewTest : public MainDialogTest {
protected:
    // A started window with one new document and the side panel on the catalogue.
    MainDialog* StartWithDocument(int catalogue, std::initializer_list<const char*> variants = {})
    {
        MainDialog* w = Start(variants);
        if (!w) return nullptr;
        w->CmNewBlank();
        EXPECT_NE(w->currentDocumentWindow, nullptr);
        if (!w->currentDocumentWindow) return nullptr;
        SetCatalogue(catalogue);
        // The clipboard as the paste items see it: empty.
        w->clipboardState = MainDialog::ClipboardState{};
        w->clipboardState.known = true;
        return w;
    }
    void SetCatalogue(int catalogue)
    {
        if (KDSymbolPanel* panel = window->SidePanel())
            panel->SetCatalogue(catalogue);
        else
            window->sidePanelCatalogue = catalogue;
    }
    KDEditor& Editor() const { return window->currentDocumentWindow->editor; }
    KDDocumentManager& Document() const { return *Editor().document; }

    // A symbol of the factory's kind centred at (x, y) mm, appended and synchronised.
    template <class T>
    T* Add(VGViewTestFactory<T>& factory, float x, float y)
    {
        T* s = static_cast<T*>(factory.CreateSymbol());
        s->vPosition = Vec2<float>(x, y);
        KDObject* o = s;
        Document().Append(&o, 1, nullptr);
        Editor().UpdateDocument();
        return s;
    }
    // A connector from a's anchor to b's anchor with the arrow heads given.
    KDConnector* Connect(KDSymbol* a, unsigned anchorA, KDSymbol* b, unsigned anchorB,
                         KDConnectorType type = kKDConnectorStraight, KDArrowType arrowA = kKDArrowNone,
                         KDArrowType arrowB = kKDArrowSolidTriangle)
    {
        KDConnector* k = new KDConnector;
        Document().SetConnectorType(k, type);
        k->nArrowA = arrowA;
        k->nArrowB = arrowB;
        Document().SetConnectionA(k, a, anchorA);
        Document().SetConnectionB(k, b, anchorB);
        KDObject* o = k;
        Document().Append(&o, 1, nullptr);
        Editor().UpdateDocument();
        return k;
    }
    // A free connector of the type.
    KDConnector* AddFreeConnector(KDConnectorType type, float y)
    {
        KDConnector* k = new KDConnector;
        Document().SetConnectorType(k, type);
        Document().SetConnectorPointCount(k, 2);
        Document().SetConnectorPoint(k, 0, Vec2<float>(10, y));
        Document().SetConnectorPoint(k, 1, Vec2<float>(60, y + 20));
        k->bRouteAdjusted = true;
        KDObject* o = k;
        Document().Append(&o, 1, nullptr);
        Editor().UpdateDocument();
        return k;
    }
    void Select(std::initializer_list<KDObject*> objects)
    {
        std::vector<KDObject*> list(objects);
        Editor().SetSelection(list.data(), unsigned(list.size()));
    }
    // The context menu for the present selection, built fresh.
    struct BuiltMenu {
        LPopupMenu menu;
        ~BuiltMenu() { menu.Release(); }
        VGMenuItemState operator[](int command) { return VGMenuItem(menu.hMenu, command); }
    };
    std::unique_ptr<BuiltMenu> ContextMenu()
    {
        auto built = std::make_unique<BuiltMenu>();
        built->menu.Create(window, "");
        window->BuildContextMenu(built->menu);
        return built;
    }
    // The submenu under the item of that title, or null.
    static GtkWidget* Submenu(LPopupMenu& menu, const char* title)
    {
        return LCocoaMenuImpl::getSubmenu(menu.hMenu, title);
    }
};
