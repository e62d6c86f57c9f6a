// Checks every catalogue's tests share beyond the per-kind fixture: the icon sheets in both
// themes, a save and load of every kind of a table, and the user's road through a catalogue in
// the main window.
#pragma once

#include <cctype>
#include <cfloat>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <utility>

#include "connector.h"
#include "documentfile.h"
#include "documentwindow.h"
#include "llib/gen/darktheme.h"
#include "operationtypes.h"
#include "pathkind_fixture.h"
#include "symbolpanel.h"

#include "../../../llib/gen/tests/support/testsupport.h"
#include "../../../llib/gen/tests/toolrun.h"
#include "../../../llib/gtk/tests/keys_testing.h"
#include "../../tests/ui_documents_testing.h"
#include "../../tests/uitest.h"
#include "../../tests/vgdtest.h"
#include "../../tests/pointer_testing.h"
#include "../../tests/viewwindow.h"

// The theme is decided once a process: this one checks the light icons and runs the test named
// again in a child for the dark ones; check(dark) compares the sheets.
template <class Check>
void ExpectIconsInBothThemes(const char* test, Check check)
{
    const bool dark = getenv("VG_ICONS_DARK") != nullptr;
    if (!dark) {
        const VGTestChildResult child = VGTestRunWithVariable(test, "VG_ICONS_DARK", "1");
        EXPECT_TRUE(child.passed) << child.output;
    } else {
        LDarkThemeSetVariantReader([] { return true; });
    }
    const bool themed = LDarkThemeIsEnabledGlobal() == dark;
    LDarkThemeSetVariantReader(nullptr);
    if (!themed) {
        GTEST_SKIP() << "the theme of this process was decided before";
        return;
    }
    check(dark);
}

// Geometry, styles (a stroke's colour with its alpha), text and anchors of a figure read back.
void ExpectSameFigure(const KDSymbol& before, const KDSymbol& after);

// One symbol of each kind, resized, placed and given its default fill, saved and read back:
// pair, geometry, anchors, styles (a stroke's colour with its alpha), text and a composite's
// children one by one survive, and saving what was read gives the same bytes. Restyled, each is
// also turned, given a line of its own and a text.
class CatalogueFiles : public VgdFiles {
protected:
    void ExpectKindsSurviveSaveAndLoad(const std::vector<const PathKindExpect*>& kinds, bool restyled = false);
    // A kind born with a text, its text removed (none at all) or emptied, saved and read back
    // twice: the text stays removed.
    void ExpectRemovedDefaultTextStaysRemoved(unsigned catalogue, unsigned index);
    // Symbols stored while their kinds were placeholders (the pair and a private stream of
    // unknown chunks) load as the real kinds, with the stored half-size.
    void ExpectPlaceholdersLoadAsRealKinds(const std::vector<const PathKindExpect*>& kinds);

    // A new symbol of the factory, edited, saved, then read and saved again twice: check sees
    // what each reading gives.
    template <class Edit, class Check>
    void ExpectKeptOverTwoRounds(KDSymbolFactory* factory, Edit edit, Check check)
    {
        KDDocumentManager doc;
        KDSymbol* s = factory->CreateSymbol();
        KDObject* o = s;
        doc.Append(&o, 1, nullptr);
        edit(doc, *s);
        doc.BeginSync();
        ExpectDocumentOverTwoRounds(doc, check);
    }
    // The symbol (the document takes it) saved, then read and saved again twice: check sees what
    // each reading gave.
    void ExpectTwoRounds(KDSymbol* symbol, const std::function<void(const KDSymbol&)>& check)
    {
        KDDocumentManager doc;
        KDObject* o = symbol;
        doc.Append(&o, 1, nullptr);
        ExpectDocumentOverTwoRounds(doc, check);
    }
    // The document saved, then read and saved again twice: check sees the first symbol of each
    // reading.
    void ExpectDocumentOverTwoRounds(KDDocumentManager& doc, const std::function<void(const KDSymbol&)>& check)
    {
        std::string path = Path("first.vgd");
        ASSERT_TRUE(KDSaveDocumentFile(path.c_str(), &doc, nullptr));
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE("reading " + std::to_string(round + 1));
            KDDocumentManager loaded;
            ASSERT_TRUE(KDLoadDocumentFile(path.c_str(), &loaded, nullptr, nullptr));
            ASSERT_NE(loaded.pFirstChild, nullptr);
            check(*static_cast<const KDSymbol*>(loaded.pFirstChild));
            path = Path(round ? "third.vgd" : "second.vgd");
            ASSERT_TRUE(KDSaveDocumentFile(path.c_str(), &loaded, nullptr));
        }
    }
};

