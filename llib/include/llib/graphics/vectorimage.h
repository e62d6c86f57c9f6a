// The in-memory vector image: a size in user units, a view box, millimetres per unit, an outer
// transform and an ordered list of drawing elements that the image owns.
#pragma once

#include <cstddef>
#include <cstdint>

#include "llib/gen/list.h"
#include "llib/gen/process.h"
#include "llib/gen/stringlong.h"
#include "llib/graphics/brushinfo.h"
#include "llib/gui/brush.h"
#include "llib/gui/font.h"
#include "llib/gui/geometry.h"
#include "llib/gui/graphicspath.h"

// --- Points, lengths and path commands ---

// A length: a value, or with percent set a fraction of the reference size (0.5 = 50 %).
struct LVectorImageLength {
    float value = 0;
    bool percent = false;
};

enum LVectorImagePathCommandType : int32_t {
    LVectorImagePathCommandMoveTo = 0,
    LVectorImagePathCommandMoveToRelative = 1,
    LVectorImagePathCommandLineTo = 2,
    LVectorImagePathCommandLineToRelative = 3,
    LVectorImagePathCommandCubic = 4,
    LVectorImagePathCommandCubicRelative = 5,
    LVectorImagePathCommandQuadratic = 6,
    LVectorImagePathCommandQuadraticRelative = 7,
    LVectorImagePathCommandSmoothCubic = 8,
    LVectorImagePathCommandSmoothCubicRelative = 9,
    LVectorImagePathCommandSmoothQuadratic = 10,
    LVectorImagePathCommandSmoothQuadraticRelative = 11,
    LVectorImagePathCommandArc = 12,
    LVectorImagePathCommandArcRelative = 13,
    LVectorImagePathCommandClose = 14,
    LVectorImagePathCommandCloseRelative = 15,
};

struct LVectorImagePathCommand {
    LVectorImagePathCommand* next = nullptr;
    LVectorImagePathCommandType type = LVectorImagePathCommandMoveTo;
    LSizedArray<float> parameters;  // owned

    LVectorImagePathCommand() = default;
    LVectorImagePathCommand(const LVectorImagePathCommand&) = delete;
    LVectorImagePathCommand& operator=(const LVectorImagePathCommand&) = delete;
};

// --- Stroke and fill ---

enum LVectorImageGradientSpreadMethodType : uint32_t {
    LVectorImageGradientSpreadPad = 0,
    LVectorImageGradientSpreadReflect = 1,
    LVectorImageGradientSpreadRepeat = 2,
};

struct LVectorImageStrokeInfo {
    LBrushInfo brush;  // solid black
    float width = 1;
    bool widthIsPercentage = false;
    uint32_t lineJoin = 0;  // 0 miter, 1 bevel, 2 round
    float miterLimit = 4;
    uint32_t lineCap = 0;    // 0 butt, 1 square, 2 round
    uint32_t dashStyle = 0;  // 0 solid, 1 to 4 presets, 5 custom from the dash array
    LSizedArray<float> dashArray;
    float dashOffset = 0;  // where along the path the dash pattern starts, in user units
    float opacity = 1;

    LVectorImageStrokeInfo() { brush.type = kLBrushInfoSolid; }
    LVectorImageStrokeInfo(const LVectorImageStrokeInfo&) = delete;
    LVectorImageStrokeInfo& operator=(const LVectorImageStrokeInfo&) = delete;

    void SetBrushInfo(const LBrushInfo& source) { LVectorImageBrushInfoCopy(brush, source); }
    // Replaces the dash array by a copy of source (a count of 0 leaves it empty).
    void SetDashArray(const LSizedArray<float>& source);
};

struct LVectorImageFillInfo {
    LBrushInfo brush;  // none
    LVectorImageGradientSpreadMethodType spreadMethod = LVectorImageGradientSpreadPad;
    uint32_t fillRule = 0;  // 0 nonzero, 1 evenodd
    float opacity = 1;

    // Copies the brush; the spread method becomes reflect when its spread flag is set, else pad.
    void SetBrushInfo(const LBrushInfo& source);
};

// --- Elements ---

enum LVectorImageElementType : int32_t {
    LVectorImageElementTypeCircle = 0,
    LVectorImageElementTypeEllipse = 1,
    LVectorImageElementTypeLine = 2,
    LVectorImageElementTypePolygon = 3,
    LVectorImageElementTypePolyline = 4,
    LVectorImageElementTypeRect = 5,
    LVectorImageElementTypePath = 6,
    LVectorImageElementTypeImage = 7,
    LVectorImageElementTypeText = 8,
    LVectorImageElementTypeTextArea = 9,
    LVectorImageElementTypeTextSegment = -1,
};

