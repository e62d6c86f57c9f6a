// Scene nodes bound to document objects: KDNode, which shows one object, and KDFigureNode, the
// default bounds, paint, hit test and edit operation of a figure drawn as its rectangle, on which
// the catalogues' node classes build.
#pragma once

#include "object.h"
#include "scenegraph.h"

class KDOperation;

class KDNode : public KDSceneNode {
public:
    explicit KDNode(KDObject* object_) : object(object_) {}

    // A new operation owned by the caller, or null.
    virtual KDOperation* CreateEditOperation() { return nullptr; }
    virtual bool IsTextEditable() const { return true; }
    // Step 0 the object, step 1 its fill, stroke and text, step 2 the text's segments,
    // characters and paint record, or without a record its lines and tables, and step 3 then
    // the name of its first segment's font.
    void PrefetchPaint(int step) const override;

    // Deletes every child node whose object is new in the tree, removed or re-parented.
    void SyncDetachedChildren();
    // Relinks the children in the sibling order of their objects.
    void SyncChildrenOrder();

    KDObject* object;         // not owned
    bool textVisible = true;  // the object's own text is painted, bounded and hit
};

// Where figure nodes get their edit operations from; installed by the editor. Either may be null.
struct KDFigureOperationFactory {
    // The operation that edits an unlocked figure (handles all bits set).
    KDOperation* (*editFigure)(KDNode* node, unsigned handles) = nullptr;
    // The operation that only shows a locked figure as selected.
    KDOperation* (*selectFigure)(KDNode* node) = nullptr;
};
extern KDFigureOperationFactory gKDFigureOperationFactory;

class KDFigureNode : public KDNode {
public:
    explicit KDFigureNode(KDFigure* figure) : KDNode(figure) {}

    KDFigure* Figure() const { return static_cast<KDFigure*>(object); }

    // The half-size box, grown by half the stroke width when stroked (none without fill or
    // stroke), with the text box, mapped by the figure's frame.
    LBoundingBox2T<float> ComputeSceneBounds() override;
    // Fill, stroke and text of the rectangle.
    void Paint(KDPainter& painter, const Mat2<float>& view, void* data) override;
    // Inside a filled rectangle, on the stroke band (at least 8 screen pixels wide), or on the text.
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void* data) override;
    KDOperation* CreateEditOperation() override;
};

// --- Connector paths and line jumps ---

class KDConnector;
class KDConnectorNode;
class KDEditor;
class LGraphicsPath;
struct LBrushInfo;
template <class T>
class LSizedArray;

// The crossing of segments a1-a2 and b1-b2; false (crossing untouched) when they do not cross
// or are parallel.
[[nodiscard]] bool GetIntersectionPoint(const Vec2<float>& a1, const Vec2<float>& a2, const Vec2<float>& b1,
                                        const Vec2<float>& b2, Vec2<float>& crossing);
// The point r before to on the way from from; to itself when the segment is no longer than r.
LPointTemplate<float> locateLinePointCloseToEndOfLine(const LPointTemplate<float>& from,
                                                      const LPointTemplate<float>& to, float r);
Vec2<float> ClosestPointOnSegment(const Vec2<float>& p, const Vec2<float>& a, const Vec2<float>& b);
// Inside the four points' box grown by tolerance, edges included.
bool PointInCurveBounds(const Vec2<float>& p, const Vec2<float>& p0, const Vec2<float>& p1, const Vec2<float>& p2,
                        const Vec2<float>& p3, float tolerance);
// Within tolerance of the cubic Bezier, split until each piece is flat within flatness (squared).
bool PointCloseToCurve(const Vec2<float>& p, const Vec2<float>& p0, const Vec2<float>& p1, const Vec2<float>& p2,
                       const Vec2<float>& p3, float tolerance, float flatness);

// Replaces out with the document's connectors in document order: top-level ones and the direct
// connector children of top-level groups. Nothing for a null editor.
void GetAllConnectors(KDEditor* editor, LSizedArray<KDConnector*>& out);

// Appends the connector's path relative to origin; start and end are the drawn ends, already
// relative to origin. The editor gives the connectors that line jumps bridge over.
void MakeConnectorPath(KDEditor* editor, LGraphicsPath& path, const KDConnector* connector, const Vec2<float>& start,
                       const Vec2<float>& end, const Vec2<float>& origin);
void StraightLineJumpPathMake(KDEditor* editor, LGraphicsPath& path, const KDConnector* connector, Vec2<float> start,
                              Vec2<float> end, const Vec2<float>& origin);
// points: the count points of the connector relative to origin, ends replaced by the drawn ends.
void OrthogonalLineJumpPathMake(KDEditor* editor, LGraphicsPath& path, const KDConnector* connector,
                                Vec2<float> start, Vec2<float> end, const Vec2<float>& origin,
                                const LPointTemplate<float>* points, unsigned long count);
// Whether the double line of a family-tree connector at angle theta (degrees, of a - b) is
// offset in y (within 50 degrees of horizontal; Divorced includes the boundary) or in x.
[[nodiscard]] bool KDFamilyTreeOffsetsInY(float theta, bool divorced);
void FamilyTreeMarriedPathMake(LGraphicsPath& path, Vec2<float> a, Vec2<float> b);
void FamilyTreeDivorcedPathMake(LGraphicsPath& path, Vec2<float> a, Vec2<float> b);

// --- KDConnectorNode ---

// Where connector nodes get their edit operations from; installed with the connector
// operations. Either may be null.
struct KDConnectorOperationFactory {
    // The operation that edits an unlocked connector.
    KDOperation* (*editConnector)(KDConnectorNode* node) = nullptr;
    // The operation that only shows a locked connector as selected.
    KDOperation* (*selectConnector)(KDConnectorNode* node) = nullptr;
};
extern KDConnectorOperationFactory gKDConnectorOperationFactory;

// Shows one connector: its line, arrow heads and own label. Keeps nothing of its own.
class KDConnectorNode : public KDNode {
public:
    // editor: the editor of the view that shows the node (line jumps); may be null.
    KDConnectorNode(KDConnector* connector, KDEditor* editor_);

    KDConnector* Connector() const;

    // The connector's bounds, widened for its label.
    LBoundingBox2T<float> ComputeSceneBounds() override;
    void Paint(KDPainter& painter, const Mat2<float>& view, void* data) override;
    // On the line (8 view pixels), on a head, or on the painted label.
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void* data) override;
    KDOperation* CreateEditOperation() override;
    bool IsTextEditable() const override { return false; }

    void DrawLine(KDPainter& painter, LBrushInfo& brush, const Vec2<float>& origin);
    // Both in the frame centred on the connector's bounds.
    void DrawStraightText(KDPainter& painter, const KDConnector* connector);
    void DrawOrthogonalText(KDPainter& painter, const Mat2<float>& view, const KDConnector* connector);
    // Where the label is painted, in document coordinates; false when none is.
    [[nodiscard]] bool GetLabelBox(LBoundingBox2T<float>& box) const;

    KDEditor* editor;  // not owned
};

// How far a straight label moves sideways between tails a and b for a label of width w.
float KDStraightLabelShift(const Vec2<float>& a, const Vec2<float>& b, float w);
// The first segment longer than twice w (index of its first point); false when none.
[[nodiscard]] bool KDFindOrthogonalLabelSegment(const KDConnector* connector, float w, unsigned long& index);
// Where an orthogonal label goes on segment index, from the base point of that segment: the
// side tests use the connector's first segment.
Vec2<float> KDOrthogonalLabelPosition(const KDConnector* connector, unsigned long index, const Vec2<float>& base,
                                      float w);
