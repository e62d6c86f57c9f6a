// The transformation page: values shown in the display unit, resizing around the centre and
// with a locked aspect, rotation, several objects moved as one undo step recorded before the
// change, locked objects left out, text scaled with auto-size text, and the lanes of a pool.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "catalogueedit.h"
#include "dialogs/transformationdialog.h"
#include "../../tests/testobjects.h"
#include "pagetest.h"

namespace {

// Field views: each up-down input keeps its text in the control after its id.
constexpr int kRotationText = kKDTransformRotation + 1;
constexpr int kHorizontalText = kKDTransformHorizontal + 1;
constexpr int kVerticalText = kKDTransformVertical + 1;
constexpr int kHeightText = kKDTransformHeight + 1;
constexpr int kWidthText = kKDTransformWidth + 1;
constexpr int kLanesText = kKDTransformLanes + 1;

std::string Text(LWindow& w, int id)
{
    char text[260] = {};
    return w.GetEditText(id, text) ? text : "";
}

// Types a value as the user would: the field's change runs the page.
void Type(KDTransformationDialogEm& page, int id, const char* text)
{
    page.SetEditText(id, text);
    page.dinChanged();
}

class LockedCircle : public SceneSymbol {
public:
    bool IsDimensionLocked() const override { return true; }
};

// A pool of the swimlane catalogue.
class TestPoolFactory : public KDSymbolFactory {
public:
    static TestPoolFactory* Get()
    {
        static TestPoolFactory* f = new TestPoolFactory;
        return f;
    }
    const char* GetName() const override { return "Test Pool"; }
    unsigned GetCatalogueIndex() const override { return kKDSwimlaneCatalogue; }
    KDSymbol* CreateSymbol() override;
    KDNode* CreateNode(KDSymbol* symbol) override { return new KDFigureNode(symbol); }
};

class TestPool : public KDSymbolSwimlane {
public:
    KDSymbolFactory* GetFactory() const override { return TestPoolFactory::Get(); }
    void UpdateLanes(unsigned long count) override
    {
        if (count) lanes = count;
    }
    void SetUniformWidth() override {}
    unsigned long GetLaneCount() const override { return lanes; }
    unsigned long lanes = 3;
};

KDSymbol* TestPoolFactory::CreateSymbol()
{
    return new TestPool;
}

template <class T>
T* Add(VGPageHost& h, float x, float y, float w, float hh)
{
    T* s = new T;
    s->vPosition = Vec2<float>(x, y);
    s->vHalfSize = Vec2<float>(w / 2, hh / 2);
    KDObject* o = s;
    h.f.doc->Append(&o, 1, nullptr);
    h.f.editor->UpdateDocument();
    return s;
}

}  // namespace

TEST(TransformationPage, ShowsAndSetsInTheDisplayUnit)
{
    VG_REQUIRE_GTK();
    VGPageHost h;
    h.unit = 3;
    SceneSymbol* r = h.Rect(100, 50, 40, 20);
    h.Select({r});
    KDTransformationDialogEm page(*h.f.editor, nullptr, nullptr);
    h.Embed(page);
    page.UpdateControlValues();
    char label[260] = {};
    EXPECT_STREQ(page.GetText(kKDTransformWidthLabel, label, sizeof label), "Width (cm):");
    EXPECT_EQ(Text(page, kWidthText), "4");
    EXPECT_EQ(Text(page, kHorizontalText), "10");
    EXPECT_EQ(Text(page, kHeightText), "2");
    EXPECT_EQ(Text(page, kRotationText), "0");
    EXPECT_DOUBLE_EQ(page.width.maximum, double(float(1000)));
    Type(page, kWidthText, "6");
    EXPECT_NEAR(2 * r->vHalfSize.x, 60, 1e-3);
    EXPECT_NEAR(2 * r->vHalfSize.y, 20, 1e-3);
    EXPECT_NEAR(r->vPosition.x, 100, 1e-3);
    EXPECT_EQ(h.Steps(), (std::vector<std::string>{"Move / Resize / Rotate multiple objects"}));
    // The same value again changes nothing and records nothing.
    Type(page, kWidthText, "6.00");
    EXPECT_EQ(h.Steps().size(), 1u);
    // The step was recorded before the change: undo restores the old width.
    h.f.editor->Undo();
    EXPECT_NEAR(2 * r->vHalfSize.x, 40, 1e-3);
    page.Destroy();
}

