// The Business Processes catalogue: the table of all 150 kinds, then the plain events, the
// activities, the marked tasks and the conversation and data kinds built so far, each checked
// against cairo, the painted pixels, degenerate sizes, the label paint, the palette icons and a
// save and load, then their defaults, their worked geometry and what each paints.
#include <gtest/gtest.h>

#include <cstring>

#include "catalogues/symbol_bpmn.h"
#include "catalogues/symbol_flowchart.h"
#include "bpmn_testing.h"
#include "catalogue_checks.h"
#include "../../tests/createtest.h"
#include "documentview.h"
#include "pathsymbol.h"

#include "../../../llib/gtk/tests/paintcontrol_fixture.h"

namespace {

using P = LPointTemplate<float>;
using A = KDAnchor;

// --- The table as documents and the panel know it ---

struct KindRow {
    // Repeats the row's own position, so that a row left out or put in twice shows up as a
    // mismatch at the first shifted index instead of as a wrong name further down.
    unsigned index;
    const char* name;
    KDBPMNFamily family;
    // Whether a freshly placed symbol gets the top-to-bottom gradient. Where it is false and the
    // editor has no default fill, the symbol stays unfilled.
    bool gradient;
};

// Display names are never stored, so two kinds may share one (16 and 24).
const KindRow kRows[150] = {
    {0, "Start", kKDBPMNBasic, false}, {1, "Intermediate", kKDBPMNBasic, false}, {2, "End", kKDBPMNBasic, false},
    {3, "Task", kKDBPMNBasic, true}, {4, "Sub Process", kKDBPMNBasic, true}, {5, "Transaction", kKDBPMNBasic, true},
    {6, "Call Activity", kKDBPMNBasic, true}, {7, "Exclusive", kKDBPMNBasic, true},
    {8, "Event Based", kKDBPMNBasic, true}, {9, "Parallel", kKDBPMNBasic, true},
    {10, "Inclusive", kKDBPMNBasic, true}, {11, "Exclusive Event Based", kKDBPMNBasic, true},
    {12, "Complex", kKDBPMNBasic, true}, {13, "Inclusive Event Based", kKDBPMNBasic, true},
    {14, "Event SubProcess", kKDBPMNBasic, true}, {15, "Looped SubProcess", kKDBPMNBasic, true},
    {16, "Receive Task", kKDBPMNBasic, true}, {17, "User Task", kKDBPMNBasic, true},
    {18, "Attached Timer Event", kKDBPMNBasic, true}, {19, "Conversation", kKDBPMNBasic, true},
    {20, "Call Conversation", kKDBPMNBasic, true}, {21, "Sub Conversation", kKDBPMNBasic, true},
    {22, "Data Object", kKDBPMNBasic, true}, {23, "Data Store", kKDBPMNBasic, true},
    {24, "Receive Task", kKDBPMNBasic, false}, {25, "Send Task", kKDBPMNBasic, false},
    {26, "General Start", kKDBPMNDiamond, true},
    {27, "General Intermediate", kKDBPMNDiamond, true},
    {28, "General End", kKDBPMNDiamond, true},
    {29, "Message Standard", kKDBPMNDiamond, true},
    {30, "Message Interrupting", kKDBPMNDiamond, true},
    {31, "Message Non-Interrupting", kKDBPMNDiamond, true},
    {32, "Message Catching", kKDBPMNDiamond, true},
    {33, "Message Boundary Interrupting", kKDBPMNDiamond, true},
    {34, "Message Boundary Non-Interrupting", kKDBPMNDiamond, true},
    {35, "Message Throwing", kKDBPMNDiamond, true},
    {36, "Message End", kKDBPMNDiamond, true},
    {37, "Timer Standard", kKDBPMNDiamond, true},
    {38, "Timer Interrupting", kKDBPMNDiamond, true},
    {39, "Timer Non-Interrupting", kKDBPMNDiamond, true},
    {40, "Timer Catching", kKDBPMNDiamond, true},
    {41, "Timer Boundary Interrupting", kKDBPMNDiamond, true},
    {42, "Timer Boundary Non-Interrupting", kKDBPMNDiamond, true},
    {43, "Escalation Interrupting", kKDBPMNDiamond, true},
    {44, "Escalation Non-Interrupting", kKDBPMNDiamond, true},
    {45, "Escalation Boundary Interrupting", kKDBPMNDiamond, true},
    {46, "Escalation Boundary Non-Interrupting", kKDBPMNDiamond, true},
    {47, "Escalation Throwing", kKDBPMNDiamond, true},
    {48, "Escalation End", kKDBPMNDiamond, true},
    {49, "Conditional Standard", kKDBPMNDiamond, true},
    {50, "Conditional Interrupting", kKDBPMNDiamond, true},
    {51, "Conditional Non-Interrupting", kKDBPMNDiamond, true},
    {52, "Conditional Catching", kKDBPMNDiamond, true},
    {53, "Conditional Boundary Interrupting", kKDBPMNDiamond, true},
    {54, "Conditional Boundary Non-Interrupting", kKDBPMNDiamond, true},
    {55, "Link Catching", kKDBPMNDiamond, true},
    {56, "Link Throwing", kKDBPMNDiamond, true},
    {57, "Error Interrupting", kKDBPMNDiamond, true},
    {58, "Error Boundary Interrupting", kKDBPMNDiamond, true},
    {59, "Error End", kKDBPMNDiamond, true},
    {60, "Cancel Boundary Interrupting", kKDBPMNDiamond, true},
    {61, "Cancel End", kKDBPMNDiamond, true},
    {62, "Compensation Interrupting", kKDBPMNDiamond, true},
    {63, "Compensation Boundary Interrupting", kKDBPMNDiamond, true},
    {64, "Compensation Throwing", kKDBPMNDiamond, true},
    {65, "Compensation End", kKDBPMNDiamond, true},
    {66, "Signal Standard", kKDBPMNDiamond, true},
    {67, "Signal Interrupting", kKDBPMNDiamond, true},
    {68, "Signal Non-Interrupting", kKDBPMNDiamond, true},
    {69, "Signal Catching", kKDBPMNDiamond, true},
    {70, "Signal Boundary Interrupting", kKDBPMNDiamond, true},
    {71, "Signal Boundary Non-Interrupting", kKDBPMNDiamond, true},
    {72, "Signal Throwing", kKDBPMNDiamond, true},
    {73, "Signal End", kKDBPMNDiamond, true},
    {74, "Multiple Standard", kKDBPMNDiamond, true},
    {75, "Multiple Interrupting", kKDBPMNDiamond, true},
    {76, "Multiple Non-Interrupting", kKDBPMNDiamond, true},
    {77, "Multiple Catching", kKDBPMNDiamond, true},
    {78, "Multiple Boundary Interrupting", kKDBPMNDiamond, true},
    {79, "Multiple Boundary Non-Interrupting", kKDBPMNDiamond, true},
    {80, "Multiple Throwing", kKDBPMNDiamond, true},
    {81, "Multiple End", kKDBPMNDiamond, true},
    {82, "Multiple Start", kKDBPMNDiamond, true},
    {83, "Parallel Multiple Standard", kKDBPMNDiamond, true},
    {84, "Parallel Multiple Interrupting", kKDBPMNDiamond, true},
    {85, "Parallel Multiple Non-Interrupting", kKDBPMNDiamond, true},
    {86, "Parallel Multiple Catching", kKDBPMNDiamond, true},
    {87, "Parallel Multiple Boundary Interrupting", kKDBPMNDiamond, true},
    {88, "Parallel Multiple Boundary Non-Interrupting", kKDBPMNDiamond, true},
    {89, "Terminate", kKDBPMNDiamond, true},
    {90, "Message Standard", kKDBPMNCircle, false},
    {91, "Message Interrupting", kKDBPMNCircle, false},
    {92, "Message Non-Interrupting", kKDBPMNCircle, false},
    {93, "Message Catching", kKDBPMNCircle, false},
    {94, "Message Boundary Interrupting", kKDBPMNCircle, false},
    {95, "Message Boundary Non-Interrupting", kKDBPMNCircle, false},
    {96, "Message Throwing", kKDBPMNCircle, false},
    {97, "Message End", kKDBPMNCircle, false},
    {98, "Timer Standard", kKDBPMNCircle, false},
    {99, "Timer Interrupting", kKDBPMNCircle, false},
    {100, "Timer Non-Interrupting", kKDBPMNCircle, false},
    {101, "Timer Catching", kKDBPMNCircle, false},
    {102, "Timer Boundary Interrupting", kKDBPMNCircle, false},
    {103, "Timer Boundary Non-Interrupting", kKDBPMNCircle, false},
    {104, "Escalation Interrupting", kKDBPMNCircle, false},
    {105, "Escalation Non-Interrupting", kKDBPMNCircle, false},
    {106, "Escalation Boundary Interrupting", kKDBPMNCircle, false},
    {107, "Escalation Boundary Non-Interrupting", kKDBPMNCircle, false},
    {108, "Escalation Throwing", kKDBPMNCircle, false},
    {109, "Escalation End", kKDBPMNCircle, false},
    {110, "Conditional Standard", kKDBPMNCircle, false},
    {111, "Conditional Interrupting", kKDBPMNCircle, false},
    {112, "Conditional Non-Interrupting", kKDBPMNCircle, false},
    {113, "Conditional Catching", kKDBPMNCircle, false},
    {114, "Conditional Boundary Interrupting", kKDBPMNCircle, false},
    {115, "Conditional Boundary Non-Interrupting", kKDBPMNCircle, false},
    {116, "Link Catching", kKDBPMNCircle, false},
    {117, "Link Throwing", kKDBPMNCircle, false},
    {118, "Error Interrupting", kKDBPMNCircle, false},
    {119, "Error Boundary Interrupting", kKDBPMNCircle, false},
    {120, "Error End", kKDBPMNCircle, false},
    {121, "Cancel Boundary Interrupting", kKDBPMNCircle, false},
    {122, "Cancel End", kKDBPMNCircle, false},
    {123, "Compensation Interrupting", kKDBPMNCircle, false},
    {124, "Compensation Boundary Interrupting", kKDBPMNCircle, false},
    {125, "Compensation Throwing", kKDBPMNCircle, false},
    {126, "Compensation End", kKDBPMNCircle, false},
    {127, "Signal Standard", kKDBPMNCircle, false},
    {128, "Signal Interrupting", kKDBPMNCircle, false},
    {129, "Signal Non-Interrupting", kKDBPMNCircle, false},
    {130, "Signal Catching", kKDBPMNCircle, false},
    {131, "Signal Boundary Interrupting", kKDBPMNCircle, false},
    {132, "Signal Boundary Non-Interrupting", kKDBPMNCircle, false},
    {133, "Signal Throwing", kKDBPMNCircle, false},
    {134, "Signal End", kKDBPMNCircle, false},
    {135, "Multiple Standard", kKDBPMNCircle, false},
    {136, "Multiple Interrupting", kKDBPMNCircle, false},
    {137, "Multiple Non-Interrupting", kKDBPMNCircle, false},
    {138, "Multiple Catching", kKDBPMNCircle, false},
    {139, "Multiple Boundary Interrupting", kKDBPMNCircle, false},
    {140, "Multiple Boundary Non-Interrupting", kKDBPMNCircle, false},
    {141, "Multiple Throwing", kKDBPMNCircle, false},
    {142, "Multiple End", kKDBPMNCircle, false},
    {143, "Multiple Start", kKDBPMNCircle, false},
    {144, "Parallel Multiple Standard", kKDBPMNCircle, false},
    {145, "Parallel Multiple Interrupting", kKDBPMNCircle, false},
    {146, "Parallel Multiple Non-Interrupting", kKDBPMNCircle, false},
    {147, "Parallel Multiple Catching", kKDBPMNCircle, false},
    {148, "Parallel Multiple Boundary Interrupting", kKDBPMNCircle, false},
    {149, "Parallel Multiple Boundary Non-Interrupting", kKDBPMNCircle, false},
};

// --- The outlines as cairo draws them ---

// Cairo flattens curves to a tenth of a unit by default, and the miters at the flat pieces'
// corners then stand out of a small circle's stroke.
void OFine(cairo_t* cr)
{
    // The tolerance stays in the context after the builder returns, so it also holds for the fill
    // or stroke that follows.
    cairo_set_tolerance(cr, 0.001);
}

// Takes half-sizes, like the other builders here: w = 5, h = 5 is the box from -5, -5 with sides
// of 10, swept through a full turn from angle 0.
void OEllipse(cairo_t* cr, float w, float h)
{
    OFine(cr);
    OracleRayArc(cr, -w, -h, 2 * w, 2 * h, 0, 360);
    cairo_close_path(cr);
}

// The inner ring lies in by the same distance on both axes, not by the same ratio: at 10 x 5 that
// is 0.18 * 5 = 0.9, so the inner half-sizes are 9.1 and 4.1.
void OIntermediateRings(cairo_t* cr, float w, float h)
{
    const float c = 0.18f * std::min(w, h);
    OEllipse(cr, w - c, h - c);
    // Closing the inner ring leaves a current point on it. Without a new sub path the outer arc
    // would begin with a line from there, and that line would be stroked.
    cairo_new_sub_path(cr);
    OEllipse(cr, w, h);
}

// The height is ignored on purpose of the check: this kind is a true circle whose radius is the
// half-width, so 10 x 5 gives radius 10 and 5 x 10 gives radius 5.
void OEnd(cairo_t* cr, float w, float)
{
    OFine(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, w, 0, 2 * M_PI);
    cairo_close_path(cr);
}

// The corner radius is a quarter of the smaller half-size, 2.5 at 18 x 10. With y pointing down,
// cairo's growing angles run clockwise on the screen, so the four edges and arcs join up from the
// left end of the top edge round to the start.
void ORounded(cairo_t* cr, double w, double h)
{
    const double r = 0.25 * std::min(w, h);
    OFine(cr);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, -(w - r), -h);
    cairo_line_to(cr, w - r, -h);
    cairo_arc(cr, w - r, -h + r, r, -M_PI / 2, 0);
    cairo_line_to(cr, w, h - r);
    cairo_arc(cr, w - r, h - r, r, 0, M_PI / 2);
    cairo_line_to(cr, -(w - r), h);
    cairo_arc(cr, -w + r, h - r, r, M_PI / 2, M_PI);
    cairo_line_to(cr, -w, -(h - r));
    cairo_arc(cr, -w + r, -h + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void OTask(cairo_t* cr, float w, float h)
{
    ORounded(cr, w, h);
}

// The inner border is shrunk by a different ratio on each axis and then takes its radius from the
// shrunken size: 18 x 10 gives 16.65 x 8.75 and a radius of 2.1875, not the outer 2.5.
void OTransactionInner(cairo_t* cr, float w, float h)
{
    ORounded(cr, 0.925 * w, 0.875 * h);
}

void OHexagon(cairo_t* cr, float w, float h)
{
    std::vector<P> points;
    for (int i = 0; i < 6; ++i)
        points.emplace_back(float(w * std::cos(i * M_PI / 3)), float(h * std::sin(i * M_PI / 3)));
    OraclePolygon(cr, points);
}

// The page with its top right corner cut off, from (8, -4.8) to (1.6, -12) at 8 x 12. The two fold
// lines are added as open figures, so they are stroked but enclose no area of their own.
void ODataObjectPage(cairo_t* cr, float w, float h)
{
    OraclePolygon(cr, {{-w, -h}, {-w, h}, {w, h}, {w, -0.4f * h}, {0.2f * w, -h}});
    OraclePolygon(cr, {{w, -0.4f * h}, {0.2f * w, -0.4f * h}}, false);
    OraclePolygon(cr, {{0.2f * w, -h}, {0.2f * w, -0.4f * h}}, false);
    // The arrow runs clockwise on the screen while the page runs the other way round, so it is a
    // hole in the fill under either fill rule. At 8 x 12 its shaft covers x from -7.2 to -4 and y
    // from -8.4 to -7.2.
    OraclePolygon(cr, {{-0.9f * w, -0.7f * h}, {-0.5f * w, -0.7f * h}, {-0.5f * w, -0.8f * h}, {-0.3f * w, -0.65f * h},
                       {-0.5f * w, -0.5f * h}, {-0.5f * w, -0.6f * h}, {-0.9f * w, -0.6f * h}});
}

// The rims as circle arcs of depth d through the half-width's ends.
void ODataStoreLines(cairo_t* cr, float w, float h)
{
    // The depth of each rim is a fifth of the half-height but no more than the half-width, where
    // the arc has become a half circle; a greater depth could not be reached by the shorter arc.
    const double d = std::min<double>(w, 0.2 * h);
    // The circle through both ends of a chord of half-length w with depth d satisfies R * R = w *
    // w + (R - d) * (R - d), which gives this radius. At 12 x 14, d is 2.8 and R is 151.84 / 5.6 =
    // 27.114.
    const double R = (double(w) * w + d * d) / (2 * d);
    // Half the angle the arc spans, in degrees: atan(12 / 24.314) = 26.27 in the same example, and
    // 90 when d equals w.
    const double th = std::atan2(double(w), R - d) * 180 / M_PI;
    OFine(cr);
    // An arc of the circle whose box has the given top. The three arcs above the body pass a top
    // that is 2R less than their lowest point, so the first dips to -h + 3d and ends at -h + 2d.
    auto arc = [&](double top, double start, double sweep) {
        OracleRayArc(cr, -R, top, 2 * R, 2 * R, start, sweep);
    };
    cairo_new_sub_path(cr);
    arc(-h - 2 * R + 3 * d, 90 + th, -2 * th);
    cairo_new_sub_path(cr);
    arc(-h - 2 * R + 4 * d, 90 + th, -2 * th);
    cairo_new_sub_path(cr);
    // Upper edge of the body, drawn from left to right and dipping to -h + 2d.
    arc(-h - 2 * R + 2 * d, 90 + th, -2 * th);
    // Lower edge, drawn from right to left in the same sub path, so that the right side is the
    // line joining the two arcs and closing the path draws the left side.
    arc(h - 2 * R, 90 - th, 2 * th);
    cairo_close_path(cr);
    // The top rim's upper half is a figure of its own and stays open. Its ends, at -h + d, are
    // those of the body's upper edge, and the two arcs together make the full rim.
    cairo_new_sub_path(cr);
    arc(-h, -90 - th, 2 * th);
}

// The plain box, used for the two small envelope kinds.
void ORect(cairo_t* cr, float w, float h)
{
    cairo_rectangle(cr, -w, -h, 2 * w, 2 * h);
}

// --- What each kind must be ---

const std::vector<A> kEventAnchors = {{0, 0, 15}, {0, -1, 4}, {0, 1, 8}, {-1, 0, 1}, {1, 0, 2}};
// The top and bottom anchors follow the hexagon's flat edges instead of the box. The factor is
// rounded from 0.866, so at 14 the anchor is at 12.18 while the edge is at 12.12.
const std::vector<A> kConversationAnchors = {{0, 0, 15}, {0, -0.87f, 4}, {0, 0.87f, 8}, {-1, 0, 1}, {1, 0, 2}};

// The symbol's box drawn in by half a unit on each side: 18 x 10 gives -17.5, -9.5 to 17.5, 9.5.
LBoundingBox2T<float> Box(float w, float h)
{
    return LBoundingBox2T<float>(-w + 0.5f, -h + 0.5f, w - 0.5f, h - 0.5f);
}

// The same corners as the cairo hexagon, as a list for comparing the points of the kind's own
// path.
std::vector<P> HexagonPoints(float w, float h)
{
    std::vector<P> out;
    for (int i = 0; i < 6; ++i) out.emplace_back(float(w * std::cos(i * M_PI / 3)), float(h * std::sin(i * M_PI / 3)));
    return out;
}

// Fills in what the rows of this catalogue share. Without a stroke builder the row leaves it null,
// and an empty outline means that the kind's points are not compared one by one.
PathKindExpect Kind(unsigned index, const char* name, float w, float h, const std::vector<A>& anchors,
                    KDOracleBuild fill, KDOracleBuild stroke = nullptr, unsigned flags = 0,
                    std::vector<P> outline = {})
{
    // The 10 is the number of this catalogue in the symbol library, the same as in the GetFactory
    // calls below.
    return {10, index, name, w, h, anchors, flags, Box(w, h), std::move(outline), fill, stroke, true};
}

// Built once and kept until the program ends, so the pointers handed out by All and the references
// from KindAt stay valid through every test. Fill and stroke builders differ where a kind fills
// one shape and strokes another: Intermediate fills the outer ellipse and strokes both rings.
const std::vector<PathKindExpect>& Kinds()
{
    static const std::vector<PathKindExpect> kinds = {
        Kind(0, "Start", 5, 5, kEventAnchors, OEllipse),
        Kind(1, "Intermediate", 5, 5, kEventAnchors, OEllipse, OIntermediateRings),
        Kind(2, "End", 5, 5, kEventAnchors, OEnd, nullptr, kExpectOwnStyle),
        Kind(3, "Task", 18, 10, kEventAnchors, OTask),
        Kind(4, "Sub Process", 18, 10, kEventAnchors, OTask, OTask),
        Kind(5, "Transaction", 18, 10, kEventAnchors, OTask, OTransactionInner),
        Kind(6, "Call Activity", 18, 10, kEventAnchors, OTask, OTask),
        Kind(14, "Event SubProcess", 18, 10, kEventAnchors, OTask, nullptr, kExpectOwnStyle),
        Kind(15, "Looped SubProcess", 18, 10, kEventAnchors, OTask),
        Kind(16, "Receive Task", 18, 10, kEventAnchors, OTask),
        Kind(17, "User Task", 18, 10, kEventAnchors, OTask),
        Kind(18, "Attached Timer Event", 18, 10, kEventAnchors, OTask),
        Kind(19, "Conversation", 14, 14, kConversationAnchors, OHexagon, nullptr, 0, HexagonPoints(14, 14)),
        Kind(20, "Call Conversation", 14, 14, kConversationAnchors, OHexagon, nullptr, kExpectOwnStyle,
             HexagonPoints(14, 14)),
        Kind(21, "Sub Conversation", 14, 14, kConversationAnchors, OHexagon),
        Kind(22, "Data Object", 8, 12, kEventAnchors, ODataObjectPage),
        Kind(23, "Data Store", 12, 14, kEventAnchors, ODataStoreLines),
        Kind(24, "Receive Task", 10, 6, kEventAnchors, ORect, nullptr, 0,
             {{-10, -6}, {10, -6}, {10, 6}, {-10, 6}, {-8.5f, -6}, {8.5f, -6}, {0, 0}}),
        Kind(25, "Send Task", 10, 6, kEventAnchors, ORect),
    };
    return kinds;
}

// Pointers into the static table, in its order; nothing is copied and the caller must not free
// them.
std::vector<const PathKindExpect*> All()
{
    std::vector<const PathKindExpect*> out;
    for (const PathKindExpect& k : Kinds()) out.push_back(&k);
    return out;
}

// The indices in ascending order, with a gap from 7 to 13. A row added to the table joins the
// placing, gradient, icon and user path tests through this list.
std::vector<unsigned> BuiltIndices()
{
    std::vector<unsigned> out;
    for (const PathKindExpect& k : Kinds()) out.push_back(k.index);
    return out;
}

// An index without a row answers the first row, Start, so callers must ask only for indices the
// table holds; 7 to 13 have none.
const PathKindExpect& KindAt(unsigned index)
{
    for (const PathKindExpect& k : Kinds())
        if (k.index == index) return k;
    return Kinds().front();
}

// The figures of a path, each the points of its segments in order; a curve's points are taken
// along it, not its control points.
std::vector<std::vector<P>> Figures(const LGraphicsPath& path)
{
    // A figure begins at a start segment. The check for an empty list also opens one for a path
    // that begins with some other segment, so that there is a figure to add to.
    std::vector<std::vector<P>> out;
    for (const LGraphicsPathSegment* s = path.first; s; s = s->next) {
        if (s->type == LGraphicsPathSegmentStart || out.empty()) out.emplace_back();
        std::vector<P>& f = out.back();
        // Lines, starts and closes pass on whatever points they hold; a segment without points
        // adds nothing.
        if (s->type != LGraphicsPathSegmentBezier && s->type != LGraphicsPathSegmentPolyBezier) {
            for (uint64_t i = 0; i < s->pointCount; ++i) f.push_back(s->points[i]);
            continue;
        }
        // Curve points come in threes, two control points and an end, and each curve starts at the
        // last point added. An incomplete group at the end is dropped, and a curve in an empty
        // figure is skipped because it has no starting point.
        for (uint64_t i = 0; i + 2 < s->pointCount && !f.empty(); i += 3) {
            const P p0 = f.back(), c1 = s->points[i], c2 = s->points[i + 1], p3 = s->points[i + 2];
            // The sixteenth step has t = 1, which is exactly the curve's end, so the next curve
            // starts from the true point. The extent between the samples can fall slightly short
            // of the curve, hence the wider tolerances where an arc's middle is measured.
            for (int k = 1; k <= 16; ++k) {
                const float t = float(k) / 16, u = 1 - t;
                f.emplace_back(u * u * u * p0.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * p3.x,
                               u * u * u * p0.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * p3.y);
            }
        }
    }
    return out;
}

// Compares each coordinate by itself, with the limit included. A coordinate that is not a number
// never counts as near.
bool Near(const P& a, float x, float y, float tolerance = 1e-4f)
{
    return std::fabs(a.x - x) <= tolerance && std::fabs(a.y - y) <= tolerance;
}

// A picture with pixel data, for the User Task factory to show.
struct Picture {
    Picture()
    {
        // Real pixels are needed, since the User Task paints no picture for a buffer that has
        // none.
        image.AllocateNewBuffer(LImageFormat(B8G8R8A8, 8, 6, false));
        (void)image.Clear(LPixelColour(255, 0, 0, 255));
    }
    // Must outlive the LentPicture that lends it, because the factory keeps only its address. The
    // tests declare the Picture first, so it is destroyed last.
    LImageBuffer image;
};

// The User Task factory shows the picture for the scope.
struct LentPicture {
    // Sets the picture on the library's one factory for kind 17, so each User Task painted in the
    // scope sees it. The library must be initialised first.
    explicit LentPicture(LImageBuffer* image) : factory(KDSymbolLibrary::GetFactory(10, 17))
    {
        factory->SaveImageBuffer(image);
    }
    // Resets to no picture, not to the one lent before, so these scopes must follow each other and
    // not nest.
    ~LentPicture() { factory->SaveImageBuffer(nullptr); }
    // Belongs to the library and is not freed here.
    KDSymbolFactory* factory;
};

}  // namespace

using BPMNCatalogue = PathKindTest;

// --- The table ---

TEST_F(BPMNCatalogue, TableHoldsEveryKindInIndexOrder)
{
    // Walks the expected rows, the static table and the library's factories by the same index, so
    // a shift in one of the three shows at the index where it starts.
    for (unsigned i = 0; i < 150; ++i) {
        SCOPED_TRACE(i);
        const KDBPMNKind& k = kKDBPMNKinds[i];
        EXPECT_EQ(kRows[i].index, i);
        EXPECT_EQ(k.index, i);
        EXPECT_STREQ(k.kind.name, kRows[i].name);
        EXPECT_EQ(k.family, kRows[i].family);
        EXPECT_EQ(k.gradient, kRows[i].gradient);
        // The kinds with a line of their own are End, Event SubProcess and Call Conversation. The
        // placing test below checks what those lines are.
        EXPECT_EQ(k.ownLine, i == 2 || i == 14 || i == 20);
        KDSymbolFactory* f = KDSymbolLibrary::GetFactory(10, i);
        // Stops the test here, as the next lines call through the pointer.
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->GetCatalogueIndex(), 10u);
        EXPECT_EQ(f->GetIndexInCatalogue(), i);
        const bool built = k.kind.make != nullptr;
        // A recipe exists for the 19 kinds in the Kinds table, 0 to 6 and 14 to 25, while a make
        // function must exist for all 150.
        EXPECT_EQ(k.recipe != nullptr, i <= 6 || (i >= 14 && i <= 25));
        EXPECT_TRUE(built);
        // A placeholder factory would still create a symbol, so the type is checked to prove that
        // the kind has a real one.
        EXPECT_EQ(dynamic_cast<KDPlaceholderSymbolFactory*>(f) == nullptr, built);
        KDSymbol* s = f->CreateSymbol();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetFactory(), f);
        // A symbol from CreateSymbol that was never added to a document belongs to the caller.
        delete s;
    }
    EXPECT_STREQ(KDSymbolLibrary::GetFactory(10, 16)->GetName(), "Receive Task");
    EXPECT_STREQ(KDSymbolLibrary::GetFactory(10, 24)->GetName(), "Receive Task");
    // The stem is separate from the display name: kind 13 is shown as Inclusive Event Based but
    // has this stem. Kinds 29 and 90 are both shown as Message Standard, and the Event ending of a
    // stem marks the circle family.
    EXPECT_STREQ(kKDBPMNKinds[13].stem, "ParallelEventBased");
    EXPECT_STREQ(kKDBPMNKinds[89].stem, "TerminateGateway");
    EXPECT_STREQ(kKDBPMNKinds[90].stem, "MessageStandardEvent");
    EXPECT_STREQ(kKDBPMNKinds[149].stem, "ParallelMultipleBoundaryNonInterruptingEvent");
    // One past the last index answers null instead of reading beyond the table.
    EXPECT_EQ(KDMakeBPMNFactory(150), nullptr);
    // Every index answers.
    for (unsigned i = 0; i < 150; ++i) {
        // Unlike GetFactory, this makes a new factory on each call, and the caller deletes it.
        KDSymbolFactory* made = KDMakeBPMNFactory(i);
        ASSERT_NE(made, nullptr) << i;
        EXPECT_EQ(made->GetIndexInCatalogue(), i);
        delete made;
    }
}

