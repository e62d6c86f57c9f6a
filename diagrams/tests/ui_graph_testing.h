// A started main window with one blank document on the "Graph" tab for the tests of the chart
// commands: charts of each kind placed in the document, selections of top-level and nested
// nodes, the ribbon items' images and tips, and template files written on the spot.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "../../llib/gtk/tabbedtoolbarimpl.h"
#include "catalogues/symbol_graph.h"
#include "dialogs/templatedialog.h"
#include "documentfile.h"
#include "documentwindow.h"
#include "editor.h"
#include "llib/gtk/tooltip.h"
#include "symbollib.h"
#include "uitest.h"

// The chart kinds of catalogue 35.
enum : unsigned { kGraphColumn = 0, kGraphBar = 1, kGraphPie = 2, kGraphDoughnut = 3, kGraphLine = 4 };

class GraphCommandsTest : public MainDialogTest {
protected:
    void TearDown() override
    {
        MainDialogTest::TearDown();
        // The chart catalogue of the case's documents is not the next case's: the window writes
        // it as it closes.
        (void)LUserSettingDeleteItem("Settings", "CurrentCatalogType");
    }

    // The window on the "Graph" tab; with document, a blank document in it. False without a
    // display.
    bool Open(bool document = true, void (*before)(MainDialog&) = nullptr)
    {
        w = Start({}, before);
        if (!w) return false;
        if (document) {
            w->CmNewBlank();
            if (!w->currentDocumentWindow) return false;
            editor = &w->currentDocumentWindow->editor;
        }
        return GraphTab();
    }
    // The "Graph" tab current and its items laid out.
    bool GraphTab()
    {
        w->SetTabToolBarCurSel(4);
        int x = 0, y = 0, width = 0, height = 0;
        return w->GetCurrentTab() == 4 && VGTestWaitFor([&] {
                   return w->GetTabbedToolBarControlBounds(5005, x, y, width, height) && width > 0;
               });
    }
    KDDocumentManager& Doc() const { return *editor->document; }

    // A chart of kind at (x, y), with a table of its own when rows are given, appended to the
    // document.
    KDSymbolGraph* Chart(unsigned kind, float x = 100, float y = 80, LSizedArray<GraphData>* rows = nullptr)
    {
        KDSymbolFactory* factory = KDSymbolLibrary::GetFactory(35, kind);
        if (!factory) return nullptr;
        if (rows) factory->LoadGraphData(rows->data, rows->size);
        KDSymbol* made = factory->CreateSymbol();
        if (rows) factory->LoadGraphData(nullptr, 0);
        KDSymbolGraph* chart = dynamic_cast<KDSymbolGraph*>(made);
        if (!chart) {
            delete made;
            return nullptr;
        }
        chart->vPosition = Vec2<float>(x, y);
        KDObject* o = chart;
        Doc().Append(&o, 1, nullptr);
        editor->UpdateDocument();
        return chart;
    }

    // The node showing object, top-level or inside a group; null when none.
    static KDNode* NodeOf(KDSceneNode* parent, const KDObject* object)
    {
        for (KDSceneNode* c = parent ? parent->firstChild : nullptr; c; c = c->next) {
            KDNode* node = static_cast<KDNode*>(c);
            if (node->object == object) return node;
            if (KDNode* inner = NodeOf(c, object)) return inner;
        }
        return nullptr;
    }
    // Selects the nodes of the objects (nested ones too) and enables the controls.
    void Select(std::initializer_list<KDObject*> objects)
    {
        std::vector<KDNode*> nodes;
        for (KDObject* o : objects)
            if (KDNode* n = NodeOf(editor->view->root, o)) nodes.push_back(n);
        if (nodes.empty())
            editor->ClearSelection();
        else
            editor->SetSelection(nodes.data(), unsigned(nodes.size()));
        w->EnableControls();
    }
    std::vector<KDObject*> TopLevel() const
    {
        std::vector<KDObject*> out;
        for (KDObject* o = Doc().pFirstChild; o; o = o->pNextSibling) out.push_back(o);
        return out;
    }
    int Steps() const { return editor->commands.nCurrent + 1; }

    // The image and tip of the ribbon item of a command.
    int Image(int command) const
    {
        int tab = 0, item = 0;
        if (!w->pImpl->GetCommandIndex(command, tab, item)) return -1;
        return w->pImpl->tabs[tab].items[item].imageId;
    }
    std::string Tip(int command) const
    {
        int tab = 0, item = 0;
        if (!w->pImpl->GetCommandIndex(command, tab, item)) return "";
        return w->pImpl->tabs[tab].items[item].tip;
    }
    static std::string TipText(const LMacWindow::BubbleTip& tip)
    {
        return tip.pTooltip && tip.pTooltip->text() ? tip.pTooltip->text() : "";
    }

    // A template file in the case's Documents folder: charts of the kinds, left to right, in a
    // document whose stored catalogue type is catalogue.
    std::string WriteTemplate(const char* name, int catalogue, std::initializer_list<unsigned> kinds)
    {
        KDDocumentManager document;
        document.nCatalogueType = catalogue;
        float x = 60;
        for (unsigned kind : kinds) {
            KDSymbol* made = KDSymbolLibrary::GetFactory(35, kind)->CreateSymbol();
            static_cast<KDFigure*>(made)->vPosition = Vec2<float>(x, 80);
            x += 120;
            KDObject* o = made;
            document.Append(&o, 1, nullptr);
        }
        const std::string path = documentsFolder + "/" + name;
        EXPECT_TRUE(KDSaveDocumentFile(path.c_str(), &document, nullptr));
        return path;
    }

    MainDialog* w = nullptr;  // the fixture's window
    KDEditor* editor = nullptr;
};

// The template chooser's answers while it lives: OK with a path ("" the blank entry), or cancel;
// the arguments of the last opening are kept.
struct GraphChooserAnswer {
    GraphChooserAnswer()
    {
        current = this;
        gKDTemplateChooserHook = Answer;
    }
    ~GraphChooserAnswer()
    {
        gKDTemplateChooserHook = nullptr;
        current = nullptr;
    }
    GraphChooserAnswer(const GraphChooserAnswer&) = delete;
    GraphChooserAnswer& operator=(const GraphChooserAnswer&) = delete;

    static bool Answer(bool all, KDDiagramType kind, char* out, size_t size)
    {
        GraphChooserAnswer* self = current;
        if (!self) return false;
        ++self->calls;
        self->allCategories = all;
        self->type = kind;
        if (out && size) snprintf(out, size, "%s", self->path.c_str());
        return self->ok;
    }
    // The command opens the chooser with those arguments; cancelled, no document is made.
    void ExpectCancelMakesNothing(MainDialog& w, int command, bool all, int kind)
    {
        ok = false;
        calls = 0;
        w.Command(command, 0);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(allCategories, all);
        EXPECT_EQ(type, kind);
        EXPECT_EQ(w.currentDocumentWindow, nullptr) << "cancelled";
        ok = true;
    }

    static inline GraphChooserAnswer* current = nullptr;
    bool ok = false;
    std::string path;
    int calls = 0;
    bool allCategories = false;
    int type = -1;
};