enum LVectorImageTextAnchorType : uint32_t {
    LVectorImageTextAnchorStart = 0,
    LVectorImageTextAnchorMiddle = 1,
    LVectorImageTextAnchorEnd = 2,
};

// One shape of a clip, filled by its own rule.
struct LVectorImageClipShape {
    LVectorImageClipShape* next = nullptr;
    LGraphicsPath path;
    bool startsCut = false;  // the first shape of a cut; those after it up to the next first join it
    LList<LVectorImageClipShape> within;  // the shape counts only inside each of these paths
};

class LVectorImagePathStore;

// Consumers tell kinds apart by type and cast; the destructor is the only virtual operation.
class LVectorImageElement {
public:
    LVectorImageElement(LVectorImageElementType type_, const char* id_);
    virtual ~LVectorImageElement();
    LVectorImageElement(const LVectorImageElement&) = delete;
    LVectorImageElement& operator=(const LVectorImageElement&) = delete;

    // An element is made on the heap (new T) or in a store's slabs (new (store) T), where many
    // share a block; delete gives back either. The store may go before its elements.
    static void* operator new(size_t bytes);
    static void* operator new(size_t bytes, LVectorImagePathStore& store);
    static void operator delete(void* memory);
    static void operator delete(void* memory, LVectorImagePathStore& store);

    // Bounded copy: at most 259 characters.
    void SetId(const char* text);

    LVectorImageElement* next = nullptr;  // the following element of the list that owns this one
    LGraphicsPath clipPath;               // in the element's own coordinates; empty: unclipped
    // The whole clip where one path cannot hold it (clipPath then keeps its main cut alone): the
    // element shows where every cut lets it through, a cut letting through the union of its
    // shapes. In the element's own coordinates; empty: clipPath is the whole clip.
    LList<LVectorImageClipShape> clipShapes;
    LVectorImageElementType type;
    char id[260] = {};
    LMatrix<float> transform;  // applied inside the image transform
    // Groups faded as a whole: drawn apart, then laid down at their opacity. This element opens
    // those of groupOpacities (outermost first) before it is drawn and ends the groupsClosed
    // innermost open ones after it.
    LSizedArray<float> groupOpacities;
    uint32_t groupsClosed = 0;
};

class LVectorImageShape : public LVectorImageElement {
public:
    LVectorImageShape(LVectorImageElementType type_, const char* id_) : LVectorImageElement(type_, id_) {}
    ~LVectorImageShape() override;

    LVectorImageStrokeInfo stroke;
    LVectorImageFillInfo fill;
};

class LVectorImageLine : public LVectorImageShape {
public:
    LVectorImageLine() : LVectorImageShape(LVectorImageElementTypeLine, "") {}
    LVectorImageLength x1, y1, x2, y2;
};

class LVectorImageRect : public LVectorImageShape {
public:
    LVectorImageRect() : LVectorImageShape(LVectorImageElementTypeRect, "") {}
    LVectorImageLength x, y, width, height, rx, ry;
};

class LVectorImageCircle : public LVectorImageShape {
public:
    LVectorImageCircle() : LVectorImageShape(LVectorImageElementTypeCircle, "") {}
    LVectorImageLength cx, cy, r;
};

class LVectorImageEllipse : public LVectorImageShape {
public:
    LVectorImageEllipse() : LVectorImageShape(LVectorImageElementTypeEllipse, "") {}
    LVectorImageLength cx, cy, rx, ry;
};

// Closed.
class LVectorImagePolygon : public LVectorImageShape {
public:
    explicit LVectorImagePolygon(const LList<LPointListableTemplate<float> >& source);
    LList<LPointListableTemplate<float> > points;  // owned
};

// Open.
class LVectorImagePolyline : public LVectorImageShape {
public:
    explicit LVectorImagePolyline(const LList<LPointListableTemplate<float> >& source);
    LList<LPointListableTemplate<float> > points;  // owned
};

// Memory for the commands of many paths and for elements, in slabs that grow as they are
// filled; each slab goes when the store and the last path or element in it have gone. One
// thread at a time takes from a store.
class LVectorImagePathStore {
public:
    LVectorImagePathStore() = default;
    ~LVectorImagePathStore();
    LVectorImagePathStore(const LVectorImagePathStore&) = delete;
    LVectorImagePathStore& operator=(const LVectorImagePathStore&) = delete;

private:
    friend class LVectorImagePath;
    friend class LVectorImageElement;
    struct Slab;
    // bytes (a multiple of 8) with a hold on the slab they lie in; null when memory runs out.
    void* Take(uint64_t bytes, Slab*& held);
    static void Release(Slab* slab);