// --- Every built kind ---

TEST_F(BPMNCatalogue, EveryKindHasItsDefaultsAnchorsAndOverrides)
{
    // Guards the loops of this and the following tests: a row lost from the table would otherwise
    // only make them check less.
    ASSERT_EQ(Kinds().size(), 19u);
    for (const PathKindExpect* k : All()) ExpectKindDefaults(*k);
    for (const PathKindExpect* k : All()) {
        // Only Conversation, Call Conversation and the Receive Task of index 24 list their points;
        // the others are compared through cairo.
        if (k->outline.empty()) continue;
        PathKindObject o(*k);
        ExpectOutlinePoints(*k, PathKindStrokedPath(o));
    }
}

// Kinds whose bounds also take lines painted beyond their bounds paths (fixed black borders, the
// clock, the envelope's stroked corners) have their own cases below.
TEST_F(BPMNCatalogue, BoundsAndHitsAgreeWithCairo)
{
    // The excluded kinds are Transaction and Call Activity with their black borders, the Attached
    // Timer Event with its clock, and the Send Task with its envelope.
    for (const PathKindExpect* k : All())
        if (k->index != 5 && k->index != 6 && k->index != 18 && k->index != 25) ExpectMatchesOracle(*k);
}

TEST_F(BPMNCatalogue, BoundsCoverEveryPaintedPixel)
{
    // The loop runs before the picture is lent, so the User Task is covered both without it here
    // and with it below.
    for (const PathKindExpect* k : All()) ExpectBoundsCoverPaint(*k);
    Picture picture;
    LentPicture lent(&picture.image);
    ExpectBoundsCoverPaint("User Task with its picture", lent.factory);
}

