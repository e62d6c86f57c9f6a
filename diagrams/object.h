// The document object tree: the small vector, rotation and matrix types of document geometry,
// the base object with its child list and change-state bits, the figure with its frame, and the
// pre-order walk over a subtree.
#pragma once

#include <cstdint>

#include "llib/gen/list.h"
#include "llib/gui/brush.h"
#include "llib/gui/font.h"
#include "llib/gui/geometry.h"

class KDBrush;
class KDStroke;
class LRichTextArea;
struct KDImageInstance;
struct KDLink;

// --- Document geometry ---

// Positions, directions and unit rotations are compared with this tolerance.
constexpr float kKDTolerance = 1e-4f;
// No figure is ever smaller than this on either axis.
constexpr float kKDMinHalfSize = 0.1f;

template <class T>
struct Vec2 {
    T x = 0;
    T y = 0;

    Vec2() = default;
    Vec2(T x_, T y_) : x(x_), y(y_) {}
    Vec2 operator+(const Vec2& o) const { return Vec2(x + o.x, y + o.y); }
    Vec2 operator-(const Vec2& o) const { return Vec2(x - o.x, y - o.y); }
    Vec2 operator*(T k) const { return Vec2(x * k, y * k); }
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2& o) const { return !(*this == o); }
};

// A rotation as its cosine and sine.
template <class T>
struct Rot2 {
    T c = 1;
    T s = 0;

    Rot2() = default;
    Rot2(T c_, T s_) : c(c_), s(s_) {}
    // Only a unit rotation (within the tolerance) is a rotation at all.
    bool IsValid() const
    {
        const T d = c * c + s * s - 1;
        return d < T(kKDTolerance) && d > -T(kKDTolerance);
    }
};

// 2-D affine matrix used with row vectors: (x, y) maps to
// (x m[0][0] + y m[1][0] + m[2][0], x m[0][1] + y m[1][1] + m[2][1]).
template <class T>
struct Mat2 {
    T m[3][2] = {{1, 0}, {0, 1}, {0, 0}};

    T* operator[](int row) { return m[row]; }
    const T* operator[](int row) const { return m[row]; }

    // The rotation followed by the translation.
    static Mat2 FromRotationTranslation(const Rot2<T>& r, const Vec2<T>& t)
    {
        Mat2 a;
        a.m[0][0] = r.c;
        a.m[0][1] = r.s;
        a.m[1][0] = -r.s;
        a.m[1][1] = r.c;
        a.m[2][0] = t.x;
        a.m[2][1] = t.y;
        return a;
    }
    static Mat2 FromScaleTranslation(T sx, T sy, T tx, T ty)
    {
        Mat2 a;
        a.m[0][0] = sx;
        a.m[1][1] = sy;
        a.m[2][0] = tx;
        a.m[2][1] = ty;
        return a;
    }

    // This matrix first, then other.
    Mat2 Multiply(const Mat2& other) const
    {
        Mat2 r;
        for (int i = 0; i < 3; ++i) {
            const T a = m[i][0], b = m[i][1];
            r.m[i][0] = a * other.m[0][0] + b * other.m[1][0] + (i == 2 ? other.m[2][0] : 0);
            r.m[i][1] = a * other.m[0][1] + b * other.m[1][1] + (i == 2 ? other.m[2][1] : 0);
        }
        return r;
    }
    Vec2<T> Transform(const Vec2<T>& p) const
    {
        return Vec2<T>(p.x * m[0][0] + p.y * m[1][0] + m[2][0], p.x * m[0][1] + p.y * m[1][1] + m[2][1]);
    }
    // A matrix that cannot be inverted maps every point to the origin.
    Vec2<T> InverseTransform(const Vec2<T>& p) const
    {
        const T det = m[0][0] * m[1][1] - m[0][1] * m[1][0];
        if (det == 0) return Vec2<T>();
        const T x = p.x - m[2][0], y = p.y - m[2][1];
        return Vec2<T>((x * m[1][1] - y * m[1][0]) / det, (y * m[0][0] - x * m[0][1]) / det);
    }
    LMatrix<float> ToLMatrix() const
    {
        LMatrix<float> r;
        r.m00 = float(m[0][0]);
        r.m01 = float(m[0][1]);
        r.m10 = float(m[1][0]);
        r.m11 = float(m[1][1]);
        r.m30 = float(m[2][0]);
        r.m31 = float(m[2][1]);
        return r;
    }
};

// Replaces a box by the axis-aligned box around its four mapped corners.
void TransformBounds(const Mat2<float>& m, float& x0, float& y0, float& x1, float& y1);

// --- Type codes and change-state bits ---

enum : int {
    kKDObjectTypeDocument = 0,
    kKDObjectTypeGroup = 1,
    kKDObjectTypeSymbol = 3,
    kKDObjectTypeConnector = 4,
    kKDObjectTypeText = 5,
    kKDObjectTypeImage = 6,
    kKDObjectTypeVectorImage = 7,
};

// The figure types 1, 3, 5, 6 and 7 as bits over the type code.
constexpr unsigned kKDFigureTypeMask = 0xEA;
inline bool KDIsFigureType(int type)
{
    return type >= 0 && type <= 7 && ((kKDFigureTypeMask >> type) & 1) != 0;
}