    Slab* slab = nullptr;  // being filled, held by the store
    uint64_t used = 0;     // bytes of it taken, its head included
    uint64_t size = 0;
};

class LVectorImagePath : public LVectorImageShape {
public:
    LVectorImagePath() : LVectorImageShape(LVectorImageElementTypePath, "") {}
    ~LVectorImagePath() override;

    // Takes ownership of command and appends it with its link cleared.
    void Append(LVectorImagePathCommand* command);
    // Appends count commands, the i-th of type types[i] with the next sizes[i] values of
    // parameters, all held with their parameters in one block, not a heap block each: from store
    // when one is given, else of the path's own. They stay in commands, in that order, until the
    // path goes.
    void AppendCommands(const LVectorImagePathCommandType* types, const uint8_t* sizes, uint64_t count,
                        const float* parameters, LVectorImagePathStore* store = nullptr);

    LList<LVectorImagePathCommand> commands;  // owned
    LVectorImagePathCommand* last = nullptr;  // not owned; the tail of commands

private:
    struct Block;
    Block* blocks = nullptr;  // owned: the commands appended together
};

class LVectorImageTextSegment : public LVectorImageShape {
public:
    LVectorImageTextSegment(const char* text_, float x_, float y_, float rotation_);
    char text[260] = {};
    float x, y;
    float rotation;  // degrees
};

class LVectorImageText : public LVectorImageShape {
public:
    LVectorImageText(const LFontAttributes& font_, LVectorImageTextAnchorType anchor_);
    ~LVectorImageText() override;

    // Takes ownership of segment and appends it with its link cleared.
    void Append(LVectorImageTextSegment* segment);

    LFontAttributes font;  // its name a family list as a font-family property gives it
    // Written with sans-serif after the font's family unless it names a generic family of its own,
    // for readers that do not have the font; a read text never has it.
    bool genericFamilyAfter = false;
    LVectorImageTextAnchorType anchor;
    LVectorImageTextSegment* segments = nullptr;  // owned, linked through next
    LVectorImageTextSegment* last = nullptr;      // not owned; the tail of segments
};

class LVectorImageTextArea : public LVectorImageShape {
public:
    LVectorImageTextArea(const char* text_, const LBoundingBox2T<float>& box_, const LDrawTextFormat& format_,
                         const LFontAttributes& font_, bool flag_);

    LStringLongTemplate<char> text;
    LBoundingBox2T<float> box;
    LDrawTextFormat format;
    LFontAttributes font;
    bool flag;  // kept as given; nothing reads it
    float rotation = 0;  // degrees
};

class LVectorImageImage : public LVectorImageElement {
public:
    LVectorImageImage() : LVectorImageElement(LVectorImageElementTypeImage, "") {}

    LSizedArray<unsigned char> picture;  // PNG bytes; none: neither drawn nor written
    LVectorImageLength x, y, width, height;
};

// --- The image ---

class LVectorImage {
public:
    LVectorImage() = default;
    ~LVectorImage();
    LVectorImage(const LVectorImage&) = delete;
    LVectorImage& operator=(const LVectorImage&) = delete;

    // Takes ownership of element and appends it at the tail with its link cleared.
    void Append(LVectorImageElement* element);

    float width = 0, height = 0;
    float viewBox[4] = {0, 0, 0, 0};  // x, y, width, height
    float millimetresPerUnitX = 1, millimetresPerUnitY = 1;
    LMatrix<float> transform;
    uint32_t bitDepth = 0;  // 32: rasterise with alpha
    LVectorImageElement* first = nullptr;  // owned, with every element linked from it
    LVectorImageElement* last = nullptr;   // not owned
};

// --- Geometry and string utilities ---

// The angle from u to v in radians, negative when v lies clockwise of u.
double LVectorImageComputeAngle(const LPointTemplate<double>& u, const LPointTemplate<double>& v);

// Endpoint to centre parameterisation of an elliptic arc: rx and ry are corrected in place
// when too small; centre, startAngle and sweepAngle (degrees) are returned.
void LVectorImageConvertEndPointToCenter(LPointTemplate<float> p1, LPointTemplate<float> p2, bool largeArc, bool sweep,
                                         float& rx, float& ry, float rotation, LPointTemplate<float>& centre,
                                         float& startAngle, float& sweepAngle);

