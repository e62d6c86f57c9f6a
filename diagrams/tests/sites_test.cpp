// Connection sites around the pointer, their highlight and the press that starts a connector;
// the hot connector anchor of new texts; connector labels as attached texts; automatic
// connection to a hub; the connector type of the selection.
#include <gtest/gtest.h>

#include "command.h"
#include "editortest.h"
#include "llib/gui/richtextarea.h"
#include "node.h"
#include "sitecanvas.h"
#include "stroke.h"
#include "testobjects.h"
#include "textsymbol.h"
#include "vgdtest.h"

namespace {

// The nine default anchors and one more that leaves in any direction.
void GiveAnchors(KDSymbol* s)
{
    // Indices 0 to 8 keep the order of the nine-anchor set, so the tests can name anchors by
    // number: 0 is the centre, 8 the right side. The extra one is index 9. Anchor coordinates are
    // fractions of the half extents, so (0.5, 0.5) on a 10 by 10 half-size rectangle lies 5 right
    // of and 5 below its centre.
    KDAnchor anchors[10];
    for (int i = 0; i < 9; ++i) anchors[i] = kKDAnchorSet9[i];
    anchors[9] = KDAnchor(0.5f, 0.5f, kKDAnchorAny);
    s->SetAnchors(anchors, 10);
}

bool Reddish(LPixelColour c)
{
    // The limits leave room for blended edges. White fails because its green and blue are high,
    // black because its red is low, so neither background can pass for a dot.
    return c.GetRed() > 200 && c.GetGreen() < 60 && c.GetBlue() < 60;
}
bool Bluish(LPixelColour c)
{
    return c.GetBlue() > 200 && c.GetRed() < 60 && c.GetGreen() < 60;
}
bool Whitish(LPixelColour c)
{
    // Any light grey passes, because a thin white rim blends with the black background around it.
    // Pure red and pure blue fail, since two of their channels are near zero.
    return c.GetRed() > 100 && c.GetGreen() > 100 && c.GetBlue() > 100;
}

std::vector<unsigned> Anchors(const LSizedArray<ConnectSite>& sites)
{
    // A std::vector lets the expectations compare the whole list at once, order included, and
    // print both sides when they differ.
    std::vector<unsigned> out;
    for (uint64_t i = 0; i < sites.size; ++i) out.push_back(sites[i].anchor);
    return out;
}

// Makes a connector from document points that is joined to no symbol. It is built completely
// before it enters the document, and the editor is then updated, so callers get a connector they
// can hover, select or attach texts to at once.
KDConnector* FreeConnector(EditorFixture& f, KDConnectorType type, std::vector<Vec2<float>> points)
{
    KDConnector* k = new KDConnector;
    f.doc->SetConnectorType(k, type);
    k->nArrowB = kKDArrowNone;
    // The count has to be set first, because the loop then writes the points by index.
    f.doc->SetConnectorPointCount(k, unsigned(points.size()));
    for (size_t i = 0; i < points.size(); ++i) f.doc->SetConnectorPoint(k, unsigned(i), points[i]);
    // Append takes the address of a KDObject pointer, and the address of a KDConnector pointer
    // does not convert to that, hence the extra variable.
    KDObject* o = k;
    f.doc->Append(&o, 1, nullptr);
    f.editor->UpdateDocument();
    return k;
}

// Follows one gesture from hover to press: the move fills hoverSites and closestSite, the draw
// shows them as dots, and the press at the same point uses the closest one to start a connector
// and drops the dots.
TEST(EditorSites, TheSelectToolOffersAnUnselectedShapesAnchorsAndItsRedDotStartsAConnector)
{
    EditorFixture f;
    SceneSymbol* r = f.Rect(0, 0, 10, 10);
    GiveAnchors(r);
    f.editor->UpdateDocument();
    // 3 px right of the right-side anchor (1, 0), index 8.
    f.editor->Moving(EditorFixture::At(13, 0));
    // Every anchor but the centre, the direction-15 one included; the right side closest.
    EXPECT_EQ(Anchors(f.editor->hoverSites), (std::vector<unsigned>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // With no site in reach closestSite is 0xFFFFFFFF, so the index is checked before it is used.
    ASSERT_LT(f.editor->closestSite, f.editor->hoverSites.size);
    EXPECT_EQ(f.editor->hoverSites[f.editor->closestSite].anchor, 8u);

    SiteCanvas canvas(400, 300);
    f.editor->Draw(canvas.Context(), f.editor->view->GetViewTransform());
    // The view puts the document origin at pixel (200, 150) with one pixel per unit, so the right
    // anchor (10, 0) is at (210, 150) and the left one at (190, 150). The first At ends the
    // painting, so nothing can be drawn on this canvas after it.
    EXPECT_TRUE(Reddish(canvas.At(210, 150)));
    EXPECT_TRUE(Bluish(canvas.At(190, 150)));
    EXPECT_TRUE(Bluish(canvas.At(205, 155)));  // the extra anchor (0.5, 0.5)

    // Forgets the repaints caused by the hover, so that only those of the press are examined
    // below.
    f.View().invalidated.clear();
    f.Press(EditorFixture::At(13, 0));
    EXPECT_EQ(f.services, std::vector<std::string>{"createConnector 2"});
    EXPECT_EQ(f.OperationName(), "connector");
    // The forgotten dots are repainted where they were on screen: the sites' box grown by 4.
    bool repainted = false;
    // The sites span -10 to 10 on both axes. Grown by 4 and moved to the view's origin that is 186
    // to 214 across and 136 to 164 down. The limit of 260 on the right keeps a repaint of the
    // whole view from passing.
    for (const LBoundingBox2T<float>& r : f.View().invalidated)
        repainted |= r.left <= 186 && r.top <= 136 && r.right >= 214 && r.bottom >= 164 && r.right < 260;
    EXPECT_TRUE(repainted);
}

// With the select tool the centre anchor is not offered, so a press on the middle reaches the
// shape itself and not a site. Once the shape is selected it offers no sites at all, even 3 px
// from its right anchor.
TEST(EditorSites, ASelectedShapeOffersNoneAndAPressOnItsMiddleStillMovesIt)
{
    EditorFixture f;
    SceneSymbol* r = f.Rect(0, 0, 10, 10);
    r->SetAnchors(kKDAnchorSet9, 9);
    f.editor->UpdateDocument();
    f.editor->Moving(EditorFixture::At(0, 0));
    EXPECT_EQ(f.editor->closestSite, 0xFFFFFFFFu);  // the others are 10 px away
    // The click both selects the shape and leaves its edit operation active. The empty service
    // list shows that no connector was started on the way.
    f.Click(EditorFixture::At(0, 0));
    EXPECT_EQ(f.OperationName(), "edit A");
    EXPECT_TRUE(f.services.empty());
    // Selected: its handles keep the press.
    f.editor->Moving(EditorFixture::At(13, 0));
    EXPECT_EQ(f.editor->hoverSites.size, 0u);
    EXPECT_EQ(f.editor->closestSite, 0xFFFFFFFFu);
}

TEST(EditorSites, ConnectorToolsKeepTheCentreAndHideDirectionFifteenOnlyAmongSeveral)
{
    EditorFixture f;
    SceneSymbol* many = f.Rect(0, 0, 10, 10);
    many->SetAnchors(kKDAnchorSet9, 9);
    SceneSymbol* single = f.Rect(60, 0, 10, 10);
    const KDAnchor any(0, 0, kKDAnchorAny);
    single->SetAnchors(&any, 1);
    f.editor->UpdateDocument();
    f.editor->SetTool(kKDToolConnector);
    LSizedArray<ConnectSite> sites;
    LBoundingBox2T<float> bounds;
    // The fourth argument decides about direction-15 anchors. True keeps them all, so the centre
    // comes first as index 0. False drops them from a symbol that has other anchors, but a symbol
    // whose single anchor is of that kind keeps it, or it could not be connected at all.
    f.editor->FindSites(EditorFixture::At(0, 0), sites, bounds, true, false, 5);
    EXPECT_EQ(sites.size, 9u);
    EXPECT_EQ(sites[0].anchor, 0u);
    // The box of all sites, grown by 4.
    EXPECT_FLOAT_EQ(bounds.left, -14);
    EXPECT_FLOAT_EQ(bounds.bottom, 14);
    f.editor->FindSites(EditorFixture::At(0, 0), sites, bounds, false, false, 5);
    EXPECT_EQ(Anchors(sites), (std::vector<unsigned>{1, 2, 3, 4, 5, 6, 7, 8}));
    f.editor->FindSites(EditorFixture::At(60, 0), sites, bounds, false, false, 5);
    EXPECT_EQ(Anchors(sites), std::vector<unsigned>{0});
    EXPECT_EQ(sites[0].symbol, single);
    // Nothing lies near x = 120. The same list and box are passed again on purpose: both must be
    // emptied, not left with the results of the previous search.
    f.editor->FindSites(EditorFixture::At(120, 0), sites, bounds, true, false, 5);
    EXPECT_EQ(sites.size, 0u);
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.right, 0);
}

// The distance is the larger of the horizontal and vertical offsets, not the straight line. (95,
// 109.9) is 5 and 9.9 away, which counts as 9.9 and is accepted, although the straight distance is
// about 11.1. Exactly 10 is refused.
TEST(EditorSites, TheClosestSiteIsStrictlyWithinTenPixelsByTheLargerAxis)
{
    LSizedArray<ConnectSite> sites(2, 2);
    sites[0].position = Vec2<float>(100, 100);
    sites[1].position = Vec2<float>(100, 100);
    // The identity transform makes site positions and view points the same numbers.
    const Mat2<float> v(1, 0, 0, 1, 0, 0);
    struct Case {
        Vec2<float> point;
        unsigned closest;
    };
    for (const Case& c : {Case{{110, 100}, 0xFFFFFFFFu}, Case{{100, 90}, 0xFFFFFFFFu}, Case{{109.9f, 100}, 0},
                          Case{{100, 90.1f}, 0}, Case{{95, 109.9f}, 0}}) {
        EXPECT_EQ(FindClosestSite(c.point, sites, v, 10), c.closest) << c.point.x << "," << c.point.y;
    }
    // A nearer later site wins; a tie goes to the earlier.
    sites[1].position = Vec2<float>(104, 100);
    // From (103, 100) the sites are 3 and 1 away, so the second wins. From (102, 100) both are 2
    // away, and only a strictly smaller distance replaces the earlier site.
    EXPECT_EQ(FindClosestSite(Vec2<float>(103, 100), sites, v, 10), 1u);
    EXPECT_EQ(FindClosestSite(Vec2<float>(102, 100), sites, v, 10), 0u);
}

// A search box that touches several members of a group takes its sites from just one of them, so
// the dots of neighbouring figures do not mix.
TEST(EditorSites, AGroupOffersTheAnchorsOfOneFigure)
{
    EditorFixture f;
    SceneSymbol* m1 = AddRect(*f.doc, 0, 0, 5, 5);
    SceneSymbol* m2 = AddRect(*f.doc, 20, 0, 5, 5);
    m1->SetAnchors(kKDAnchorSet8, 8);
    m2->SetAnchors(kKDAnchorSet8, 8);
    f.Group({m1, m2}, true);
    f.editor->SetTool(kKDToolConnector);
    LSizedArray<ConnectSite> sites;
    LBoundingBox2T<float> bounds;
    // The box touches both members.
    f.editor->FindSites(EditorFixture::At(10, 0), sites, bounds, true, false, 5);
    ASSERT_EQ(sites.size, 8u);
    for (uint64_t i = 0; i < sites.size; ++i) EXPECT_EQ(sites[i].symbol, m1);
    f.editor->FindSites(EditorFixture::At(22, 0), sites, bounds, true, false, 5);
    ASSERT_EQ(sites.size, 8u);
    EXPECT_EQ(sites[0].symbol, m2);
}

TEST(EditorSites, AttachedTextsSelectedSymbolsAndSelectedConnectorPointsOfferNone)
{
    EditorFixture f;
    f.editor->SetTool(kKDToolConnector);
    LSizedArray<ConnectSite> sites;
    LBoundingBox2T<float> bounds;

    KDTextSymbol* text = new KDTextSymbol;
    text->vPosition = Vec2<float>(0, 60);
    KDObject* t = text;
    f.doc->Append(&t, 1, nullptr);
    f.editor->UpdateDocument();
    // Shows first that a free text does offer sites, so that the empty result after AttachText can
    // only come from the attachment.
    f.editor->FindSites(EditorFixture::At(0, 60), sites, bounds, true, false, 5);
    EXPECT_GT(sites.size, 0u);
    KDConnector* k = FreeConnector(f, kKDConnectorStraight, {{-100, 100}, {-50, 100}});
    f.doc->AttachText(k, text, 2);
    f.editor->UpdateDocument();
    f.editor->FindSites(EditorFixture::At(0, 60), sites, bounds, true, false, 5);
    EXPECT_EQ(sites.size, 0u);

    SceneSymbol* r = f.Rect(0, 0, 10, 10);
    r->SetAnchors(kKDAnchorSet8, 8);
    // The line starts at (10, 0), exactly on the rectangle's right anchor, index 7 of the eight.
    // While the line is selected that anchor is left out, since it lies under the connector's own
    // end. A true fifth argument brings it back.
    KDConnector* line = FreeConnector(f, kKDConnectorStraight, {{10, 0}, {60, 0}});
    KDNode* node = f.Node(line);
    f.editor->SetSelection(&node, 1);
    f.editor->FindSites(EditorFixture::At(13, 0), sites, bounds, true, false, 5);
    EXPECT_EQ(Anchors(sites), (std::vector<unsigned>{0, 1, 2, 3, 4, 5, 6}));  // not (1, 0) under the end
    f.editor->FindSites(EditorFixture::At(13, 0), sites, bounds, true, true, 5);
    EXPECT_EQ(sites.size, 8u);

    node = f.Node(r);
    f.editor->SetSelection(&node, 1);
    // The fifth argument lifts only the rule about connector points. A selected symbol still
    // offers nothing.
    f.editor->FindSites(EditorFixture::At(13, 0), sites, bounds, true, true, 5);
    EXPECT_EQ(sites.size, 0u);
}

// FilterSites edits the list in place and keeps the order of what remains. A symbol counts as
// inside when the container is above it at any depth shown here: the document keeps the group's
// members as well as its direct child.
TEST(EditorSites, FilterSitesKeepsTheSitesInsideTheContainer)
{
    EditorFixture f;
    SceneSymbol* top = f.Rect(0, 0);
    SceneSymbol* inner = AddRect(*f.doc, 40, 0, 5, 5);
    SceneSymbol* other = AddRect(*f.doc, 60, 0, 5, 5);
    KDSymbolHelperGroup* group = f.Group({inner, other});
    // Each call shortens the list, so it is filled afresh before the next one.
    auto list = [&](LSizedArray<ConnectSite>& sites) {
        sites.SetArrayCapacity(3);
        sites.size = 3;
        sites[0].symbol = top;
        sites[1].symbol = inner;
        sites[2].symbol = other;
    };
    LSizedArray<ConnectSite> sites;
    list(sites);
    FilterSites(sites, f.doc);
    EXPECT_EQ(sites.size, 3u);
    list(sites);
    FilterSites(sites, group);
    ASSERT_EQ(sites.size, 2u);
    EXPECT_EQ(sites[0].symbol, inner);
    EXPECT_EQ(sites[1].symbol, other);
    list(sites);
    FilterSites(sites, inner);  // the object itself does not count
    EXPECT_EQ(sites.size, 0u);
}

TEST(EditorSites, DotsAreSizedByTheBackingScaleRedForTheClosestWithAWhiteRim)
{
    struct Case {
        double scale;
        int red, rim, clear;  // pixel columns right of the dot centre at view (50, 50)
    };
    for (const Case& c : {Case{1, 0, 2, 4}, Case{2, 2, 4, 6}}) {
        SCOPED_TRACE(c.scale);
        EditorFixture f;
        f.main.backingScale = c.scale;
        SceneSymbol* s = f.Rect(0, 0);
        s->SetAnchors(kKDAnchorSet8, 8);
        LSizedArray<ConnectSite> sites(2, 2);
        sites[0] = ConnectSite{s, 0, Vec2<float>(-150, -100)};  // view (50, 50)
        sites[1] = ConnectSite{s, 1, Vec2<float>(-100, -100)};  // view (100, 50)
        // Opaque black makes the white rim visible and lets the column beyond the dot be compared
        // exactly.
        SiteCanvas canvas(200, 100, 0xFF000000u);
        const unsigned closest = 0;
        f.editor->DrawHighlightedAnchors(canvas.Context(), f.editor->view->GetViewTransform(), sites, closest);
        // The columns grow with the backing scale. At scale 1 the centre is red, 2 pixels out is
        // rim and 4 out is background; at scale 2 the red still holds 2 out, the rim is at 4 and
        // the background at 6. The second site is not the closest and is blue.
        EXPECT_TRUE(Reddish(canvas.At(50 + c.red, 50)));
        EXPECT_TRUE(Whitish(canvas.At(50 + c.rim, 50)));
        EXPECT_EQ(canvas.At(50 + c.clear, 50).value, 0xFF000000u);
        EXPECT_TRUE(Bluish(canvas.At(100 + c.red, 50)));
    }
}

TEST(EditorSites, HiddenMiddleAnchorsAreSkippedWithTheVariant)
{
    // Declared before the fixture, so the variant is in place while the editor is built and
    // outlives it.
    VgdVariantRecord variant("VELLUMGRAPHHidemidanchoron");
    EditorFixture f;
    SceneSymbol* s = f.Rect(0, 0);
    const KDAnchor anchors[] = {{0, 0, 15}, {0, 0.3f, 8}, {0, 0.5f, 8}, {0.1f, 0.3f, 8}, {0, -0.2f, 4}, {0, 0.34f, 8}};
    const bool drawn[] = {false, false, true, true, false, false};
    s->SetAnchors(anchors, 6);
    LSizedArray<ConnectSite> sites(6, 6);
    // The view adds (200, 150), so site i lands at pixel (20 + 20 i, 50), which is where the last
    // loop looks.
    for (unsigned i = 0; i < 6; ++i) sites[i] = ConnectSite{s, i, Vec2<float>(-180 + 20.0f * float(i), -100)};
    SiteCanvas canvas(200, 100, 0xFF000000u);
    // No site is the closest, so no dot is red and a drawn one must be blue.
    const unsigned none = 0xFFFFFFFF;
    f.editor->DrawHighlightedAnchors(canvas.Context(), f.editor->view->GetViewTransform(), sites, none);
    for (unsigned i = 0; i < 6; ++i) EXPECT_EQ(Bluish(canvas.At(20 + 20 * int(i), 50)), drawn[i]) << i;
}

// --- Text anchoring ---

TEST(EditorSites, TheHotConnectorPrefersItsMiddleWithinFortyPixels)
{
    EditorFixture f;
    KDConnector* k = FreeConnector(f, kKDConnectorStraight, {{0, 0}, {60, 0}});
    struct Case {
        Vec2<float> point;  // document
        bool hot;
        int anchor;
    };
    // Anchor 0 is the start (0, 0), 1 the end (60, 0) and 2 the middle (30, 0). The reach is again
    // measured by the larger axis, but here the limit itself counts: (-20, 40) is 20 and 40 from
    // the start and is accepted, 40.5 is not. At (95, 0) the middle is 65 away, so the end at 35
    // is taken.
    for (const Case& c : {Case{{20, 0}, true, 2}, Case{{-20, 0}, true, 0}, Case{{95, 0}, true, 1}, Case{{-20, 40}, true, 0},
                          Case{{-20, 40.5f}, false, 0}, Case{{30, 41}, false, 0}}) {
        SCOPED_TRACE(c.point.x);
        f.editor->hotConnector = nullptr;
        // 7 is none of the three anchors, so it shows that a refused connector leaves hotAnchor
        // untouched.
        f.editor->hotAnchor = 7;
        EXPECT_EQ(f.editor->SetHotConnector(EditorFixture::At(c.point.x, c.point.y), k), c.hot);
        EXPECT_EQ(f.editor->hotConnector, c.hot ? k : nullptr);
        EXPECT_EQ(f.editor->hotAnchor, c.hot ? c.anchor : 7);
    }
}

// A symbol under the pointer keeps the text tool from looking at connectors: at (0, 0) the
// connector's middle is 30 px away and would be in reach. At (0, 45) no symbol is near, and the
// middle is 15 px away.
TEST(EditorSites, TheTextToolLooksForSymbolsFirst)
{
    EditorFixture f;
    f.Rect(0, 0, 10, 10);
    KDConnector* k = FreeConnector(f, kKDConnectorStraight, {{-60, 30}, {60, 30}});
    f.editor->SetTool(kKDToolText);
    f.editor->Moving(EditorFixture::At(0, 0));
    EXPECT_NE(f.editor->hotSymbol, nullptr);
    EXPECT_EQ(f.editor->hotConnector, nullptr);  // although its middle is within reach
    f.editor->Moving(EditorFixture::At(0, 45));
    EXPECT_EQ(f.editor->hotSymbol, nullptr);
    EXPECT_EQ(f.editor->hotConnector, k);
    EXPECT_EQ(f.editor->hotAnchor, 2);
}

// SetHotConnector remembers the connector and anchor, and AnchorText turns them into a link. It
// then forgets the connector, so a later text is not attached to it by accident.
TEST(EditorSites, AnchorTextAttachesAtTheHotAnchorAndClearsIt)
{
    EditorFixture f;
    KDConnector* k = FreeConnector(f, kKDConnectorStraight, {{0, 0}, {60, 0}});
    KDTextSymbol* text = new KDTextSymbol;
    text->vPosition = Vec2<float>(70, 5);
    KDObject* t = text;
    f.doc->Append(&t, 1, nullptr);
    const Mat2<float> v = f.editor->view->GetViewTransform();
    f.editor->AnchorText(text, v);  // nothing hot: nothing happens
    EXPECT_EQ(text->pLink, nullptr);
    ASSERT_TRUE(f.editor->SetHotConnector(EditorFixture::At(95, 0), k));
    f.editor->AnchorText(text, v);
    ASSERT_NE(text->pLink, nullptr);
    EXPECT_EQ(text->pLink->pConnector, k);
    EXPECT_EQ(text->pLink->nSceneAnchor, 1u);
    EXPECT_EQ(f.editor->hotConnector, nullptr);
}

// The connector with its own label and one text attached at its start.
struct LabelledConnector {
    LabelledConnector(EditorFixture& f, KDConnectorType type, std::vector<Vec2<float>> points)
    {
        // The route must have at least one point, as front and back of an empty vector are
        // undefined. Creation needs only the two ends; the inner points follow below.
        k = FreeConnector(f, type, {points.front(), points.back()});
        // The route as given, not as routing would make it.
        k->arPoints.SetSize(points.size());
        for (size_t i = 0; i < points.size(); ++i) k->arPoints[i] = points[i];
        // Runs after the points are replaced, so that the label is laid out for the final route.
        // pText is used unchecked: the type must be one that gives the connector a label, as the
        // Yes and No types used here do.
        k->pText->FindSegments(20, 20);
        w = k->pText->GetWidth();
        text = new KDTextSymbol;
        KDObject* t = text;
        f.doc->Append(&t, 1, nullptr);
        f.doc->AttachText(k, text, 0);
    }
    // Plain pointers to objects appended to the document; this struct has no destructor and
    // deletes neither.
    KDConnector* k;
    KDTextSymbol* text;
    float w;
};

// The text goes 2 above the middle. On a sloping line it also moves sideways by half the label's
// width, but at least 5, with the sign following the slope. For (0, 0) to (40, 40) the middle is
// (20, 20) and the text lands at (20 + max(5, w / 2), 18). The nearly level line gets no sideways
// shift.
TEST(EditorSites, TheDefaultLabelTextGoesAboveTheMiddleShiftedLikeTheLabel)
{
    EditorFixture f;
    struct Case {
        const char* what;
        std::vector<Vec2<float>> points;
        float shiftSign;  // 0: none
    };
    for (const Case& c : {Case{"flat", {{0, 0}, {40, 5}}, 0}, Case{"down right", {{0, 0}, {40, 40}}, 1},
                          Case{"down left", {{0, 0}, {-40, 40}}, -1}}) {
        SCOPED_TRACE(c.what);
        LabelledConnector l(f, kKDConnectorStraightYes, c.points);
        MoveDefaultConnectorText(l.k);
        const Vec2<float> middle = l.k->GetSceneAnchor(2);
        EXPECT_FLOAT_EQ(l.text->vPosition.x, middle.x + c.shiftSign * std::max(5.0f, l.w / 2));
        EXPECT_FLOAT_EQ(l.text->vPosition.y, middle.y - 2);
        EXPECT_EQ(l.text->pLink->nSceneAnchor, 2u);
        // Routing keeps it there.
        f.doc->UpdateConnector(l.k);
        EXPECT_FLOAT_EQ(l.text->vPosition.y, middle.y - 2);
    }
    // Both ends coincide, so there is no direction to place the text by, and its position and
    // anchor stay as they were.
    LabelledConnector dot(f, kKDConnectorStraightNo, {{5, 5}, {5, 5}});
    dot.text->vPosition = Vec2<float>(1, 2);
    MoveDefaultConnectorText(dot.k);
    EXPECT_EQ(dot.text->vPosition.x, 1);
    EXPECT_EQ(dot.text->pLink->nSceneAnchor, 0u);
}

// The text takes its anchor from the segment that carries the label: start for the first, middle
// for the second, end for the last. It sits one label width along that segment, 6 beside a
// vertical one or 4 above a horizontal one. In the third case the segment starts at (w, w), which
// gives (2w, w - 4).
TEST(EditorSites, TheOrthogonalLabelTextTakesTheAnchorOfItsSegment)
{
    EditorFixture f;
    // Made only to measure the label, because the routes below are multiples of its width.
    // Segments of length w are passed over in favour of the longer one.
    LabelledConnector probe(f, kKDConnectorOrthogonalYes, {{0, 0}, {0, 1}});
    const float w = probe.w;
    ASSERT_GT(w, 1);
    struct Case {
        const char* what;
        std::vector<Vec2<float>> points;
        unsigned anchor;
        Vec2<float> at;
    };
    const Case cases[] = {
        {"first, vertical", {{0, 0}, {0, 3 * w}, {40, 3 * w}}, 0, {-6, w}},
        {"second, vertical", {{0, 0}, {w, 0}, {w, 5 * w}}, 2, {w + 6, w}},
        {"third, horizontal", {{0, 0}, {w, 0}, {w, w}, {5 * w, w}}, 1, {2 * w, w - 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LabelledConnector l(f, kKDConnectorOrthogonalYes, c.points);
        MoveOrthogonalConnectorDefaultText(l.k);
        EXPECT_EQ(l.text->pLink->nSceneAnchor, c.anchor);
        EXPECT_NEAR(l.text->vPosition.x, c.at.x, 1e-4);
        EXPECT_NEAR(l.text->vPosition.y, c.at.y, 1e-4);
    }
    // A null connector must be accepted and ignored.
    MoveOrthogonalConnectorDefaultText(nullptr);
}

// --- Automatic connection and the connector type ---

TEST(EditorSites, APlacedSymbolJoinsAHubWithinAHundredPixels)
{
    struct Case {
        const char* what;
        float hubX;
        int placedMethod, passedMethod;
        bool joins;
    };
    // The facing sides are 80 apart in the near case and 140 in the far one. In the last two the
    // hub is close enough, but the placed symbol's own method differs from the one passed, so
    // nothing is joined.
    for (const Case& c : {Case{"near", 90, 2, 2, true}, Case{"far", 150, 2, 2, false}, Case{"not a joiner", 50, 0, 2, false},
                          Case{"other method", 50, 2, 3, false}}) {
        SCOPED_TRACE(c.what);
        EditorFixture f;
        SceneSymbol* hub = f.Rect(c.hubX, 0, 5, 5);
        hub->SetAnchors(kKDAnchorSet8, 8);
        hub->nConnectionMethod = kKDConnectionHub;
        SceneSymbol* placed = f.Rect(0, 0, 5, 5);
        placed->SetAnchors(kKDAnchorSet8, 8);
        placed->nConnectionMethod = c.placedMethod;
        // Counted just before the call, because building the scene may refresh the controls too.
        const int refreshes = f.main.controlRefreshes;
        f.editor->ConnectSymbols(placed, c.passedMethod);
        ASSERT_EQ(f.editor->commands.nCount, c.joins ? 1u : 0u);
        // Without a joint there is no command to look at, and ppCommands[0] below would not exist.
        if (!c.joins) continue;
        EXPECT_STREQ(f.editor->commands.ppCommands[0]->GetName(), "Create Connector");
        EXPECT_EQ(f.main.controlRefreshes, refreshes + 1);
        KDConnector* k = nullptr;
        for (KDObject* o = f.doc->pFirstChild; o; o = o->pNextSibling)
            if (o->GetObjectType() == kKDObjectTypeConnector) k = static_cast<KDConnector*>(o);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->nConnectorType, kKDConnectorStraight);
        // The hub is always end A of the new connector and the placed symbol end B, in that order.
        EXPECT_EQ(k->pSymbolA, hub);
        EXPECT_EQ(k->pSymbolB, placed);
        EXPECT_EQ(k->nArrowA, kKDArrowNone);
        EXPECT_EQ(k->nArrowB, kKDArrowNone);
        ASSERT_NE(k->pStroke, nullptr);
        EXPECT_FLOAT_EQ(k->pStroke->fWidth, 0.2f);
        const KDSolidBrush* brush = dynamic_cast<const KDSolidBrush*>(k->pStroke->pBrush);
        ASSERT_NE(brush, nullptr);
        EXPECT_EQ(brush->colour.alpha, 255);
        // Or-ing the channels gives zero only if all three are zero, so this is one check for
        // black.
        EXPECT_EQ(brush->colour.red | brush->colour.green | brush->colour.blue, 0);
        f.editor->Undo();
        // Undo takes the connector out of the tree but must not delete it yet, as k is still read
        // here.
        EXPECT_EQ(k->pParent, nullptr);
    }
}

// Locked connectors are passed over without blocking the others. If nothing in the selection can
// change, no command is recorded, so undo gets no empty step.
TEST(EditorSites, AConnectorTypeForTheSelectionIsOneUndoableCommand)
{
    EditorFixture f;
    KDConnector* open = FreeConnector(f, kKDConnectorStraight, {{0, 0}, {50, 30}});
    KDConnector* locked = FreeConnector(f, kKDConnectorStraight, {{0, 50}, {50, 80}});
    locked->bLocked = true;
    // Undo has to bring this flag back together with the type and the points, as the new type may
    // route the connector afresh.
    open->bRouteAdjusted = true;
    KDNode* lockedNode = f.Node(locked);
    f.editor->SetSelection(&lockedNode, 1);
    f.editor->UpdateConnectorTypeSelected(kKDConnectorOrthogonal);
    EXPECT_EQ(f.editor->commands.nCount, 0u);
    EXPECT_EQ(locked->nConnectorType, kKDConnectorStraight);

    KDNode* both[2] = {f.Node(open), lockedNode};
    f.editor->SetSelection(both, 2);
    // Copied before the change, to compare with the route after the undo.
    const std::vector<Vec2<float>> before = Points(open);
    f.editor->UpdateConnectorTypeSelected(kKDConnectorOrthogonal);
    ASSERT_EQ(f.editor->commands.nCount, 1u);
    EXPECT_STREQ(f.editor->commands.ppCommands[0]->GetName(), "Apply Connector Type");
    EXPECT_EQ(open->nConnectorType, kKDConnectorOrthogonal);
    EXPECT_EQ(locked->nConnectorType, kKDConnectorStraight);
    f.editor->Undo();
    EXPECT_EQ(open->nConnectorType, kKDConnectorStraight);
    EXPECT_TRUE(SameRoute(Points(open), before));
    EXPECT_TRUE(open->bRouteAdjusted);
}

}  // namespace

namespace {

TEST(EditorSites, AClickSelectsAConnectorThoughItHasNoEditOperationYet)
{
    EditorFixture f;
    KDConnector* k = FreeConnector(f, kKDConnectorStraight, {{0, 0}, {60, 0}});
    // The pointer is 3 px below the line, so the click relies on the reach around a connector, not
    // on an exact hit.
    f.Click(EditorFixture::At(30, 3));
    ASSERT_EQ(f.editor->selection.size, 1u);
    EXPECT_EQ(f.editor->selection[0]->object, k);
}

}  // namespace