// --- The user's road through a catalogue ---

// The screen point (X pixels) of a point of a widget given in GTK points; false while the widget
// is not on the screen.
bool CatalogueScreenPoint(GtkWidget* widget, double x, double y, int& sx, int& sy);

bool CatalogueClickAt(int sx, int sy, int clicks = 1);

// The started main window driven through the pointer and the keyboard on a display of its own
// (xdotool), as a user goes through a catalogue.
class CatalogueUserPath : public MainDialogTest {
protected:
    void TearDown() override
    {
        if (!folder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
        MainDialogTest::TearDown();
    }

    // For every kind of the list, in the catalogue's panel: a click on its cell and one on the
    // page places it, where it was clicked; a double click on its text (its own, or a child's
    // where the kind keeps its texts there) and a few keys type into it; where it has anchors,
    // the connector tool joins it to the next kind with anchors. Then the drawing exported to
    // PNG is compared with the reference picture "catalogue-<picture>-user" (within a
    // tolerance), the document is saved, closed, opened again and compared with what was saved,
    // and exported to PDF and SVG.
    void ExpectUserPath(unsigned catalogue, const std::vector<unsigned>& kinds, const char* picture);
    // A catalogue's own steps once the kinds are placed, typed into and joined, before the page
    // is compared: none here.
    virtual void AfterPlacing(MainDialog&, KDEditor&, const std::vector<KDSymbol*>&) {}

    // The document point's screen point.
    bool ScreenOf(KDEditor& editor, const Vec2<float>& p, int& sx, int& sy) const
    {
        const Vec2<float> v = editor.view->GetViewTransform().Transform(p);
        return CatalogueScreenPoint(editor.view->GetPaintView(), v.x / scale, v.y / scale, sx, sy);
    }
    // Waits until the window manager has placed the main window and its frame lies inside the
    // work area, where no layout moves it again.
    bool SettleWindow(MainDialog& w);
    // A click on the cell of a grid position, scrolled into sight first with the wheel over the
    // grid's scroll bar.
    bool ClickCell(KDPanelGrid& grid, int position);

    // The part of the canvas the kinds are laid out on, in points.
    static constexpr int kBoardWidth = 700, kBoardHeight = 440;
    // How far a placed kind may stand from the point clicked, in view pixels: the rounding of
    // the view's transform.
    static constexpr float kPlacedTolerance = 0.01f;
    // The exported picture against its reference: a channel's difference, and how many pixels
    // may differ by more.
    static constexpr int kPictureTolerance = 48, kPictureOff = 0;
    double scale = 1;
    std::string folder;
};

// The symbol of the object or of the first of its children with a text that the editor would
// edit, from the node tree of the view; null when none.
KDNode* CatalogueTextTarget(KDSceneNode* node);

std::string CatalogueText(const KDObject* o);

// The typed text anywhere in the object or its children.
bool CatalogueHasText(const KDObject* o, const std::string& typed);

// The main window's backing scale as the icons read it, for one scope.
class ScopedBackingScale {
public:
    explicit ScopedBackingScale(double scale) : saved(KDMainWindowOptions::pInstance)
    {
        options.backingScale = scale;
        KDMainWindowOptions::pInstance = &options;
    }
    ~ScopedBackingScale() { KDMainWindowOptions::pInstance = saved; }

private:
    struct Options : KDMainWindowOptions {
        void UpdateDocumentWindow() override {}
    };
    Options options;
    KDMainWindowOptions* saved;
};