// Builds a graphics path from absolute path commands. Every subpath is a figure of its own that
// starts at its move point, whatever drawing command comes first after the move; after a close
// the next drawing command starts a new figure at the closed one's start.
class LVectorImagePathBuilder {
public:
    explicit LVectorImagePathBuilder(LGraphicsPath& path_) : path(path_) {}

    void MoveTo(const LPointTemplate<float>& p);
    void LineTo(const LPointTemplate<float>& p);
    void CubicTo(const LPointTemplate<float>& c1, const LPointTemplate<float>& c2, const LPointTemplate<float>& p);
    void QuadraticTo(const LPointTemplate<float>& c, const LPointTemplate<float>& p);
    // A zero radius draws a line; an end point equal to the current point draws nothing.
    void ArcTo(float rx, float ry, float rotation, bool largeArc, bool sweep, const LPointTemplate<float>& p);
    void Close();

    const LPointTemplate<float>& Current() const { return current; }

private:
    LGraphicsPath& path;  // not owned
    LPointTemplate<float> current{0, 0};
    LPointTemplate<float> start{0, 0};  // of the current subpath
    bool pending = false;               // the next drawing command starts a figure at current
};

// --- Gradient geometry ---

// Radial stops of a brush count from the rim (0) to the centre (1), as the paint surface and
// the fill page take them; SVG counts from the centre. Turns one form into the other: offsets
// become 1 - offset and the order is reversed, so that they still rise.
void LBrushInfoFlipRadialStops(LBrushInfo& brush);

// The linear gradient from (x1, y1) to (x2, y2) in a space that m maps to user space, as the
// user-space gradient with the same colour at every point: geometry receives start x, start y,
// end x, end y.
void LVectorImageLinearGradientToUser(const LMatrix<float>& m, float x1, float y1, float x2, float y2,
                                      float geometry[4]);
// The radial gradient of centre (cx, cy) and radius r in a space that m maps to user space.
// When m only scales and moves, geometry receives the user-space centre and the two radii and
// transform the identity; otherwise geometry keeps the gradient's own values and transform
// receives m.
void LVectorImageRadialGradientToUser(const LMatrix<float>& m, float cx, float cy, float r, float geometry[4],
                                      LMatrix<float>& transform);

// Copies the points into array in list order; an empty list leaves array untouched. False when
// the array could not be allocated (the array is then empty).
[[nodiscard]] bool LVectorImageListCopyToArray(const LList<LPointListableTemplate<float> >& list,
                                               LSizedArray<LPointTemplate<float> >& array);

// Appends a, b and c to s with one growth step (null texts count as empty).
// Appends the outline of the rectangle (x, y, w, h) with elliptic corners of radii rx and ry,
// each at most half its side (square corners for a radius of 0); the outline starts where the
// top edge leaves the first corner.
void LVectorImageAddRectOutline(LGraphicsPath& path, float x, float y, float w, float h, float rx, float ry);

void LVectorImageAppendStrings(LStringLongTemplate<char>& s, const char* a, const char* b, const char* c);

// --- Loading ---

class LInputStreamFile;
class LInputStreamBuffer;

// Loads an SVG file (shared lock of up to 3,000 ms, reading goes on without it). Pictures that
// the document names by a relative file name are taken only from the file's own folder. 2 when
// the file cannot be opened or the document cannot be read; 1 when stopped.
[[nodiscard]] LProcessResult LVectorImageLoadSVG(LProcessInterface& job, const char* path, LVectorImage& image,
                                                 int resolution);
// Loads SVG from a stream; no picture is read from a file. On success the bit depth becomes 32.
[[nodiscard]] LProcessResult LVectorImageLoadSVG(LProcessInterface& job, LInputStreamFile& stream, LVectorImage& image,
                                                 int resolution);
[[nodiscard]] LProcessResult LVectorImageLoadSVG(LProcessInterface& job, LInputStreamBuffer& stream,
                                                 LVectorImage& image, int resolution);
// Loads SVG text that the SVG writer wrote, as a document keeps its pictures: markup that the
// XML reader finds damaged gives 2 (the other loaders walk it as far as it reads).
[[nodiscard]] LProcessResult LVectorImageLoadWrittenSVG(LProcessInterface& job, LInputStreamBuffer& stream,
                                                        LVectorImage& image, int resolution);
// A file with the SVG extension loads at 96 dots per inch; any other extension gives 2.
[[nodiscard]] LProcessResult LVectorImageFileLoad(LProcessInterface& job, const char* path, LVectorImage& image);
