/*
 * Draws four block arrows from one left-pointing outline and lists them as the kinds of catalogue
 * 5. Small wrappers fix the direction, so that each table row can hold a plain outline function,
 * and KDMakeArrowFactory picks the row by index.
 */
#include "catalogues/symbol_arrow.h"

#include <algorithm>
#include <utility>

#include "catalogues/pathkind.h"
#include "llib/gui/graphicspath.h"

// --- The outline ---

void MakeArrowPath(LGraphicsPath& path, const Vec2<float>& halfSize, SimpleArrowDirection direction)
{
    // Length and breadth before the turn, so that the turned arrow fills the box again.
    const bool across = direction == SimpleArrowDirectionUp || direction == SimpleArrowDirectionDown;
    // c is half the length and a half the breadth. With c = 15 and a = 10 the head runs from -15
    // to m = -5, as deep as its flanks are high; once a exceeds 2 c, m stops at c and no shaft is
    // left.
    const float c = across ? halfSize.y : halfSize.x;
    const float a = across ? halfSize.x : halfSize.y;
    // The head's back edge: 45-degree flanks, or the whole length for a short arrow.
    const float m = std::min(c, a - c);
    const float shaft = 0.45f * a;
    const LPointTemplate<float> p[] = {{-c, 0}, {m, -a}, {m, -shaft}, {c, -shaft}, {c, shaft}, {m, shaft}, {m, a}};
    path.AddLines(p, 7);
    path.CloseFigure();
    // The enum value counts the quarter turns: Up is 1, and 90 degrees takes the tip from (-c, 0)
    // to (0, -c).
    if (direction != SimpleArrowDirectionLeft) path.Rotate(90.0f * float(direction));
}

static void KDLeftArrowPath(LGraphicsPath& path, const Vec2<float>& h)
{
    MakeArrowPath(path, h, SimpleArrowDirectionLeft);
}
static void KDRightArrowPath(LGraphicsPath& path, const Vec2<float>& h)
{
    MakeArrowPath(path, h, SimpleArrowDirectionRight);
}
static void KDUpArrowPath(LGraphicsPath& path, const Vec2<float>& h)
{
    MakeArrowPath(path, h, SimpleArrowDirectionUp);
}
static void KDDownArrowPath(LGraphicsPath& path, const Vec2<float>& h)
{
    MakeArrowPath(path, h, SimpleArrowDirectionDown);
}

// The shaft's width and the whole length, inset by 0.5 at both ends; always ordered.
static LBoundingBox2T<float> KDVerticalArrowTextBox(const Vec2<float>& h)
{
    // Below a half-height of 0.5 the insets cross: 0.3 gives 0.2 and -0.2, hence the swap.
    float y0 = 0.5f - h.y, y1 = h.y - 0.5f;
    if (y0 > y1) std::swap(y0, y1);
    // 0.45 is the shaft factor of MakeArrowPath and has to follow it.
    return LBoundingBox2T<float>(-0.45f * h.x, y0, 0.45f * h.x, y1);
}

// --- The catalogue ---

static const KDAnchor kKDArrowHorizontalAnchors[] = {{-1, 0, 1}, {1, 0, 2}};
static const KDAnchor kKDArrowVerticalAnchors[] = {{0, -1, 4}, {0, 1, 8}};

extern const KDPathKind kKDArrowKinds[4];

KD_PATH_KIND(KDSymbolArrowLeft, 5, kKDArrowKinds, 0);
KD_PATH_KIND(KDSymbolArrowRight, 5, kKDArrowKinds, 1);
KD_PATH_KIND(KDSymbolArrowUp, 5, kKDArrowKinds, 2);
KD_PATH_KIND(KDSymbolArrowDown, 5, kKDArrowKinds, 3);

// Row order must match the numbers given to KD_PATH_KIND above. Only the vertical arrows supply a
// text box.
const KDPathKind kKDArrowKinds[4] = {
    {"Left Arrow", 15, 10, KD_ANCHOR_LIST(kKDArrowHorizontalAnchors), KDLeftArrowPath, nullptr, 0.7f, 0.5f, nullptr,
     0, nullptr, KDFactoryNew<KDSymbolArrowLeftFactory>},
    {"Right Arrow", 15, 10, KD_ANCHOR_LIST(kKDArrowHorizontalAnchors), KDRightArrowPath, nullptr, 0.7f, 0.5f, nullptr,
     0, nullptr, KDFactoryNew<KDSymbolArrowRightFactory>},
    {"Up Arrow", 10, 15, KD_ANCHOR_LIST(kKDArrowVerticalAnchors), KDUpArrowPath, nullptr, 0.5f, 0.7f, nullptr, 0,
     KDVerticalArrowTextBox, KDFactoryNew<KDSymbolArrowUpFactory>},
    {"Down Arrow", 10, 15, KD_ANCHOR_LIST(kKDArrowVerticalAnchors), KDDownArrowPath, nullptr, 0.5f, 0.7f, nullptr, 0,
     KDVerticalArrowTextBox, KDFactoryNew<KDSymbolArrowDownFactory>},
};
static_assert(sizeof kKDArrowKinds / sizeof kKDArrowKinds[0] == 4, "catalogue 5 has 4 kinds");

KDSymbolFactory* KDMakeArrowFactory(unsigned index)
{
    return KDMakePathKindFactory(kKDArrowKinds, 4, index);
}
