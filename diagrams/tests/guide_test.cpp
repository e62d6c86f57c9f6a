// Guides: finding one near the pointer at either scale, creating one from a ruler, moving one
// with the figures lying on it, cancelling, dropping it back over a ruler, undo and redo, and
// positions from a file that no screen conversion could take.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <unistd.h>

#include "document.h"
#include "documentfile.h"
#include "editortest.h"
#include "operationtypes.h"

namespace {

// The editor with grid snapping on a 5 mm grid and no object snapping unless asked.
struct GuideFixture : EditorFixture {
    GuideFixture()
    {
        main.snapToGrid = true;
        main.snapToObjects = false;
        main.gridDistance = 5;
    }
    KDGuide* AddGuide(bool horizontal, float position)
    {
        KDGuide* g = new KDGuide;
        g->bHorizontal = horizontal;
        g->fPosition = position;
        g->next = editor->view->guides.head;
        editor->view->guides.head = g;
        return g;
    }
    // A press on a ruler, as the ruler makes it.
    void PressRuler(bool horizontal)
    {
        editor->FinishOperation();
        editor->InstallOperation(KDCreateGuideOperation(editor.get(), horizontal), false);
    }
    unsigned GuideCount() const { return unsigned(editor->view->guides.GetCount()); }
};

}  // namespace

TEST(Guide, FoundWithinFivePixelsTimesTheScale)
{
    struct Case {
        double scale;
        float offset;
        bool found;
    } const cases[] = {{1, 4.9f, true}, {1, 5.1f, false}, {1, -4.9f, true}, {2, 9.9f, true}, {2, 10.1f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.scale) + " " + std::to_string(c.offset));
        GuideFixture f;
        f.main.backingScale = c.scale;
        KDGuide* g = f.AddGuide(true, 10);  // screen y 160
        // Hidden guides take part as well.
        g->bActive = false;
        EXPECT_EQ(f.editor->view->GetGuide(Vec2<float>(0, 160 + c.offset)) == g, c.found);
    }
    // Two within reach: the one made later, first in the list.
    GuideFixture f;
    f.AddGuide(false, 0);
    KDGuide* later = f.AddGuide(false, 2);
    EXPECT_EQ(f.editor->view->GetGuide(EditorFixture::At(1, 0)), later);
}

TEST(Guide, CreatedFromARulerUndoAndRedo)
{
    GuideFixture f;
    f.doc->bShowGuides = false;
    f.editor->view->guidesVisible = false;
    f.PressRuler(true);
    ASSERT_EQ(f.GuideCount(), 1u);
    KDGuide* g = f.editor->view->guides.head;
    EXPECT_EQ(f.editor->view->highlightedGuide, g);
    // Guides are shown again for the new one.
    EXPECT_TRUE(f.doc->bShowGuides);
    EXPECT_TRUE(f.editor->view->guidesVisible);
    f.editor->Moving(EditorFixture::At(30, 21.4f));
    EXPECT_FLOAT_EQ(g->fPosition, 20);  // snapped to the grid
    f.doc->bSaved = true;
    f.editor->EndMove(EditorFixture::At(30, 21.4f));
    EXPECT_EQ(f.editor->operation, nullptr);
    ASSERT_EQ(f.editor->commands.nCount, 1u);
    EXPECT_STREQ(f.editor->commands.ppCommands[0]->GetName(), "Create Guide");
    EXPECT_FALSE(f.doc->bSaved);

    f.editor->Undo();
    EXPECT_FALSE(g->bActive);
    EXPECT_EQ(f.editor->view->highlightedGuide, nullptr);
    f.editor->Redo();
    EXPECT_TRUE(g->bActive);
    EXPECT_FLOAT_EQ(g->fPosition, 20);
}

TEST(Guide, NewGuideBackOverItsRulerOrNeverMovedLeavesNothing)
{
    for (bool moved : {true, false}) {
        SCOPED_TRACE(moved);
        GuideFixture f;
        f.PressRuler(true);
        // View y -5: above the drawing area, over the top ruler.
        if (moved) f.editor->Moving(Vec2<float>(100, -5));
        f.editor->EndMove(Vec2<float>(100, -5));
        EXPECT_EQ(f.GuideCount(), 0u);
        EXPECT_EQ(f.editor->commands.nCount, 0u);
        EXPECT_EQ(f.editor->view->highlightedGuide, nullptr);
        EXPECT_EQ(f.editor->operation, nullptr);
    }
}