TEST_F(BPMNCatalogue, ZeroHalfSizeGivesFiniteAnswers)
{
    // A rim radius of (w * w + d * d) / (2 * d) would be 0 / 0 at this size, and a corner radius
    // is zero. The answers must be finite in spite of that.
    for (const PathKindExpect* k : All()) ExpectFiniteWhenDegenerate(*k);
}

TEST_F(BPMNCatalogue, LabelIsPaintedOncePerPaint)
{
    for (const PathKindExpect* k : All()) ExpectOneTextPaint(*k);
}

// Where two calls painted it, the label stays where the last of them put it: Data Object's in
// the text box as laid out, the others' in the box turned with the symbol.
TEST_F(BPMNCatalogue, LabelLiesWhereTheLastPathCallPutsIt)
{
    for (unsigned index : {16u, 17u, 15u, 21u, 23u, 22u}) {
        SCOPED_TRACE(index);
        PathKindObject o(KindAt(index));
        PathKindBare(*o.symbol);
        o.symbol->pStroke = PathKindStroke(1);
        PathKindSetText(*o.symbol, "label");
        // A quarter turn, given as cosine 0 and sine 1. Without a turn the two text boxes would
        // not tell apart which one the label was painted in.
        ASSERT_TRUE(o.symbol->SetRotation(Rot2<float>(0, 1)));
        RecordingPainter alone;
        // Paints the text object alone into the expected box, so the recording to compare with
        // comes from the same text and layout code and holds no numbers of its own.
        o.symbol->pText->Paint(alone, index == 22 ? o.symbol->GetTextBounds() : o.symbol->GetTextBoundsWithRotation());
        RecordingPainter painted;
        o.node->Paint(painted, Mat2<float>(), nullptr);
        const RecordingPainter::Call* want = alone.First("DrawText");
        const RecordingPainter::Call* got = painted.First("DrawText");
        // Both recordings need a text call before they are compared; two missing calls must not
        // pass as equal.
        ASSERT_TRUE(want && got);
        EXPECT_EQ(got->text, want->text);
    }
}