TEST(TransformationPage, UnitsOfTheFields)
{
    VG_REQUIRE_GTK();
    struct Case {
        int unit;
        const char* name;
        double maximum, step;
        const char* width;
    } const cases[] = {
        {0, "Pt", 28346.45703125, 70.86614227294922, "113.39"},
        {1, "in", 393.7007751464844, 0.9842519760131836, "1.57"},
        {2, "mm", 10000, 25, "40"},
        {3, "cm", 1000, 2.5, "4"},
        {7, "mm", 10000, 25, "40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        VGPageHost h;
        h.unit = c.unit;
        SceneSymbol* r = h.Rect(0, 0, 40, 20);
        h.Select({r});
        KDTransformationDialogEm page(*h.f.editor, nullptr, nullptr);
        h.Embed(page);
        page.UpdateControlValues();
        char label[260] = {};
        EXPECT_EQ(std::string(page.GetText(kKDTransformHeightLabel, label, sizeof label)),
                  std::string("Height (") + c.name + "):");
        EXPECT_NEAR(page.width.maximum, c.maximum, 1e-6);
        EXPECT_NEAR(page.width.step, c.step, 1e-6);
        EXPECT_DOUBLE_EQ(page.horizontal.minimum, -10000);
        EXPECT_EQ(Text(page, kWidthText), c.width);
        page.Destroy();
    }
}

TEST(TransformationPage, LockedAspectRotationAndLockedObjects)
{
    VG_REQUIRE_GTK();
    VGPageHost h;
    LockedCircle* circle = Add<LockedCircle>(h, 0, 0, 20, 20);
    SceneSymbol* locked = h.Rect(50, 0, 10, 10);
    locked->bLocked = true;
    h.Select({locked, circle});
    KDTransformationDialogEm page(*h.f.editor, nullptr, nullptr);
    h.Embed(page);
    page.UpdateControlValues();
    // The locked shape is neither shown nor changed: the circle's values are shown.
    ASSERT_EQ(page.objects.size, 1u);
    EXPECT_EQ(Text(page, kHorizontalText), "0");
    Type(page, kHeightText, "30");
    EXPECT_NEAR(2 * circle->vHalfSize.x, 30, 1e-3);
    EXPECT_NEAR(2 * circle->vHalfSize.y, 30, 1e-3);
    EXPECT_NEAR(locked->vHalfSize.x, 5, 1e-6);

    Type(page, kRotationText, "90");
    EXPECT_NEAR(circle->rRotation.c, 0, 1e-6);
    EXPECT_NEAR(circle->rRotation.s, 1, 1e-6);
    EXPECT_NEAR(locked->rRotation.c, 1, 1e-6);
    Type(page, kRotationText, "-360");
    page.UpdateControlValues();
    EXPECT_EQ(Text(page, kRotationText), "0");
    // Sizes below the least half-size of 0.1 mm are held there.
    Type(page, kWidthText, "0");
    EXPECT_GE(circle->vHalfSize.x, 0.1f);
    EXPECT_GE(circle->vHalfSize.y, 0.1f);
    page.Destroy();
}

TEST(TransformationPage, SeveralObjectsMoveAsOneStep)
{
    VG_REQUIRE_GTK();
    VGPageHost h;
    SceneSymbol* a = h.Rect(10, 10, 10, 10);
    SceneSymbol* b = h.Rect(40, 30, 10, 10);
    const KDAnchor centre(0, 0, 0xF);
    a->SetAnchors(&centre, 1);
    b->SetAnchors(&centre, 1);
    KDConnector* k = AddConnector(*h.f.doc, kKDConnectorStraight, a, b);
    h.f.editor->UpdateDocument();
    const std::vector<Vec2<float>> route = Points(k);
    h.Select({a, b});
    KDTransformationDialogEm page(*h.f.editor, nullptr, nullptr);
    h.Embed(page);
    page.UpdateControlValues();
    Type(page, kHorizontalText, "70");
    EXPECT_NEAR(a->vPosition.x, 70, 1e-3);
    EXPECT_NEAR(b->vPosition.x, 70, 1e-3);
    // Only the horizontal value changed: the vertical positions stay.
    EXPECT_NEAR(a->vPosition.y, 10, 1e-3);
    EXPECT_NEAR(b->vPosition.y, 30, 1e-3);
    EXPECT_EQ(h.Steps().size(), 1u);
    EXPECT_FALSE(h.f.doc->bSaved);
    // The connector between them followed.
    EXPECT_FALSE(SameRoute(Points(k), route));
    h.f.editor->Undo();
    EXPECT_NEAR(a->vPosition.x, 10, 1e-3);
    EXPECT_NEAR(b->vPosition.x, 40, 1e-3);
    EXPECT_TRUE(SameRoute(Points(k), route));
    page.Destroy();
}

TEST(TransformationPage, AutoSizeTextScalesTheText)
{
    VG_REQUIRE_GTK();
    for (bool autoSize : {true, false}) {
        SCOPED_TRACE(autoSize ? "auto-size on" : "auto-size off");
        VGPageHost h;
        h.f.main.autoSizeText = autoSize;
        SceneSymbol* r = h.Rect(0, 0, 40, 20);
        VGPageHost::GiveText(r, 10, false);
        h.Select({r});
        KDTransformationDialogEm page(*h.f.editor, nullptr, nullptr);
        h.Embed(page);
        page.UpdateControlValues();
        Type(page, kWidthText, "80");
        EXPECT_EQ(r->pText->GetStateIndependent(0).size, autoSize ? 40 : 20);
        // Undo gives the text its size back.
        h.f.editor->Undo();
        EXPECT_EQ(r->pText->GetStateIndependent(0).size, 20);
        page.Destroy();
    }
}

TEST(TransformationPage, LanesFieldOfASelectedPool)
{
    VG_REQUIRE_GTK();
    VGPageHost h;
    TestPool* pool = Add<TestPool>(h, 0, 0, 100, 60);
    h.Select({pool});
    KDTransformationDialogEm page(*h.f.editor, nullptr, nullptr);
    h.Embed(page);
    ASSERT_TRUE(page.bLanes);
    page.UpdateControlValues();
    EXPECT_EQ(Text(page, kLanesText), "3");
    const KDPageUnits u = page.Units();
    EXPECT_EQ(page.ComputeHeightPixels(), u.RoundH(8.24) + 10 * u.RoundH(1.23));
    Type(page, kLanesText, "5");
    EXPECT_EQ(pool->lanes, 5u);
    // Recorded as the lane actions are: one undo gives the old count back, redo the new one.
    h.f.editor->Undo();
    EXPECT_EQ(pool->lanes, 3u);
    h.f.editor->Redo();
    EXPECT_EQ(pool->lanes, 5u);
    // Values beyond the field's limits are clamped before they are read.
    Type(page, kLanesText, "80");
    EXPECT_EQ(pool->lanes, 50u);
    page.Destroy();

    // Without a pool at the start there is no lanes field.
    SceneSymbol* r = h.Rect(0, 0, 10, 10);
    h.Select({r});
    KDTransformationDialogEm plain(*h.f.editor, nullptr, nullptr);
    h.Embed(plain);
    EXPECT_FALSE(plain.bLanes);
    EXPECT_EQ(LWindow::GetControlHandle(plain.hView, kKDTransformLanes), nullptr);
    plain.Destroy();
}
