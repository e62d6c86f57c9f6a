// The document object tree: the base object with its child list and change-state bits, the
// figure with its frame, and the pre-order walk over a subtree.
#pragma once

#include <atomic>
#include <cstdint>

#include "geometry.h"
#include "llib/gen/list.h"
#include "llib/gui/brush.h"
#include "llib/gui/font.h"
#include "llib/gui/geometry.h"
#include "vmath2.h"

class KDBrush;
class KDStroke;
class LRichTextArea;
struct KDImageInstance;
struct KDLink;

// --- Document geometry ---

// Positions, directions and unit rotations are compared with this tolerance.
constexpr float kKDTolerance = kKDVMathEpsilon;
// No figure is ever smaller than this on either axis.
constexpr float kKDMinHalfSize = 0.1f;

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

class KDObject;
// The box-aligned text: the cached text bounds of an object with text take the left and right of
// its text box and, by the text's vertical alignment, the height of its laid-out text from the
// box's top (0), its middle (1) or its bottom (2), or the whole box (any other). An object
// without text is left as it is. A kind's CustomLayoutText.
void KDLayoutBoxAlignedText(KDObject& object);

// --- KDObject ---

// Change-state bits of an object. Setting any bit marks the object and its ancestors as holding
// changes, so that the walks after an edit visit only marked subtrees.
class KDStateBits {
public:
    explicit KDStateBits(KDObject* owner) : owner_(owner) {}
    KDStateBits(const KDStateBits&) = delete;
    KDStateBits& operator=(const KDStateBits& other) { return *this = other.bits_; }
    KDStateBits& operator=(uint32_t bits)
    {
        bits_ = bits;
        if (bits) Note();
        return *this;
    }
    KDStateBits& operator|=(uint32_t bits)
    {
        bits_ |= bits;
        if (bits) Note();
        return *this;
    }
    KDStateBits& operator&=(uint32_t bits)
    {
        bits_ &= bits;
        return *this;
    }
    operator uint32_t() const { return bits_; }

private:
    void Note();

    KDObject* owner_;  // not owned
    uint32_t bits_ = 0;
};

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

    // Called on a root (an object without parent) when its child gets marked, and when children
    // leave or join its list.
    virtual void NoteChangedChild(KDObject*) {}
    virtual void NoteChildrenMoved() {}
    // Marks this object and its ancestors as holding changes, up to the first already marked.
    void NoteChanged();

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
    KDStateBits nStates{this};
    int32_t nSiblingIndex = -1;
    bool bLocked = false;
    int32_t nSwimlaneRole = 0;  // 1 a swimlane symbol, 2 a lane or title part of one, 0 neither
    mutable LBoundingBox2T<float> rcTextBounds;
    mutable bool bTextBoundsStale = false;
    // This object or a descendant has state bits set since the walk that last cleared them.
    bool bChangedBelow = false;

    // Bumped whenever a child list anywhere gains or loses children (the template thumbnails
    // build documents on a thread of their own).
    static std::atomic<uint64_t> nStructureGeneration;

    // Counts a change of the child list; a marked child marks this object and its ancestors.
    void NoteStructure(KDObject* child);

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
    // Marks the figure moved and changed, so that the scene measures it again.
    void SetPosition(const Vec2<float>& position);
    // False, and nothing changed, for a rotation that is not a unit rotation.
    [[nodiscard]] bool SetRotation(const Rot2<float>& rotation);

    Vec2<float> vHalfSize{1, 1};
    Vec2<float> vPosition{0, 0};
    Rot2<float> rRotation{1, 0};
    Vec2<float> vOriginalHalfSize{1, 1};
    KDStateBits nFigureStates{this};
    // The transform handle under the pointer or being dragged (0 for none).
    int nHandleState = 0;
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
