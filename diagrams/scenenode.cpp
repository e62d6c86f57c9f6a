/*
 * Keeps a tree of nodes linked by first child and next sibling: a node deletes its whole subtree,
 * and bounds are worked out afresh on each call, nothing being cached.
 */
#include "scenenode.h"

#include "pathsymbol.h"

KDNode::~KDNode()
{
    while (pFirstChild) {
        KDNode* child = pFirstChild;
        pFirstChild = child->pNextSibling;
        delete child;
    }
}

LBoundingBox2T<float> KDNode::ComputeHierarchyBounds()
{
    LBoundingBox2T<float> box = ComputeSceneBounds();
    for (KDNode* c = pFirstChild; c; c = c->pNextSibling) {
        const LBoundingBox2T<float> b = c->ComputeHierarchyBounds();
        if (KDIsValidBox(b)) box = KDUniteBoxes(box, b);
    }
    return box;
}

void KDNode::AppendChild(KDNode* child)
{
    if (!child) return;
    child->pNextSibling = nullptr;
    if (!pFirstChild) {
        pFirstChild = child;
        return;
    }
    // No tail pointer is kept, so each append walks the siblings.
    KDNode* last = pFirstChild;
    while (last->pNextSibling) last = last->pNextSibling;
    last->pNextSibling = child;
}