// --- Placing and loading ---

class BPMNPlacing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first, because Place takes its factories from the library.
        KDSymbolLibrary::Init();
        f.main.snapToGrid = false;
        f.main.autoConnect = false;
        // Without a default fill the editor leaves an unfilled kind unfilled.
        delete f.editor->defaultSymbolFill;
        // Set to null after the delete so that the editor neither uses nor frees the old brush
        // again.
        f.editor->defaultSymbolFill = nullptr;
        delete f.editor->defaultSymbolStroke;
        // The width 0.75 differs from the three own line widths, 1.0, 0.4 and 2.0, so the placing
        // test can tell the editor's line from a kind's own.
        f.editor->defaultSymbolStroke = PathKindStroke(0.75f);
    }
    // The test framework calls this before it destroys the fixture's members, so the document in f
    // still exists when the library shuts down.
    void TearDown() override { KDSymbolLibrary::Shutdown(); }

    // Places a symbol as a user would: choose the tool, install the create operation, move to a
    // point and release there. The returned symbol belongs to the document.
    KDSymbol* Place(unsigned index)
    {
        // Ends whatever the previous call left running before a new operation is installed.
        f.editor->FinishOperation();
        f.editor->SetTool(kKDToolSymbol);
        auto* op = new CreateSymbolOperation(KDSymbolLibrary::GetFactory(10, index));
        f.editor->InstallOperation(op, false);
        f.editor->Moving(f.At(10, 5));
        // Read before the release, which completes the operation, so that op is not used after
        // that.
        KDSymbol* s = op->symbol;
        f.Release(f.At(10, 5));
        return s;
    }

    CreateFixture f;
};