TEST(Guide, MovingCarriesFiguresExactlyOnIt)
{
    struct Case {
        const char* what;
        bool grid, objects;
        bool carried;
    } const cases[] = {{"grid snapping", true, false, true}, {"object snapping", false, true, true},
                       {"no snapping", false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GuideFixture f;
        f.main.snapToGrid = c.grid;
        f.main.snapToObjects = c.objects;
        SceneSymbol* on = f.Rect(50, 100, 2, 2);
        SceneSymbol* beside = f.Rect(50.001f, 60, 2, 2);
        SceneSymbol* locked = f.Rect(50, 20, 2, 2);
        locked->bLocked = true;
        KDGuide* g = f.AddGuide(false, 50);
        // Over no object the pointer highlights the guide; the press starts moving it.
        f.editor->Moving(EditorFixture::At(50, -100));
        ASSERT_EQ(f.editor->view->highlightedGuide, g);
        EXPECT_EQ(f.main.hints.back(), "Click and drag to adjust guide line");
        f.Press(EditorFixture::At(50, -100));
        ASSERT_NE(dynamic_cast<MoveGuideOperation*>(f.editor->operation), nullptr);
        f.editor->Moving(EditorFixture::At(70, -100));
        EXPECT_FLOAT_EQ(g->fPosition, 70);
        EXPECT_FLOAT_EQ(on->vPosition.x, c.carried ? 70 : 50);
        EXPECT_FLOAT_EQ(beside->vPosition.x, 50.001f);
        EXPECT_FLOAT_EQ(locked->vPosition.x, 50);
        f.Release(EditorFixture::At(70, -100));
        ASSERT_EQ(f.editor->commands.nCount, 1u);

        f.editor->Undo();
        EXPECT_FLOAT_EQ(g->fPosition, 50);
        EXPECT_FLOAT_EQ(on->vPosition.x, 50);
        f.editor->Redo();
        EXPECT_FLOAT_EQ(g->fPosition, 70);
        EXPECT_FLOAT_EQ(on->vPosition.x, c.carried ? 70 : 50);
        EXPECT_STREQ(f.editor->commands.ppCommands[0]->GetName(), c.carried ? "Composite command" : "Move Guide");
    }
}

TEST(Guide, CancelledMoveRestoresGuideAndFigures)
{
    GuideFixture f;
    SceneSymbol* on = f.Rect(50, 100, 2, 2);
    KDGuide* g = f.AddGuide(false, 50);
    f.editor->Moving(EditorFixture::At(50, -100));
    f.Press(EditorFixture::At(50, -100));
    f.editor->Moving(EditorFixture::At(90, -100));
    ASSERT_FLOAT_EQ(on->vPosition.x, 90);
    f.editor->CancelOperation();
    EXPECT_FLOAT_EQ(g->fPosition, 50);
    EXPECT_FLOAT_EQ(on->vPosition.x, 50);
    EXPECT_EQ(f.editor->commands.nCount, 0u);
}

TEST(Guide, DroppedOverTheRulerIsHiddenAndUndoBringsItBack)
{
    GuideFixture f;
    SceneSymbol* on = f.Rect(50, 100, 2, 2);
    KDGuide* g = f.AddGuide(false, 50);
    f.editor->Moving(EditorFixture::At(50, -100));
    f.Press(EditorFixture::At(50, -100));
    // View x -20: left of the drawing area, over the left ruler.
    f.editor->Moving(Vec2<float>(-20, 50));
    f.Release(Vec2<float>(-20, 50));
    // Kept in the list for the undo record, never deleted under it.
    ASSERT_EQ(f.GuideCount(), 1u);
    EXPECT_FALSE(g->bActive);
    EXPECT_EQ(f.editor->view->highlightedGuide, nullptr);
    ASSERT_EQ(f.editor->commands.nCount, 1u);

    f.editor->Undo();
    EXPECT_TRUE(g->bActive);
    EXPECT_FLOAT_EQ(g->fPosition, 50);
    EXPECT_FLOAT_EQ(on->vPosition.x, 50);
    f.editor->Redo();
    EXPECT_FALSE(g->bActive);
    EXPECT_FLOAT_EQ(on->vPosition.x, -220);
}

TEST(Guide, PositionsFromAFileAreBroughtWithinRange)
{
    const char* base = getenv("TMPDIR");
    std::string folder = std::string(base && *base ? base : "/tmp") + "/guide_test_XXXXXX";
    ASSERT_NE(mkdtemp(&folder[0]), nullptr);
    const std::string path = folder + "/guides.vgd";
    {
        GuideFixture f;
        f.AddGuide(true, std::numeric_limits<float>::infinity());
        f.AddGuide(false, -3e38f);
        f.AddGuide(false, std::nanf(""));
        f.AddGuide(true, 12.5f);
        ASSERT_TRUE(KDSaveDocumentFile(path.c_str(), f.doc, f.editor->view));
    }
    GuideFixture f;
    ASSERT_TRUE(KDLoadDocumentFile(path.c_str(), f.doc, f.editor->view, nullptr));
    float read[4] = {};
    int n = 0;
    for (const KDGuide* g = f.editor->view->guides.head; g && n < 4; g = g->next) read[n++] = g->fPosition;
    ASSERT_EQ(n, 4);
    EXPECT_FLOAT_EQ(read[0], 12.5f);
    EXPECT_FLOAT_EQ(read[1], 0);
    EXPECT_FLOAT_EQ(read[2], -kKDGuidePositionLimit);
    EXPECT_FLOAT_EQ(read[3], kKDGuidePositionLimit);
    // Found and highlighted without trouble at the limits.
    EXPECT_EQ(f.editor->view->GetGuide(EditorFixture::At(0, 12.5f)), f.editor->view->guides.head);
    unlink(path.c_str());
    rmdir(folder.c_str());
}

TEST(Guide, OnlyTheSelectToolHighlightsGuides)
{
    GuideFixture f;
    KDGuide* g = f.AddGuide(true, 10);
    f.editor->SetTool(kKDToolText);
    f.editor->Moving(EditorFixture::At(0, 10));
    EXPECT_EQ(f.editor->view->highlightedGuide, nullptr);
    EXPECT_EQ(f.editor->view->cursorKind, kKDCursorText);
    f.editor->SetTool(kKDToolSelect);
    f.editor->Moving(EditorFixture::At(0, 10));
    EXPECT_EQ(f.editor->view->highlightedGuide, g);
    EXPECT_EQ(f.editor->view->cursorResource, kKDCursorHorizontalGuide);
    // Away from it the arrow and the select hint come back.
    f.editor->Moving(EditorFixture::At(0, 40));
    f.editor->Moving(EditorFixture::At(0, 41));
    EXPECT_EQ(f.editor->view->highlightedGuide, nullptr);
    EXPECT_EQ(f.editor->view->cursorKind, kKDCursorArrow);
    EXPECT_STREQ(f.main.hints.back().c_str(), kKDHintSelect);
}
