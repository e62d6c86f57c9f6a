// The scene node interface the document's own symbol kinds implement: a node bound to one
// object that bounds, paints and hit-tests it, with the nodes of the object's children.
#pragma once

#include "llib/gui/geometry.h"
#include "object.h"

class KDPainter;

class KDNode {
public:
    explicit KDNode(KDObject* object_) : pObject(object_) {}
    virtual ~KDNode();
    KDNode(const KDNode&) = delete;
    KDNode& operator=(const KDNode&) = delete;

    // Bounds of the object alone, in document coordinates.
    virtual LBoundingBox2T<float> ComputeSceneBounds() = 0;
    virtual void Paint(KDPainter& painter, const Mat2<float>& view, void* context) = 0;
    // Point in view coordinates.
    virtual bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void* context) = 0;
    virtual bool IsTextEditable() { return true; }

    // This node's bounds united with those of its descendants (valid boxes only).
    LBoundingBox2T<float> ComputeHierarchyBounds();
    // Takes ownership of child and appends it.
    void AppendChild(KDNode* child);

    KDObject* pObject;                // not owned
    KDNode* pFirstChild = nullptr;    // owned, with every sibling after it
    KDNode* pNextSibling = nullptr;   // not owned
    bool bWithText = true;            // the path-symbol helpers include the text
};