TEST_F(BPMNPlacing, MarkedKindsTakeTheGradientAndOwnLinesStay)
{
    // The expected width and dash pattern of a placed symbol's line.
    struct Line {
        float width;
        int dash;
    };
    int gradients = 0;
    for (unsigned index : BuiltIndices()) {
        SCOPED_TRACE(index);
        KDSymbol* s = Place(index);
        ASSERT_NE(s, nullptr);
        // The symbol must really be in the document, as its last child, and not just held by the
        // operation.
        ASSERT_EQ(f.doc->pLastChild, s);
        if (kRows[index].gradient) {
            ++gradients;
            ExpectTopDownGradient(s->pFillBrush);
        } else {
            EXPECT_EQ(s->pFillBrush, nullptr);
        }
        ASSERT_NE(s->pStroke, nullptr);
        // Three kinds keep their own line; the rest take the editor's default of 0.75 set in
        // SetUp.
        const Line line = index == 2    ? Line{1.0f, kKDDashSolid}
                          : index == 14 ? Line{0.4f, kKDDashDash}
                          : index == 20 ? Line{2.0f, kKDDashSolid}
                                        : Line{0.75f, kKDDashSolid};
        EXPECT_FLOAT_EQ(s->pStroke->fWidth, line.width);
        EXPECT_EQ(s->pStroke->nDash, line.dash);
        EXPECT_EQ(s->pStroke->nCap, 0);
        EXPECT_EQ(s->pStroke->nJoin, 0);
        ASSERT_EQ(s->pStroke->pBrush->GetBrushType(), kKDBrushSolid);
        EXPECT_EQ(static_cast<const KDSolidBrush*>(s->pStroke->pBrush)->colour, LGuiColorAlpha(0, 0, 0, 255));
    }
    // The kinds 3 to 6 and 14 to 23 make fourteen. The count fails if a flag is changed in both
    // tables at once.
    EXPECT_EQ(gradients, 14);
}

// The gradient spans the half-size as it is when painted, so it runs edge to edge after a resize.
TEST_F(BPMNCatalogue, GradientRunsFromTopToBottomEdgeAfterAResize)
{
    for (unsigned index : BuiltIndices()) {
        if (!kRows[index].gradient) continue;
        SCOPED_TRACE(index);
        PathKindObject o(KindAt(index));
        // The fill is set at the default size and the size changed afterwards. In the other order
        // a gradient fixed when the fill is made would pass too.
        o.symbol->SetDefaultFill();
        o.symbol->vHalfSize = Vec2<float>(30, 22);
        RecordingPainter recorder;
        o.node->Paint(recorder, Mat2<float>(), nullptr);
        const RecordingPainter::Call* fill = recorder.First("FillPath");
        ASSERT_NE(fill, nullptr);
        EXPECT_EQ(fill->brush.type, uint32_t(kLBrushInfoLinear));
        // The two values are the heights of the gradient's ends. With a half-height of 22 they
        // must be -22 and 22, not the -10 and 10 of a default Task.
        EXPECT_FLOAT_EQ(fill->brush.geometry[1], -22);
        EXPECT_FLOAT_EQ(fill->brush.geometry[3], 22);
    }
}

using BPMNFiles = CatalogueFiles;

TEST_F(BPMNFiles, EveryKindSurvivesSaveAndLoadRotatedStyledAndWithText)
{
    KDSymbolLibrary::Init();
    ExpectKindsSurviveSaveAndLoad(All(), true);
    KDSymbolLibrary::Shutdown();
}

// Loading reads the stored style over a new symbol: no default fill comes in with it.
TEST_F(BPMNFiles, LoadingKeepsAnUnfilledKindUnfilled)
{
    KDSymbolLibrary::Init();
    const std::string path = Path("plain.vgd");
    {
        // The inner scope destroys the first document before the file is loaded, so the second one
        // can only get its content from the file.
        KDDocumentManager doc;
        // All three are kinds that do get the gradient when placed by the editor, so a default
        // fill slipping in on loading would show. CreateSymbol alone gives them none.
        for (unsigned index : {3u, 17u, 22u}) {
            KDSymbol* s = KDSymbolLibrary::GetFactory(10, index)->CreateSymbol();
            // Append takes an array of object pointers. The address of s has another pointer type
            // and would not convert, so a base pointer is needed.
            KDObject* o = s;
            doc.Append(&o, 1, nullptr);
        }
        ASSERT_TRUE(KDSaveDocumentFile(path.c_str(), &doc, nullptr));
    }
    KDDocumentManager loaded;
    ASSERT_TRUE(KDLoadDocumentFile(path.c_str(), &loaded, nullptr, nullptr));
    int n = 0;
    for (const KDObject* o = loaded.pFirstChild; o; o = o->pNextSibling, ++n) {
        EXPECT_EQ(o->pFillBrush, nullptr);
        EXPECT_EQ(o->pStroke, nullptr);
    }
    // Without the count a document that loaded empty would pass, as the loop would check nothing.
    EXPECT_EQ(n, 3);
    KDSymbolLibrary::Shutdown();
}

// --- Worked geometry ---