enum : uint32_t {
    kKDStateChanged = 0x01,
    kKDStateAttached = 0x02,
    kKDStateDeleted = 0x04,
    kKDStateChildOrder = 0x08,
    kKDStateTextChanged = 0x10,
    kKDStateParentChanged = 0x20,
};

enum : uint32_t {
    kKDFigureStateMoved = 0x1,
    kKDFigureStateRotated = 0x2,
    kKDFigureStateResized = 0x4,
};

// A text block of height h inside box, placed by its vertical alignment.
LBoundingBox2T<float> KDPlaceTextInBox(const LBoundingBox2T<float>& box, float h, LAlignmentY alignment);

// --- KDObject ---

class KDObject {
public:
    KDObject() = default;
    virtual ~KDObject();
    KDObject(const KDObject&) = delete;
    KDObject& operator=(const KDObject&) = delete;

    virtual int GetObjectType() const { return kKDObjectTypeDocument; }
    virtual LBoundingBox2T<float> GetTextBox() const { return LBoundingBox2T<float>(); }
    // Called at the end of every LayoutText.
    virtual void CustomLayoutText() {}
    virtual void ClearStates() { nStates = 0; }
    virtual bool IsFillEditable() const { return true; }
    virtual bool IsStrokeEditable() const { return true; }
    virtual bool HasLink() const { return false; }
    virtual Vec2<float> GetSceneAnchor(unsigned index);

    // Bookkeeping the document manager reaches through every object: an image symbol answers
    // its image instance, a connector the head of its list of attached texts, an attached
    // text the link it hangs on. Other objects answer null.
    virtual KDImageInstance* GetImageInstance() { return nullptr; }
    virtual KDLink** GetLinkListHead() { return nullptr; }
    virtual KDLink** GetLinkSlot() { return nullptr; }

    // Links count (at least 1) objects as children in the order given, in front of before (a
    // child of this object), or after the last child when before is null.
    void InsertChildren(KDObject** objects, unsigned count, KDObject* before);
    // Unlinks those of the objects that are children of this object.
    void DetachChildren(KDObject** objects, unsigned count);
    // Unlinks every child that carries the deleted bit, clearing its bits.
    void DetachMarked();
    // Sets the parent-changed and attached bits on this object and all its descendants.
    void MarkParentChanged();
    // The direct children in list order.
    void CaptureChildren(LSizedArray<KDObject*>& out) const;
    // Numbers the children 0, 1, 2, ... in list order.
    void RenumberChildren();
    // Breaks the text into lines for the text box, then calls CustomLayoutText.
    void LayoutText();
    const LBoundingBox2T<float>& GetTextBounds() const;

    KDObject* pNextSibling = nullptr;  // not owned
    KDObject* pFirstChild = nullptr;   // owned, with every sibling after it
    KDObject* pLastChild = nullptr;    // not owned
    KDObject* pParent = nullptr;       // not owned
    KDBrush* pFillBrush = nullptr;     // owned
    KDStroke* pStroke = nullptr;       // owned
    LRichTextArea* pText = nullptr;    // owned
    uint32_t nStates = 0;
    int32_t nSiblingIndex = -1;
    bool bLocked = false;
    mutable LBoundingBox2T<float> rcTextBounds;
    mutable bool bTextBoundsStale = false;

protected:
    // The cached bounds measured in box.
    const LBoundingBox2T<float>& TextBoundsIn(const LBoundingBox2T<float>& box) const;
};

// --- KDFigure ---

class KDFigure : public KDObject {
public:
    KDFigure() = default;

    LBoundingBox2T<float> GetTextBox() const override;
    void ClearStates() override
    {
        nStates = 0;
        nFigureStates = 0;
    }

    virtual LBoundingBox2T<float> GetTextBoxWithRotation() const { return GetTextBox(); }
    // Offset of the text box from the figure's centre.
    virtual Vec2<float> GetTextBoxPosition() const { return Vec2<float>(); }
    virtual bool IsDimensionLocked() const { return false; }
    virtual bool IsAutoAnchorEnabled() { return true; }

    const LBoundingBox2T<float>& GetTextBoundsWithRotation() const { return TextBoundsIn(GetTextBoxWithRotation()); }

    // The local-to-document transform without the scale: rotation, then translation.
    Mat2<float> GetFigureMatrix() const { return Mat2<float>::FromRotationTranslation(rRotation, vPosition); }
    // A normalised point (-1..+1) of the frame in document coordinates.
    Vec2<float> MapToDocument(const Vec2<float>& normalised) const;

    // Both axes are held at the minimum half-size.
    void SetHalfSize(const Vec2<float>& halfSize);
    // False, and nothing changed, for a rotation that is not a unit rotation.
    [[nodiscard]] bool SetRotation(const Rot2<float>& rotation);

    Vec2<float> vHalfSize{1, 1};
    Vec2<float> vPosition{0, 0};
    Rot2<float> rRotation{1, 0};
    Vec2<float> vOriginalHalfSize{1, 1};
    uint32_t nFigureStates = 0;
};

// --- Pre-order walk ---

// Every descendant of the root in pre-order, objects marked deleted included. Start with
// current = the root; each Next() moves on, and the walk has ended when current is null.
struct ObjectChildIterator {
    explicit ObjectChildIterator(KDObject* root) : current(root) {}
    void Next();

    int depth = 0;
    KDObject* parent = nullptr;   // not owned
    KDObject* current = nullptr;  // not owned
};
