// Small helpers the transform-handle operations share: tolerant comparisons, safe divisors,
// the change marks of a moved, resized or rotated figure, hints, the arrow cursor and the arrow
// key steps. Only the operation sources include it.
#pragma once

#include <cmath>
#include <cstdint>

#include "document.h"
#include "documentmanager.h"
#include "documentview.h"
#include "editor.h"
#include "geometry.h"
#include "llib/gen/variant.h"
#include "node.h"
#include "object.h"
#include "operationtypes.h"
#include "stroke.h"

// The backing scale of the editor's main window (at least 1).
inline float KDWindowScale(const KDEditor* editor)
{
    const KDMainWindowOptions* main = editor && editor->mainWindow ? editor->mainWindow : KDMainWindowOptions::pInstance;
    return main && main->backingScale >= 1 ? float(main->backingScale) : 1.0f;
}

inline bool KDNear(float a, float b)
{
    return std::fabs(a - b) <= kKDTolerance;
}

inline bool KDNear(const Vec2<float>& a, const Vec2<float>& b)
{
    return KDNear(a.x, b.x) && KDNear(a.y, b.y);
}

// A half-size component as a divisor: never below the smallest half-size.
inline float KDDivisor(float v)
{
    return std::isfinite(v) && std::fabs(v) >= kKDMinHalfSize ? v : kKDMinHalfSize;
}

inline LBoundingBox2T<float> KDMapBounds(const Mat2<float>& m, const LBoundingBox2T<float>& b)
{
    float x0 = b.left, y0 = b.top, x1 = b.right, y1 = b.bottom;
    TransformBounds(m, x0, y0, x1, y1);
    return LBoundingBox2T<float>(x0, y0, x1, y1);
}

// Each clears the saved flag and tells the window, which marks the tab.
inline void KDMarkMoved(KDDocumentManager* document, KDFigure* figure)
{
    figure->nStates |= kKDStateChanged;
    figure->nFigureStates |= kKDFigureStateMoved;
    if (document) document->MarkUnsaved();
}

inline void KDMarkResized(KDDocumentManager* document, KDFigure* figure)
{
    figure->nStates |= kKDStateChanged | kKDStateTextChanged;
    figure->nFigureStates |= kKDFigureStateResized;
    figure->bTextBoundsStale = true;
    if (document) document->MarkUnsaved();
}

inline void KDMarkRotated(KDDocumentManager* document, KDFigure* figure)
{
    figure->nStates |= kKDStateChanged;
    figure->nFigureStates |= kKDFigureStateRotated;
    if (document) document->MarkUnsaved();
}

// Hints show only once the main window has its native window.
inline void KDShowOperationHint(KDEditor* editor, const char* text)
{
    if (editor->mainWindow && editor->mainWindow->nativeWindow) editor->mainWindow->ShowHints(text);
}

// The arrow, recorded by the view as its cursor.
inline void KDSetArrowCursor(KDEditor* editor)
{
    if (!editor->view) return;
    editor->view->cursorKind = kKDCursorArrow;
    editor->view->cursorResource = -1;
    editor->view->RestoreCursor();
}

// The step of an arrow key pressed without modifiers, in millimetres; false for other keys.
inline bool KDArrowStep(LKey key, Vec2<float>& step)
{
    switch (uint32_t(key.GetCode() & 0xFFFFFFFFu)) {
    case 0x7B000000u: step = Vec2<float>(-1, 0); return true;
    case 0x7C000000u: step = Vec2<float>(1, 0); return true;
    case 0x7D000000u: step = Vec2<float>(0, 1); return true;
    case 0x7E000000u: step = Vec2<float>(0, -1); return true;
    default: return false;
    }
}

// The body test of a node: its scene bounds non-empty, holding the point on screen (edges
// included), and the node's own test accepting it.
inline bool KDTestNodeOverlap(KDSceneNode* node, const LBoundingBox2T<float>& sceneBounds, const Vec2<float>& point,
                              const Mat2<float>& view)
{
    if (!(sceneBounds.right > sceneBounds.left || sceneBounds.bottom > sceneBounds.top)) return false;
    const LBoundingBox2T<float> s = KDMapBounds(view, sceneBounds);
    if (point.x < s.left || point.x > s.right || point.y < s.top || point.y > s.bottom) return false;
    return node->TestOverlapPoint(point, view, nullptr);
}

// Repaints a figure node's screen bounds grown by its stroke width in pixels plus 5.
inline void KDUpdateFigureArea(KDEditor* editor, KDFigureNode* node, const Mat2<float>& view)
{
    const KDFigure* figure = node->Figure();
    const float m = figure->pStroke ? figure->pStroke->fWidth * view.a + 5 : 5;
    LBoundingBox2T<float> b = KDMapBounds(view, node->ComputeSceneBounds());
    b.left -= m;
    b.top -= m;
    b.right += m;
    b.bottom += m;
    editor->view->UpdateScreenRect(b);
}

// Whether resized symbols gain and lose anchors.
inline bool KDAddsAnchorsOnResize()
{
    return LSVariantApp("VELLUMGRAPHAddanchorson", "VELLUMGRAPHAddanchorsoff");
}

// The cursor of a drag step: left of the view a dragged body would be deleted on release.
// Returns whether it would.
inline bool KDDragCursor(KDEditor* editor, const Vec2<float>& point, int handle)
{
    const bool drop = point.x < 0 && handle == kKDHandleBody;
    editor->view->SetCursorResource(drop ? kKDCursorDropDelete : kKDCursorPanning);
    return drop;
}