TEST_F(BPMNCatalogue, TaskOutlineAtWideAndTallSizes)
{
    struct Case {
        float w, h, r;
    };
    // The radius is a quarter of the smaller half-size whichever side that is: 2.5 for both 18 x
    // 10 and 10 x 30, and 3 for 12 x 12.
    for (const Case& c : {Case{18, 10, 2.5f}, Case{10, 30, 2.5f}, Case{12, 12, 3}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        LGraphicsPath path;
        path.AddLine(0, 0, 1, 1);  // an open figure before: the outline still starts its own
        KDTaskPathMake(path, Vec2<float>(c.w, c.h));
        const std::vector<std::vector<P>> figures = Figures(path);
        // Figure 0 is the stray line from above, and the outline must not have been joined to it.
        ASSERT_EQ(figures.size(), 2u);
        const std::vector<P>& f = figures[1];
        const float w = c.w, h = c.h, r = c.r;
        // The four edges' ends, clockwise from the left end of the top edge.
        const P corners[] = {{-(w - r), -h}, {w - r, -h}, {w, -h + r}, {w, h - r},
                             {w - r, h},     {-(w - r), h}, {-w, h - r}, {-w, -(h - r)}};
        // The position only moves forward, so the corners must be met in this order; an outline
        // drawn the other way round fails even though it has the same points.
        size_t at = 0;
        for (const P& corner : corners) {
            while (at < f.size() && !Near(f[at], corner.x, corner.y)) ++at;
            EXPECT_LT(at, f.size()) << corner.x << "," << corner.y;
        }
        EXPECT_TRUE(Near(f.front(), -(w - r), -h));
        ExpectBox(PointsBox(f), -w, -h, w, h);
        const LGraphicsPathSegment* last = path.first;
        while (last->next) last = last->next;
        // A path whose ends merely meet would have caps there instead of a join, so the closing
        // segment itself is required.
        EXPECT_EQ(last->type, LGraphicsPathSegmentClose);
        // No figure is left open, so what is added next does not continue the outline.
        EXPECT_EQ(path.figureOpen, 0);
    }
}

TEST_F(BPMNCatalogue, TransactionInnerBorderHasItsOwnRadius)
{
    LGraphicsPath inner;
    KDTransactionLinePathMake(inner, Vec2<float>(18, 10));
    const std::vector<P> f = Figures(inner)[0];
    // The top edge starts where the inner corner ends: 16.65 - 2.1875 = 14.4625 to the left. With
    // the outer radius of 2.5 it would be 14.15.
    EXPECT_TRUE(Near(f.front(), -(16.65f - 2.1875f), -8.75f));
    ExpectBox(PointsBox(f), -16.65f, -8.75f, 16.65f, 8.75f);
}

TEST_F(BPMNCatalogue, EventRingsAndCircleAtTenByFive)
{
    LGraphicsPath rings;
    KDIntermediateLinePathMake(rings, Vec2<float>(10, 5));
    const std::vector<std::vector<P>> f = Figures(rings);
    ASSERT_EQ(f.size(), 2u);
    // The inner ring comes first and is 0.9 smaller on both axes. Scaling it by one ratio would
    // give 8.2 x 4.1 here.
    ExpectBox(PointsBox(f[0]), -9.1f, -4.1f, 9.1f, 4.1f);
    ExpectBox(PointsBox(f[1]), -10, -5, 10, 5);

    PathKindObject end(KindAt(2));
    PathKindBare(*end.symbol);
    end.symbol->vHalfSize = Vec2<float>(10, 5);
    // With neither fill nor line the bounds are those of the shape alone. The circle takes its
    // radius from the width and so reaches 5 units beyond the half-height.
    ExpectBox(end.node->ComputeSceneBounds(), -10, -10, 10, 10);
    // Outside the 10 x 5 half-size but inside the circle of radius 10. The next point lies in the
    // circle's box, yet 13.4 from the centre.
    EXPECT_TRUE(end.node->TestOverlapPoint(Vec2<float>(0, 9), Mat2<float>(), nullptr));
    EXPECT_FALSE(end.node->TestOverlapPoint(Vec2<float>(9.5f, 9.5f), Mat2<float>(), nullptr));
    end.symbol->vHalfSize = Vec2<float>(5, 10);
    ExpectBox(end.node->ComputeSceneBounds(), -5, -5, 5, 5);
}

TEST_F(BPMNCatalogue, MarkersAtTheActivitySize)
{
    const Vec2<float> half(18, 10);
    {
        LGraphicsPath outline, marker;
        KDLoopSubProcessPathMake(outline, marker, half);
        const std::vector<std::vector<P>> f = Figures(marker);
        // Loop and plus box share one marker path. Figure 0 is the loop's arc and figure 2 the
        // plus box's frame.
        ASSERT_EQ(f.size(), 5u);
        ExpectBox(PointsBox(f[2]), 0.05f, 6, 5, 9.15f);
        // The loop's circle box (-4.5, 5.5, 3.6, 3.6).
        const LBoundingBox2T<float> loop = PointsBox(f[0]);
        // The loop is not a full circle, so its left and right only have to stay inside the
        // circle's box from -4.5 to -0.9; its lowest point is reached.
        EXPECT_GE(loop.left, -4.5f - 1e-3f);
        EXPECT_LE(loop.right, -0.9f + 1e-3f);
        EXPECT_NEAR(loop.bottom, 9.1f, 1e-3);
    }
    {
        LGraphicsPath outline, marker;
        KDReceiveProcessPathMake(outline, marker, half);
        // The envelope's box scales with the half-size: -0.9 and -0.6 of 18 across, -0.8 and -0.5
        // of 10 down.
        ExpectBox(marker.GetBounds(), -16.2f, -8, -10.8f, -5);
    }
    {
        LGraphicsPath outline, clock;
        KDAttachedTimerPathMake(outline, clock, half);
        const std::vector<std::vector<P>> f = Figures(clock);
        ASSERT_EQ(f.size(), 2u);
        // The clock is centred on the right edge at half the upper half's height, (18, -5), with a
        // radius of 0.2 * 18 = 3.6.
        ExpectBox(PointsBox(f[0]), 14.4f, -8.6f, 21.6f, -1.4f);
        // The hands start at the clock's centre and reach 1.8 to the right and 1.5 down.
        ExpectBox(PointsBox(f[1]), 18, -5, 19.8f, -3.5f);
    }
}

TEST_F(BPMNCatalogue, ConversationHexagonAndAnchorsAtTheDefaultSize)
{
    LGraphicsPath hexagon;
    KDConversationPathMake(hexagon, Vec2<float>(14, 14));
    const std::vector<P> f = Figures(hexagon)[0];
    // Clockwise on the screen from the right-hand corner. The numbers are rounded to two places,
    // hence the wider tolerance in the comparison.
    const P want[] = {{14, 0}, {7, 12.12f}, {-7, 12.12f}, {-14, 0}, {-7, -12.12f}, {7, -12.12f}};
    ASSERT_EQ(f.size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_TRUE(Near(f[i], want[i].x, want[i].y, 5e-3f)) << i;
    // From the rotation in single precision, not from the cosine table.
    Vec2<float> unit[6];
    // The two numbers are the single precision cosine and sine of the 60 degree step from one
    // corner to the next.
    KDPolygonUnitVertices(Vec2<float>(1, 0), 0.49999997f, 0.86602545f, 6, unit);
    for (size_t i = 0; i < 6; ++i) {
        // Compared exactly: corners worked out by another route would differ in the last digits
        // and fail here, though they pass the loose check above.
        EXPECT_EQ(f[i].x, unit[i].x * 14) << i;
        EXPECT_EQ(f[i].y, unit[i].y * 14) << i;
    }
    PathKindObject o(KindAt(19));
    // With the symbol at the origin and not turned, scene anchors equal the anchor factors times
    // the half-size, 0.87 * 14 = 12.18.
    o.symbol->vPosition = Vec2<float>(0, 0);
    EXPECT_NEAR(o.symbol->GetSceneAnchor(1).y, -12.18f, 1e-4);
    EXPECT_NEAR(o.symbol->GetSceneAnchor(2).y, 12.18f, 1e-4);
}

TEST_F(BPMNCatalogue, DataObjectCornerAndDataStoreRims)
{
    LGraphicsPath page, bars;
    KDDataObjectPathMake(page, bars, Vec2<float>(8, 12));
    const std::vector<std::vector<P>> f = Figures(page);
    ASSERT_EQ(f.size(), 4u);
    // The cut corner runs from 0.4 of the half-height above the middle, -4.8, to 0.2 of the
    // half-width right of it, 1.6.
    EXPECT_TRUE(Near(f[0][3], 8, -4.8f) && Near(f[0][4], 1.6f, -12)) << f[0][3].x << "," << f[0][4].x;
    // The two fold lines must end in one point, or the folded corner would show a gap.
    EXPECT_TRUE(Near(f[1].back(), 1.6f, -4.8f) && Near(f[2].back(), 1.6f, -4.8f));
    EXPECT_EQ(Figures(bars).size(), 3u);

    // A half chord of 12 with a depth of 2.8: (144 + 7.84) / 5.6 = 27.114, and atan(12 / 24.314) =
    // 26.27 degrees.
    const KDChordArc arc = KDMakeChordArc(12, 2.8f);
    EXPECT_NEAR(arc.radius, 27.114f, 1e-3);
    EXPECT_NEAR(arc.theta, 26.27f, 1e-2);
    LGraphicsPath lines, silhouette;
    KDDataStorePathMake(lines, silhouette, Vec2<float>(12, 14));
    const std::vector<std::vector<P>> rims = Figures(lines);
    ASSERT_EQ(rims.size(), 4u);
    // Arcs A and B dip to their lowest at the centre line; C with D is the body; E the top.
    EXPECT_NEAR(PointsBox(rims[0]).bottom, -5.6f, 0.05f);
    EXPECT_NEAR(PointsBox(rims[1]).bottom, -2.8f, 0.05f);
    EXPECT_TRUE(Near(rims[0].front(), -12, -8.4f, 1e-3f));
    EXPECT_NEAR(PointsBox(rims[3]).top, -14, 0.05f);
    EXPECT_TRUE(Near(rims[3].front(), -12, -11.2f, 1e-3f));
    // The silhouette leaves out the inner arcs and reaches the full height at the middle of both
    // rims.
    ExpectBox(PointsBox(Figures(silhouette)[0]), -12, -14, 12, 14, 1e-2f);

    // Half circles when the width is at most a fifth of the height.
    LGraphicsPath narrow, narrowSilhouette;
    // A fifth of 20 is 4, more than the half-width, so the depth is held to 2. The radius is then
    // 2 as well, and the rim's ends lie at -20 + 2 = -18.
    KDDataStorePathMake(narrow, narrowSilhouette, Vec2<float>(2, 20));
    EXPECT_NEAR(PointsBox(Figures(narrow)[3]).top, -20, 0.05f);
    EXPECT_TRUE(Near(Figures(narrow)[3].front(), -2, -18, 1e-3f));
}

// --- What each kind paints ---

TEST_F(BPMNCatalogue, FixedBlackBordersComeLast)
{
    struct Case {
        unsigned index;
        float width;
    };
    for (const Case& c : {Case{4, 0.5f}, Case{5, 0.5f}, Case{6, 1.0f}}) {
        SCOPED_TRACE(c.index);
        PathKindObject o(KindAt(c.index));
        o.symbol->SetDefaultFill();
        delete o.symbol->pStroke;
        // A red line of width 2, unlike each black border in both colour and width, so the
        // recorded calls can be told apart.
        o.symbol->pStroke = PathKindStroke(2);
        static_cast<KDSolidBrush*>(o.symbol->pStroke->pBrush)->colour = LGuiColorAlpha(0xFF00, 0, 0, 255);
        RecordingPainter recorder;
        o.node->Paint(recorder, Mat2<float>(), nullptr);
        ASSERT_FALSE(recorder.calls.empty());
        const RecordingPainter::Call& last = recorder.calls.back();
        EXPECT_EQ(last.what, "DrawPath");
        EXPECT_EQ(last.brush.colour, LGuiColorAlpha(0, 0, 0, 255));
        EXPECT_FLOAT_EQ(last.width, c.width);
        // The recorded box is that of the path without the line's width. For Transaction it shows
        // that the outer border comes last, as the inner one would reach only 16.65 x 8.75.
        ExpectBox(last.bounds, -18, -10, 18, 10);
        // The user's red line is drawn too, once, before it.
        int red = 0;
        for (const RecordingPainter::Call& call : recorder.calls)
            red += call.what == "DrawPath" && call.brush.colour == LGuiColorAlpha(0xFF00, 0, 0, 255);
        EXPECT_EQ(red, 1);
    }
}

// The black borders are painted whatever the symbol's fill and line, so they bound it even bare.
TEST_F(BPMNCatalogue, FixedBordersCountInTheBoundsWithoutFillOrLine)
{
    struct Case {
        unsigned index;
        float half;  // of the black border's width
    };
    for (const Case& c : {Case{4, 0.25f}, Case{5, 0.25f}, Case{6, 0.5f}}) {
        SCOPED_TRACE(c.index);
        PathKindObject o(KindAt(c.index));
        PathKindBare(*o.symbol);
        // Half of the black line lies outside the outline: a width of 0.5 brings the right edge to
        // 18.25, a width of 1 to 18.5. A fill lies within that and must not change it.
        ExpectBox(o.node->ComputeSceneBounds(), -18 - c.half, -10 - c.half, 18 + c.half, 10 + c.half, 1e-3f);
        o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
        ExpectBox(o.node->ComputeSceneBounds(), -18 - c.half, -10 - c.half, 18 + c.half, 10 + c.half, 1e-3f);
    }
    // The envelope's line is stroked on its own notched outline, whose sharp corners stand out
    // of the box it is hit in.
    PathKindObject send(KindAt(25));
    PathKindBare(*send.symbol);
    ExpectBox(send.node->ComputeSceneBounds(), -10, -6, 10, 6);
    send.symbol->pStroke = PathKindStroke(1);
    // A line of width 1 reaches 0.5 beyond straight edges, to -6.5. Being above -6.75 shows that
    // the mitred corners are counted too.
    EXPECT_LT(send.node->ComputeSceneBounds().top, -6.75f);
}

TEST_F(BPMNCatalogue, ClockKeepsItsOwnColoursAndIsHitOnItsRimOnly)
{
    PathKindObject o(KindAt(18));
    o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0, 255));
    o.symbol->pStroke = PathKindStroke(2);
    RecordingPainter recorder;
    o.node->Paint(recorder, Mat2<float>(), nullptr);
    int white = 0, thin = 0;
    for (const RecordingPainter::Call& c : recorder.calls) {
        if (c.what == "FillPath" && c.brush.colour == LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00, 255)) {
            ++white;
            // The clock starts at 14.4. The task's own fill starts at -18, so this shows that the
            // white belongs to the clock and that the symbol's red fill does not reach it.
            EXPECT_GT(c.bounds.left, 14);
        }
        if (c.what == "DrawPath" && c.width == 0.1f) {
            ++thin;
            EXPECT_EQ(c.brush.colour, LGuiColorAlpha(0, 0, 0, 255));
        }
    }
    EXPECT_EQ(white, 2);
    EXPECT_EQ(thin, 2);

    // Bounds reach 0.2w past the right edge and half the line beyond, with or without a line.
    EXPECT_NEAR(o.node->ComputeSceneBounds().right, 21.6f + 1, 1e-3);
    // Scaled by eight so that a hit tolerance in pixels is small in symbol units and the inside of
    // the clock can be told from its rim.
    const Mat2<float> view = Mat2<float>::FromScaleTranslation(8, 8, 0, 0);
    auto hit = [&](float x, float y) {
        return o.node->TestOverlapPoint(view.Transform(Vec2<float>(x, y)), view, nullptr);
    };
    // The point is 2.5 from the clock's centre, well inside the radius of 3.6, and 2 units to the
    // right of the task's edge.
    EXPECT_FALSE(hit(20, -3.5f));  // inside the clock, beyond the task
    EXPECT_TRUE(hit(21.6f, -5));   // its rim
    EXPECT_TRUE(hit(10, 0));       // the task
    delete o.symbol->pStroke;
    o.symbol->pStroke = nullptr;
    // Without the symbol's own line the clock's rim of width 0.1 remains, of which half lies
    // outside.
    EXPECT_NEAR(o.node->ComputeSceneBounds().right, 21.6f + 0.05f, 1e-3);
    PathKindBare(*o.symbol);
    EXPECT_NEAR(o.node->ComputeSceneBounds().right, 21.6f + 0.05f, 1e-3);
}

