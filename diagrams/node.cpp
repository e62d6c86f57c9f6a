#include "node.h"

#include <algorithm>
#include <cmath>

#include "brush.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "painter.h"
#include "stroke.h"

KDFigureOperationFactory gKDFigureOperationFactory;

// --- KDNode ---

void KDNode::SyncDetachedChildren()
{
    KDSceneNode** link = &firstChild;
    while (*link) {
        KDNode* child = static_cast<KDNode*>(*link);
        if (child->object && (child->object->nStates & (kKDStateAttached | kKDStateDeleted | kKDStateParentChanged))) {
            *link = child->next;
            child->next = nullptr;
            delete child;
        } else {
            link = &child->next;
        }
    }
}

void KDNode::SyncChildrenOrder()
{
    if (!object || !object->pFirstChild || !firstChild) return;
    int32_t largest = -1;
    for (const KDObject* c = object->pFirstChild; c; c = c->pNextSibling)
        if (c->nSiblingIndex > largest) largest = c->nSiblingIndex;
    const size_t n = size_t(largest + 1);
    KDSceneNode** slots = new KDSceneNode*[n + 1]();
    // Nodes without a free slot of their own (an index out of range or taken twice) keep their
    // order after the others, so that none is lost.
    KDSceneNode* leftovers = nullptr;
    KDSceneNode** leftoverTail = &leftovers;
    for (KDSceneNode* c = firstChild; c;) {
        KDSceneNode* following = c->next;
        c->next = nullptr;
        const KDObject* o = static_cast<KDNode*>(c)->object;
        const int32_t i = o ? o->nSiblingIndex : -1;
        if (i >= 0 && size_t(i) < n && !slots[i]) {
            slots[i] = c;
        } else {
            *leftoverTail = c;
            leftoverTail = &c->next;
        }
        c = following;
    }
    KDSceneNode** link = &firstChild;
    for (size_t i = 0; i < n; ++i)
        if (slots[i]) {
            *link = slots[i];
            link = &slots[i]->next;
        }
    *link = leftovers;
    delete[] slots;
}

LBoundingBox2T<float> KDFigureNode::ComputeSceneBounds()
{
    const KDFigure* f = Figure();
    const Vec2<float> h = f->vHalfSize;
    LBoundingBox2T<float> box;
    if (f->pStroke) {
        const float w = f->pStroke->fWidth / 2;
        box = LBoundingBox2T<float>(-h.x - w, -h.y - w, h.x + w, h.y + w);
    } else if (f->pFillBrush) {
        box = LBoundingBox2T<float>(-h.x, -h.y, h.x, h.y);
    }
    if (textVisible && f->pText) box = KDUniteBoxes(box, f->GetTextBounds());
    if (KDIsValidBox(box)) TransformBounds(f->GetFigureMatrix(), box.left, box.top, box.right, box.bottom);
    return box;
}

void KDFigureNode::Paint(KDPainter& painter, const Mat2<float>& view, void*)
{
    const KDFigure* f = Figure();
    const Vec2<float> h = f->vHalfSize;
    painter.TransformReset(f->GetFigureMatrix().Multiply(view).ToLMatrix());
    LGraphicsPath path;
    path.AddRectangle(-h.x, -h.y, 2 * h.x, 2 * h.y);
    if (f->pFillBrush) f->pFillBrush->FillPath(painter, path, h, 1, 1);
    if (f->pStroke && f->pStroke->pBrush) {
        LLineStyle style;
        f->pStroke->GetLineStyle(style);
        f->pStroke->pBrush->DrawPath(painter, path, h, f->pStroke->fWidth, &style);
    }
    if (textVisible && f->pText) f->pText->Paint(painter, f->GetTextBounds());
}

bool KDFigureNode::TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void*)
{
    const KDFigure* f = Figure();
    const Vec2<float> h = f->vHalfSize;
    const Vec2<float> q = f->GetFigureMatrix().Multiply(view).InverseTransform(point);
    if (f->pFillBrush && std::fabs(q.x) <= h.x && std::fabs(q.y) <= h.y) return true;
    if (f->pStroke) {
        const float t = std::max(f->pStroke->fWidth * 0.5f, view.a != 0 ? 8 / view.a : 0.0f);
        const bool inOuter = std::fabs(q.x) <= h.x + t && std::fabs(q.y) <= h.y + t;
        // The inner rectangle, edges included, is a miss unless it is empty.
        const float ix = h.x - t, iy = h.y - t;
        const bool inInner = ix > 0 && iy > 0 && std::fabs(q.x) <= ix && std::fabs(q.y) <= iy;
        if (inOuter && !inInner) return true;
    }
    if (textVisible && f->pText) {
        const LBoundingBox2T<float>& b = f->GetTextBounds();
        if (q.x >= b.left && q.x <= b.right && q.y >= b.top && q.y <= b.bottom) return true;
    }
    return false;
}

KDOperation* KDFigureNode::CreateEditOperation()
{
    if (!object->bLocked)
        return gKDFigureOperationFactory.editFigure ? gKDFigureOperationFactory.editFigure(this, 4294967295u) : nullptr;
    return gKDFigureOperationFactory.selectFigure ? gKDFigureOperationFactory.selectFigure(this) : nullptr;
}
