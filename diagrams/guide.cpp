/*
 * Finds, moves, highlights and deletes the guide lines of a document view. A guide keeps its
 * position in document units, and one helper maps it to the screen through the view's scale and
 * offset, so hit testing and repainting agree on where the line lies. A change repaints only a
 * narrow strip around the line. The highlighted guide is a bare pointer into the view's list, so
 * it is dropped before its guide is deleted.
 */
#include "guide.h"

#include <algorithm>
#include <cmath>

#include "documentview.h"
#include "editor.h"
#include "llib/gui/guiimage.h"

static const char kKDHintGuide[] = "Click and drag to adjust guide line";

float KDClampGuidePosition(float position)
{
    // NaN is the one value unequal to itself; it is caught first because comparisons cannot clamp
    // it.
    if (!(position == position)) return 0;
    return std::min(std::max(position, -kKDGuidePositionLimit), kKDGuidePositionLimit);
}

// The guide's line on the screen: y for a horizontal guide, x for a vertical one.
static double KDGuideScreen(const KDGuide& g, const Mat2<float>& v)
{
    return g.bHorizontal ? double(g.fPosition) * v.d + v.ty : double(g.fPosition) * v.a + v.tx;
}

static KDMainWindowOptions* KDOpenMainWindow()
{
    KDMainWindowOptions* main = KDMainWindowOptions::pInstance;
    return main && main->nativeWindow ? main : nullptr;
}

KDGuide* KDDocumentView::GetGuide(const Vec2<float>& point)
{
    const KDMainWindowOptions* main = KDMainWindowOptions::pInstance;
    const double tolerance = 5 * (main && main->backingScale >= 1 ? main->backingScale : 1.0);
    const Mat2<float> v = GetViewTransform();
    for (KDGuide* g = guides.head; g; g = g->next) {
        const double d = std::fabs((g->bHorizontal ? double(point.y) : double(point.x)) - KDGuideScreen(*g, v));
        if (d <= tolerance) return g;
    }
    return nullptr;
}

void KDDocumentView::MoveGuide(KDGuide* guide, float position)
{
    if (!guide) return;
    const Mat2<float> v = GetViewTransform();
    const double s0 = KDGuideScreen(*guide, v);
    guide->fPosition = position;
    const double s1 = KDGuideScreen(*guide, v);
    // The strip covers the old and the new line with 10 to spare on each side: a move from 100 to
    // 130 gives lo 90 and a length of 40 + 10, so 90 to 140 is repainted.
    const double lo = std::min(s0, s1) - 10, hi = std::max(s0, s1);
    if (!hView) return;
    int w = 0, h = 0;
    QueryViewSize(w, h);
    if (guide->bHorizontal)
        Update(0, KDToPixel(lo), w, KDToPixel(hi - lo) + 10);
    else
        Update(KDToPixel(lo), 0, KDToPixel(hi - lo) + 10, h);
}

void KDDocumentView::SetHighlightedGuide(KDGuide* guide)
{
    // Null while nothing is highlighted resets the cursor and the hint; null while a guide is
    // highlighted only clears it and repaints its strip.
    if (guide == highlightedGuide) {
        if (guide) return;
        if (LGuiCursor::bHidden && hView) LGuiCursor::Restore();
        cursorKind = kKDCursorArrow;
        cursorResource = -1;
        RestoreCursor();
        if (KDMainWindowOptions* main = KDOpenMainWindow()) main->ShowHints(kKDHintSelect);
        return;
    }
    const Mat2<float> v = GetViewTransform();
    int w = 0, h = 0;
    QueryViewSize(w, h);
    auto band = [&](const KDGuide* g) {
        if (!g || !hView) return;
        const double s = KDGuideScreen(*g, v);
        if (g->bHorizontal)
            Update(0, KDToPixel(s - 2), w, 4);
        else
            Update(KDToPixel(s - 2), 0, 4, h);
    };
    band(highlightedGuide);
    highlightedGuide = guide;
    if (!guide) return;
    band(guide);
    SetCursorResource(guide->bHorizontal ? kKDCursorHorizontalGuide : kKDCursorVerticalGuide);
    if (KDMainWindowOptions* main = KDOpenMainWindow()) main->ShowHints(kKDHintGuide);
}

void KDDocumentView::DestroyGuide(KDGuide* guide)
{
    if (!guide) return;
    if (highlightedGuide == guide) SetHighlightedGuide(nullptr);
    for (KDGuide** slot = &guides.head; *slot; slot = &(*slot)->next) {
        // Only a guide found in the list is unlinked and deleted.
        if (*slot != guide) continue;
        *slot = guide->next;
        guide->next = nullptr;
        delete guide;
        return;
    }
}