TEST_F(BPMNCatalogue, UserTaskPictureBoxFollowsTheHalfSizeAndTheRotation)
{
    Picture picture;
    struct Case {
        float w, h, angle;
        const char* call;
    };
    // The second case only widens the symbol, to show that the box follows the width. The third
    // turns it, which must change the kind of image call but not the box in the symbol's own
    // units.
    const Case cases[] = {{18, 10, 0, "DrawImage"}, {40, 10, 0, "DrawImage"}, {18, 10, 30, "DrawRotatedImage"}};
    {
        LentPicture lent(&picture.image);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(c.angle));
            PathKindObject o(KindAt(17));
            o.symbol->vHalfSize = Vec2<float>(c.w, c.h);
            o.symbol->vPosition = Vec2<float>(50, 40);
            const float rad = c.angle * float(M_PI) / 180;
            ASSERT_TRUE(o.symbol->SetRotation(Rot2<float>(std::cos(rad), std::sin(rad))));
            const Mat2<float> view = Mat2<float>::FromScaleTranslation(2, 2, 5, 5);
            RecordingPainter recorder;
            o.node->Paint(recorder, view, nullptr);
            // The last two calls are read below, so both must be there.
            ASSERT_GE(recorder.calls.size(), 2u);
            const RecordingPainter::Call& image = recorder.calls.back();
            EXPECT_EQ(image.what, c.call);
            EXPECT_EQ(recorder.Count("DrawImage") + recorder.Count("DrawRotatedImage"), 1);
            // The box starts in the top left corner and takes half of the half-width and three
            // quarters of the half-height: at 18 x 10 from -18, -10 to -9, -2.5.
            ExpectBox(image.bounds, -c.w, -c.h, -c.w + 0.5f * c.w, -c.h + 0.75f * c.h);
            const RecordingPainter::Call& frame = recorder.calls[recorder.calls.size() - 2];
            EXPECT_EQ(frame.what, "TransformReset");
            // The symbol's own turn and position apply first and the view after them. In the other
            // order the view's scale of 2 would not apply to the position of 50, 40.
            const LMatrix<float> want = o.symbol->GetFigureMatrix().Multiply(view).ToLMatrix();
            EXPECT_FLOAT_EQ(frame.transform.m00, want.m00);
            EXPECT_FLOAT_EQ(frame.transform.m10, want.m10);
            EXPECT_FLOAT_EQ(frame.transform.m30, want.m30);
            EXPECT_FLOAT_EQ(frame.transform.m31, want.m31);
        }
    }
    // Without a picture, or with one without pixels: outline and plus box only.
    LImageBuffer empty;
    // The cast gives both entries one type; a bare null pointer beside an address would not form a
    // list.
    for (LImageBuffer* lent : {static_cast<LImageBuffer*>(nullptr), &empty}) {
        LentPicture scope(lent);
        PathKindObject o(KindAt(17));
        o.symbol->pStroke = PathKindStroke(1);
        RecordingPainter recorder;
        o.node->Paint(recorder, Mat2<float>(), nullptr);
        EXPECT_EQ(recorder.Count("DrawImage") + recorder.Count("DrawRotatedImage"), 0);
        // One call for the outline and one for the plus box.
        EXPECT_EQ(recorder.Count("DrawPath"), 2);
    }
}

// The factory only keeps the pointer: whoever lent the picture frees it, and nulls forget it.
TEST_F(BPMNCatalogue, UserTaskFactoryKeepsThePictureWithoutOwningIt)
{
    KDSymbolFactory* f = KDSymbolLibrary::GetFactory(10, 17);
    // Allocated by hand so that the test decides when it ends and can look at it after the library
    // has shut down.
    auto* picture = new Picture;
    f->SaveImageBuffer(&picture->image);
    EXPECT_EQ(f->GetImageBuffer(), &picture->image);
    f->SaveImageBuffer(nullptr);
    EXPECT_EQ(f->GetImageBuffer(), nullptr);
    f->SaveImageBuffer(&picture->image);
    KDSymbolLibrary::Shutdown();  // must not free it
    EXPECT_TRUE(picture->image.IsValid());
    delete picture;
    // The library is started again, as the lines below and the fixture still need it.
    KDSymbolLibrary::Init();
    // These kinds were never lent a picture and must not report the one given to kind 17.
    for (unsigned i : BuiltIndices())
        if (i != 17) {
            EXPECT_EQ(KDSymbolLibrary::GetFactory(10, i)->GetImageBuffer(), nullptr) << i;
        }
}

// The icon's picture box is fixed cell units, so a small cell shows no picture at all rather
// than one turned inside out.
TEST_F(BPMNCatalogue, UserTaskIconShowsThePictureOnlyInCellsLargeEnough)
{
    Picture picture;
    auto draw = [](PathKindCanvas& canvas, int w, int h) {
        LImageBufferPainterDirect surface(canvas.buffer);
        KDSymbolLibrary::GetFactory(10, 17)->DrawIcon(surface.context, float(w), float(h));
    };
    // Counts the pixels that differ, four bytes each. Rows are found through rowBytes, which can
    // be more than four times the width.
    auto differing = [](const PathKindCanvas& a, const PathKindCanvas& b, int w, int h) {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                n += std::memcmp(a.buffer.GetData() + uint64_t(y) * a.buffer.rowBytes + 4 * uint64_t(x),
                                 b.buffer.GetData() + uint64_t(y) * b.buffer.rowBytes + 4 * uint64_t(x), 4) != 0;
        return n;
    };
    struct Case {
        int w, h;
        bool shows;
    };
    // The picture gets what is left of the cell after 42 units across and 46 down. At 64 x 52 that
    // is 22 x 6, at 42 x 60 the width is zero, at 80 x 46 the height is zero, and at 48 x 36 the
    // height would be negative.
    for (const Case& c : {Case{96, 72, true}, Case{64, 52, true}, Case{48, 36, false}, Case{42, 60, false},
                          Case{80, 46, false}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        PathKindCanvas without(c.w, c.h), with(c.w, c.h);
        draw(without, c.w, c.h);
        {
            LentPicture lent(&picture.image);
            draw(with, c.w, c.h);
        }
        const int n = differing(without, with, c.w, c.h);
        if (c.shows) {
            EXPECT_GT(n, 0);
        } else {
            EXPECT_EQ(n, 0);
        }
    }
}

TEST_F(BPMNCatalogue, HitTestsOfHolesBandsAndThinLines)
{
    const Mat2<float> view = Mat2<float>::FromScaleTranslation(4, 4, 0, 0);
    auto hit = [&](PathKindObject& o, float x, float y) {
        return o.node->TestOverlapPoint(view.Transform(Vec2<float>(x, y)), view, nullptr);
    };
    {
        PathKindObject start(KindAt(0));
        PathKindBare(*start.symbol);
        EXPECT_TRUE(hit(start, 0, 0));  // unfilled, still hit in its middle
        // Just outside the circle of radius 5. Without a line nothing is drawn there, so there is
        // no tolerance around the outline; the same point is hit once a line exists.
        EXPECT_FALSE(hit(start, 5.875f, 0));
        start.symbol->pStroke = PathKindStroke(0.5f);
        // Half the line is only one pixel wide at this scale, so a hit 3.5 pixels from the outline
        // shows that thin lines are caught within a wider band. The next point shows that the band
        // ends before 5.2 pixels.
        EXPECT_TRUE(hit(start, 5.875f, 0));   // 3.5 pixels out
        EXPECT_FALSE(hit(start, 6.3f, 0));    // 5.2 pixels out
    }
    {
        PathKindObject data(KindAt(22));
        PathKindBare(*data.symbol);
        data.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
        EXPECT_FALSE(hit(data, -5.6f, -7.8f));  // the arrow's shaft
        EXPECT_TRUE(hit(data, 0, 3));
        // Above the arrow's shaft and left of its head, so it is on the page itself.
        EXPECT_TRUE(hit(data, -6.5f, -9.5f));   // between arrow and corner
    }
    {
        PathKindObject store(KindAt(23));
        PathKindBare(*store.symbol);
        // At this size arc A hangs from a chord at -8.4 down to -5.6 and arc B from -5.6 down to
        // -2.8. Each point is halfway between chord and arc.
        EXPECT_FALSE(hit(store, 0, -7));    // between arc A and its chord
        EXPECT_FALSE(hit(store, 0, -4.2f)); // between arc B and its chord
        // Between the top rim's chord at -11.2 and the body's upper edge, which dips to -8.4 here.
        // The body begins only below that edge.
        EXPECT_FALSE(hit(store, 0, -9.8f)); // the top rim's lower half
        EXPECT_TRUE(hit(store, 0, -13));    // the cap
        EXPECT_TRUE(hit(store, 0, 5));      // the body
        EXPECT_TRUE(hit(store, 9, 0));      // the body below the bands
        // At x = 9 arc B has risen to about -4.34, so -5 still lies between it and its chord at
        // -5.6.
        EXPECT_FALSE(hit(store, 9, -5));    // arc B's band, off the centre line
    }
}

// With the in-place editor open the text is left out of bounds, paint and hit test.
TEST_F(BPMNCatalogue, TextEditedInPlaceIsLeftOut)
{
    for (const PathKindExpect* k : All()) {
        SCOPED_TRACE(KindName(*k));
        PathKindObject o(*k);
        PathKindBare(*o.symbol);
        PathKindSetText(*o.symbol, kOverflowingText);
        const LBoundingBox2T<float> text = o.symbol->GetTextBounds();
        const LBoundingBox2T<float> shown = o.node->ComputeSceneBounds();
        // Just inside the lower right corner of the text box. The following check makes sure that
        // the point lies below the shape, so only the text can answer for it.
        const Vec2<float> far(text.right - 0.1f, text.bottom - 0.1f);
        ASSERT_GT(far.y, k->h + 0.5f);
        EXPECT_TRUE(o.node->TestOverlapPoint(far, Mat2<float>(), nullptr));
        // Stands in for the open editor. The same point and the same bounds are then asked again,
        // and only the text has changed.
        o.node->textVisible = false;
        const LBoundingBox2T<float> hidden = o.node->ComputeSceneBounds();
        EXPECT_LT(hidden.bottom, shown.bottom);
        EXPECT_FALSE(o.node->TestOverlapPoint(far, Mat2<float>(), nullptr));
        RecordingPainter recorder;
        o.node->Paint(recorder, Mat2<float>(), nullptr);
        EXPECT_EQ(recorder.Count("DrawText"), 0);
    }
}

// --- Icons ---

// The built kinds' icons side by side; the User Task shows a picture of the program's own
// resources in the larger cells.
void ExpectBPMNIconSheets(bool dark)
{
    LImageBuffer resource;
    const bool loaded = LImage::LoadResource(resource, 347, LImage::EncodingPNG) != 0;
    // Stops before the picture is lent; without it the sheets would be compared with references
    // that show one.
    ASSERT_TRUE(loaded);
    // Declared after the buffer, so the factory forgets the picture before the buffer is
    // destroyed.
    LentPicture lent(&resource);
    ExpectBPMNIconSheet(BuiltIndices(), "bpmn", dark);
}

TEST_F(BPMNCatalogue, IconsMatchTheirReferences)
{
    ExpectIconsInBothThemes("BPMNCatalogue.IconsMatchTheirReferences", ExpectBPMNIconSheets);
    // Only the run at scale one starts the run at scale two, so that one does not start a further
    // one. With the dark variable set it is not started either.
    if (VGTestScale() == 1 && !getenv("VG_ICONS_DARK")) {
        EXPECT_TRUE(VGRunAtScaleTwo());
    }
}

// --- The user's road ---

using BPMNUserPath = CatalogueUserPath;

TEST_F(BPMNUserPath, EveryKindPlacedTypedJoinedSavedAndExported)
{
    ExpectUserPath(10, BuiltIndices(), "bpmn");
    // A fatal failure or a skip inside the helper only returns from the helper, so the test has to
    // ask for it before going on to use the window.
    if (HasFatalFailure() || IsSkipped() || !VGTestInPrivateDisplay()) return;
    // The panel lent the User Task its picture, and its cells are large enough to show it.
    KDSymbolFactory* f = KDSymbolLibrary::GetFactory(10, 17);
    ASSERT_NE(f->GetImageBuffer(), nullptr);
    EXPECT_TRUE(f->GetImageBuffer()->IsValid());
    ASSERT_NE(window, nullptr);
    KDSymbolPanel* panel = window->SidePanel();
    // The same 42 and 46 units that the icon keeps free of the picture; only what is left over
    // shows it, so both differences must be positive.
    EXPECT_GT(panel->symbols.CellWidth() - 42, 0);
    EXPECT_GT(panel->symbols.CellHeight() - 46, 0);
}
