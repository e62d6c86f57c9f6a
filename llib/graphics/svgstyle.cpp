/*
 * Keeps the drawing state that nested SVG elements inherit and fills it from attribute text. Push
 * derives a child entry from the current top through the assignment operator, the decoders then
 * write into the entry they are given, and Pop hands text progress and gradient stops back to the
 * parent before the child is deleted. Percentages in the geometry lengths stay as flagged
 * fractions until one of the convert functions resolves them against the viewport or the object
 * box, whereas dash lengths are resolved while they are parsed. Style text is cut into name and
 * value pairs that go to a callback.
 */
#include "llib/graphics/svgstyle.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "llib/graphics/imagecodec.h"
#include "llib/graphics/svgnumbers.h"
#include "llib/graphics/svgpath.h"

// --- Attribute sets ---

static void LSVGCopyList(LList<LSVGFloat>& destination, const LList<LSVGFloat>& source)
{
    LListCopy(destination, source);
}

// destination := first's values, then second's beyond the length of first.
static void LSVGMergeLists(LList<LSVGFloat>& destination, const LList<LSVGFloat>& first,
                           const LList<LSVGFloat>& second)
{
    destination.Clear();
    // tail points at the link to be filled next, so the first node needs no special case.
    LSVGFloat** tail = &destination.head;
    const LSVGFloat* a = first.head;
    const LSVGFloat* b = second.head;
    // Both lists advance in step, so second's leading values are skipped while first still has
    // some: {10, 20} merged with {1, 2, 3} gives {10, 20, 3}.
    for (; a || b; a = a ? a->next : nullptr, b = b ? b->next : nullptr) {
        *tail = new LSVGFloat(a ? *a : *b);
        tail = &(*tail)->next;
    }
}

// Removes up to count nodes from the front; a list shorter than count simply ends up empty.
static void LSVGDropFirst(LList<LSVGFloat>& list, uint64_t count)
{
    for (; count && list.head; --count) {
        LSVGFloat* first = list.head;
        list.head = first->next;
        // The node is cut loose before deletion, so the remaining nodes hang from head alone.
        first->next = nullptr;
        delete first;
    }
}

// Not a plain copy: it derives the state of a child element from its parent. Most members carry
// over, but positional lists move from own to inherited, per-element results start afresh, and
// link is left alone for the stack to set. A new inheritable member has to be added here by hand,
// or children will not receive it.
LSVGAttribute& LSVGAttribute::operator=(const LSVGAttribute& other)
{
    // Without this test, self-assignment would clear the own lists before they could be merged.
    if (this == &other) return *this;
    width = other.width;
    height = other.height;
    for (int i = 0; i < 4; ++i) viewBox[i] = other.viewBox[i];
    hasViewBox = other.hasViewBox;
    mode = other.mode;
    units = other.units;
    id = other.id;
    href = other.href;
    hrefIsFragment = other.hrefIsFragment;
    lastReference = other.lastReference;
    fillReference = other.fillReference;
    strokeReference = other.strokeReference;
    clipActive = other.clipActive;
    clipBoxUnits = other.clipBoxUnits;
    fillOn = other.fillOn;
    fillFromReference = other.fillFromReference;
    strokeOn = other.strokeOn;
    strokeFromReference = other.strokeFromReference;
    fillColour = other.fillColour;
    fillOpacity = other.fillOpacity;
    opacity = other.opacity;
    useOpacity = other.useOpacity;
    fillRule = other.fillRule;
    clipRule = other.clipRule;
    strokeColour = other.strokeColour;
    strokeOpacity = other.strokeOpacity;
    strokeWidth = other.strokeWidth;
    strokeBaked = other.strokeBaked;
    transform = other.transform;
    x = other.x;
    y = other.y;
    rotate = other.rotate;
    lineJoin = other.lineJoin;
    miterLimit = other.miterLimit;
    lineCap = other.lineCap;
    dashStyle = other.dashStyle;
    dashArray = other.dashArray;
    dashOffset = other.dashOffset;
    cx = other.cx, cy = other.cy, r = other.r, fx = other.fx, fy = other.fy;
    rx = other.rx, ry = other.ry, x1 = other.x1, y1 = other.y1, x2 = other.x2, y2 = other.y2;
    textMode = other.textMode;
    tspanSeen = other.tspanSeen;
    inTextPath = other.inTextPath;
    textAnchor = other.textAnchor;
    memcpy(fontFamily, other.fontFamily, sizeof fontFamily);
    fontWeight = other.fontWeight;
    fontSize = other.fontSize;
    underline = other.underline;
    italic = other.italic;
    lineThrough = other.lineThrough;
    whiteSpacePre = other.whiteSpacePre;
    for (int i = 0; i < 3; ++i) textPathProgress[i] = other.textPathProgress[i];
    // The parent's own values take precedence position by position, and its inherited ones fill in
    // behind them. Rotation differs: the parent's list counts as a whole, so its own list hides
    // the inherited one instead of being topped up by it. Outside text mode nothing is passed on.
    for (int i = 0; i < kLSVGListCount; ++i) {
        ownLists[i].Clear();
        if (!textMode)
            inheritedLists[i].Clear();
        else if (i != kLSVGListRotate)
            LSVGMergeLists(inheritedLists[i], other.ownLists[i], other.inheritedLists[i]);
        else
            LSVGCopyList(inheritedLists[i], other.ownRotate ? other.ownLists[i] : other.inheritedLists[i]);
    }
    ownRotate = false;
    ownRotateLast = 0;
    // textMode already holds the parent's value here, so rotation is inherited only from a parent
    // that is in text mode.
    inheritedRotate = textMode && (other.ownRotate || other.inheritedRotate);
    // The nearest element with its own rotation supplies the last angle; 0 stands in when no
    // rotation is inherited.
    inheritedRotateLast = !inheritedRotate ? 0 : other.ownRotate ? other.ownRotateLast : other.inheritedRotateLast;
    // Counts this element's characters only, because Pop adds the total to the parent's; a copied
    // count would be added twice.
    charactersLaidOut = 0;
    LListCopy(stops, other.stops);
    fillBrush = LBrushInfo();
    strokeBrush = LBrushInfo();
    boxGradients[0] = boxGradients[1] = LSVGGradientShape();
    fillFallback = other.fillFallback;
    strokeFallback = other.strokeFallback;
    gradientKind = other.gradientKind;
    spreadMethod = other.spreadMethod;
    gradientTransform = other.gradientTransform;
    align = other.align;
    defer = other.defer;
    meet = other.meet;
    embeddedImage = other.embeddedImage;
    embeddedCodec = other.embeddedCodec;
    masked = other.masked;
    for (int i = 0; i < 4; ++i) objectBox[i] = other.objectBox[i];
    viewport[0] = other.viewport[0];
    viewport[1] = other.viewport[1];
    return *this;
}

// Moves the elements of source into destination, replacing what destination held.
template <class T>
static void LSVGTakeList(LList<T>& destination, LList<T>& source)
{
    // The two lists must be distinct, as clearing destination first would otherwise lose the nodes
    // about to be moved.
    destination.Clear();
    destination.head = source.head;
    // Emptying source leaves the nodes with one owner, so they outlive the deletion of the child
    // entry.
    source.head = nullptr;
}

LSVGAttributeStack::~LSVGAttributeStack()
{
    while (top) {
        LSVGAttribute* entry = top;
        top = entry->link;
        delete entry;
    }
}

// The first entry keeps its constructed defaults; each later one starts from the entry below it.
void LSVGAttributeStack::Push()
{
    LSVGAttribute* entry = new LSVGAttribute;
    if (top) {
        *entry = *top;
        // The parent's opacity fades its group as a whole; the child's own starts afresh.
        entry->opacity = 1;
        entry->useOpacity = 1;
    }
    // Done after the assignment above, and required for Pop and the destructor to find the parent.
    entry->link = top;
    top = entry;
    ++depth;
}

// Undoes one Push. Everything the parent needs must be taken from the child before the final
// delete. On an empty stack it does nothing, and depth stays as it is.
void LSVGAttributeStack::Pop()
{
    if (!top) return;
    LSVGAttribute* child = top;
    LSVGAttribute* parent = child->link;
    if (parent) {
        // The parent's mode decides, so a text element inside a non-text parent hands no position
        // back.
        if (parent->textMode) {
            // The values the child's characters took are used up for the parent too.
            for (int i = 0; i < kLSVGListCount; ++i) {
                // If the child laid out 3 characters, a parent list {1, 2, 3, 4, 5} becomes {4,
                // 5}, and the parent's next character takes 4.
                LSVGDropFirst(parent->ownLists[i], child->charactersLaidOut);
                LSVGDropFirst(parent->inheritedLists[i], child->charactersLaidOut);
            }
            // Passing the count upwards lets the next Pop drop the same characters from the
            // grandparent's lists.
            parent->charactersLaidOut += child->charactersLaidOut;
            // Text after the child continues where the child's text ended.
            parent->x = child->x;
            parent->y = child->y;
        }
        if (parent->inTextPath)
            for (int i = 0; i < 3; ++i) parent->textPathProgress[i] = child->textPathProgress[i];
        // The child began with a copy of the parent's stops, so taking its list keeps the earlier
        // stops and adds those appended since.
        LSVGTakeList(parent->stops, child->stops);
    }
    top = parent;
    --depth;
    delete child;
}

// --- Plain presentation values ---

static std::string LSVGTrimmed(const char* value)
{
    // Null and all-blank input both give an empty string.
    if (!value) return std::string();
    const char* b = value;
    while (*b && isspace(static_cast<unsigned char>(*b))) ++b;
    const char* e = b + strlen(b);
    while (e > b && isspace(static_cast<unsigned char>(e[-1]))) --e;
    return std::string(b, e);
}

// A plain number (percentages as fractions); false when the value does not start with one.
static bool LSVGReadNumber(const char* value, float& number)
{
    int found = 0;
    bool percent = false;
    float v = 0;
    DecodeSVGNumericValue(value, v, found, percent, 0.01f, 96, 16.0f);
    // number is left untouched on failure, so the caller chooses the default.
    if (!found) return false;
    number = v;
    return true;
}

// Unreadable text counts as fully opaque, and readable values are limited to 0 to 1: 1.7 gives 1
// and -0.2 gives 0.
void DecodeSVGOpacity(const char* value, float& opacity)
{
    float v = 1;
    if (!LSVGReadNumber(value, v)) v = 1;
    // NaN needs its own test: it fails both comparisons and would otherwise come out as 1.
    opacity = std::isnan(v) || v <= 0 ? 0 : (v < 1 ? v : 1);
}

void DecodeSVGStrokeMiterlimit(const char* value, LSVGAttribute& state)
{
    // A plain number: one with a unit or anything after it is no miter limit, and the one in
    // force stays.
    if (!value) return;
    // [blanks] [sign] digits [. digits] [e [sign] digits] [blanks], with a digit before or after the point.
    const char* p = value;
    // Moves p past a run of digits and reports whether there was at least one.
    const auto digits = [&p] {
        const char* start = p;
        while (*p >= '0' && *p <= '9') ++p;
        return p > start;
    };
    while (isspace(static_cast<unsigned char>(*p))) ++p;
    if (*p == '+' || *p == '-') ++p;
    bool number = digits();
    if (*p == '.') {
        ++p;
        // digits() must come first: with the operands swapped, "2.5" would skip the call, leave p
        // on the 5 and be refused as having trailing text.
        number = digits() || number;
    }
    if (!number) return;
    if (*p == 'e' || *p == 'E') {
        ++p;
        if (*p == '+' || *p == '-') ++p;
        // An exponent mark without digits, as in "4e", rejects the whole value.
        if (!digits()) return;
    }
    while (isspace(static_cast<unsigned char>(*p))) ++p;
    if (*p) return;
    float v = 0;
    // Well-formed text can still be too large for a float, so the result must also be finite.
    if (!LSVGReadNumber(value, v) || !std::isfinite(v)) return;
    // Values below 1 are raised to 1, so 0.5 is stored as 1.
    state.miterLimit = v < 1 ? 1 : v;
}

// The match is exact, with no trimming or case folding; an unknown word leaves the inherited cap
// in force. The join and rule decoders below work the same way.
void DecodeSVGStrokeLinecap(const char* value, LSVGAttribute& state)
{
    if (!value) return;
    if (strcmp(value, "butt") == 0) state.lineCap = 0;
    if (strcmp(value, "square") == 0) state.lineCap = 1;
    if (strcmp(value, "round") == 0) state.lineCap = 2;
}

void DecodeSVGStrokeLinejoin(const char* value, LSVGAttribute& state)
{
    if (!value) return;
    if (strcmp(value, "miter") == 0) state.lineJoin = 0;
    if (strcmp(value, "bevel") == 0) state.lineJoin = 1;
    if (strcmp(value, "round") == 0) state.lineJoin = 2;
}

void DecodeSVGFillRule(const char* value, LSVGAttribute& state)
{
    if (!value) return;
    if (strcmp(value, "nonzero") == 0) state.fillRule = 0;
    if (strcmp(value, "evenodd") == 0) state.fillRule = 1;
}

void DecodeSVGClipRule(const char* value, LSVGAttribute& state)
{
    if (!value) return;
    if (strcmp(value, "nonzero") == 0) state.clipRule = 0;
    if (strcmp(value, "evenodd") == 0) state.clipRule = 1;
}

// Reference length for percentages that belong to neither axis: the root mean square of the sides.
// A 300 by 400 viewport gives the square root of 125000, about 353.6.
static float LSVGViewportDiagonal(const LSVGAttribute& state)
{
    return std::sqrt((state.viewport[0] * state.viewport[0] + state.viewport[1] * state.viewport[1]) / 2);
}

// Needs the viewport and font size to be in place already, since percentages and units are
// resolved here. Values gather in a local array, so an early return leaves the state unchanged.
void DecodeSVGStrokeDashArray(const char* value, LSVGAttribute& state)
{
    if (!value) return;
    if (strcmp(value, "none") == 0) {
        state.dashStyle = 0;
        return;
    }
    // Lengths with units, apart by commas or spaces; values past the hundredth are not taken. A
    // negative or unreadable value makes the whole list invalid: the line stays as it was.
    float values[100];
    int n = 0;
    const float diagonal = LSVGViewportDiagonal(state);
    for (const char* p = value; *p && n < 100;) {
        while (*p && (*p == ',' || isspace(static_cast<unsigned char>(*p)))) ++p;
        if (!*p) break;
        const char* end = p;
        while (*end && *end != ',' && !isspace(static_cast<unsigned char>(*end))) ++end;
        // The copy ends at the separator, so the number decoder sees one value at a time.
        const std::string token(p, end);
        p = end;
        float v = 0;
        int found = 0;
        bool percent = false;
        DecodeSVGNumericValue(token.c_str(), v, found, percent, 0.01f, 96, state.fontSize);
        // Written as a negated comparison so that NaN is refused along with negative numbers.
        if (!found || !(v >= 0)) return;
        values[n++] = percent ? v * diagonal : v;
    }
    float sum = 0;
    for (int i = 0; i < n; ++i) sum += values[i];
    // An empty list or one whose lengths add up to nothing has no pattern to repeat, so the line
    // is drawn as for "none".
    if (n == 0 || std::fabs(sum) <= 1.1920929e-7f || std::isnan(sum)) {
        state.dashStyle = 0;
        return;
    }
    // An odd list is doubled so that dashes and gaps pair up: "5 3 2" becomes 5 3 2 5 3 2, the
    // index modulo n supplying the second round.
    const int total = n % 2 ? 2 * n : n;
    state.dashArray.SetSize(0);
    state.dashArray.SetSize(uint64_t(total));
    for (int i = 0; i < total; ++i) state.dashArray[uint64_t(i)] = values[i % n];
    state.dashStyle = 5;
}

// Unlike dash lengths, an offset may be negative. Unreadable or non-finite input keeps the present
// one.
void DecodeSVGStrokeDashOffset(const char* value, LSVGAttribute& state)
{
    float v = 0;
    int found = 0;
    bool percent = false;
    DecodeSVGNumericValue(value, v, found, percent, 0.01f, 96, state.fontSize);
    if (!found || !std::isfinite(v)) return;
    state.dashOffset = percent ? v * LSVGViewportDiagonal(state) : v;
}

void DecodeSVGSpreadMethod(const char* value, LSVGAttribute& state)
{
    const std::string v = LSVGTrimmed(value);
    if (v == "pad") state.spreadMethod = 0;
    if (v == "reflect") state.spreadMethod = 1;
    if (v == "repeat") state.spreadMethod = 2;
}

// Unlike the keyword decoders above, this one always assigns: null or any other word selects 1,
// the bounding-box units tested by the percentage code below.
void DecodeSVGUnits(const char* value, LSVGAttribute& state)
{
    state.units = LSVGTrimmed(value) == "userSpaceOnUse" ? 0 : 1;
}

// The stop decoders write to the last list entry, so a stop must be appended before its attributes
// are decoded; with no stops they do nothing.
static LSVGStopSpecificAttributes* LSVGLastStop(LSVGAttribute& state)
{
    LSVGStopSpecificAttributes* s = state.stops.head;
    while (s && s->next) s = s->next;
    return s;
}

void DecodeSVGStopOffset(const char* value, LSVGAttribute& state)
{
    LSVGStopSpecificAttributes* stop = LSVGLastStop(state);
    if (!stop) return;
    float v = 0;
    // An unreadable offset becomes 0; "25%" is stored as 0.25.
    if (!LSVGReadNumber(value, v)) v = 0;
    stop->offset = v;
}

void DecodeSVGStopColor(const char* value, LSVGAttribute& state)
{
    LSVGStopSpecificAttributes* stop = LSVGLastStop(state);
    if (!stop) return;
    // Decoding starts from opaque black.
    LGuiColorAlpha colour(0, 0, 0, 255);
    DecodeSVGColor(value, colour);
    stop->colour.red = colour.red;
    stop->colour.green = colour.green;
    stop->colour.blue = colour.blue;
    stop->colour.alpha = colour.alpha;
}

void DecodeSVGStopOpacity(const char* value, LSVGAttribute& state)
{
    LSVGStopSpecificAttributes* stop = LSVGLastStop(state);
    if (!stop) return;
    float v = 1;
    if (!LSVGReadNumber(value, v)) v = 1;
    // NaN would pass through both comparisons below unchanged, so it is replaced first.
    if (std::isnan(v)) v = 1;
    stop->opacity = v < 0 ? 0 : (v > 1 ? 1 : v);
}

// --- References ---

void DecodeSVGXlinkHref(const char* value, LSVGAttribute& state)
{
    // Three forms are told apart in order: embedded image data, a reference with a fragment, and
    // anything else, which is kept whole. Image data must be tested first, since it returns before
    // a '#' in it could be taken for a fragment.
    if (!value) return;
    if (const char* data = strstr(value, "data:image")) {
        state.embeddedImage = true;
        // Skips the ten characters of "data:image"; the subtype then runs up to the semicolon or
        // the end of the text.
        const char* subtype = data + 10;
        if (*subtype == '/') ++subtype;
        const char* semicolon = strchr(subtype, ';');
        const char* end = semicolon ? semicolon : subtype + strlen(subtype);
        size_t n = size_t(end - subtype);
        // The dot, 271 characters and the terminator exactly fill the 273-byte buffer.
        if (n > 271) n = 271;
        char name[273];
        // The subtype is dressed up as a file extension, so "image/png" is looked up as ".png".
        name[0] = '.';
        memcpy(name + 1, subtype, n);
        name[n + 1] = 0;
        LImageCodec codec;
        (void)codec.InitFromFilePath(name);
        // An id outside 0 to 30 is recorded as -1.
        state.embeddedCodec = codec.id >= 0 && codec.id < 31 ? codec.id : -1;
        if (semicolon && strncmp(semicolon + 1, "base64", 6) == 0) {
            // Seven characters are the semicolon plus "base64"; the comma before the data is
            // skipped next.
            const char* payload = semicolon + 7;
            if (*payload == ',') ++payload;
            state.href = payload;
        }
        return;
    }
    if (const char* hash = strchr(value, '#')) {
        // A lone "#" names nothing and leaves the earlier reference in place; "#g1" stores "g1".
        if (hash[1]) {
            state.href = hash + 1;
            state.hrefIsFragment = true;
        }
        return;
    }
    state.href = value;
}

// --- Percentages ---

static bool LSVGNearZero(float v)
{
    return std::fabs(v) <= 1.1920929e-7f;
}

// Must list the same lengths that LSVGConvertPercentToReal scales, because that function returns
// early when this finds none.
bool LSVGHasPercentUnit(const LSVGAttribute& s)
{
    return s.width.pct || s.height.pct || s.x.pct || s.y.pct || s.cx.pct || s.cy.pct || s.fx.pct || s.fy.pct ||
           s.rx.pct || s.ry.pct || s.x1.pct || s.x2.pct || s.y1.pct || s.y2.pct || s.strokeWidth.pct || s.r.pct;
}

static void LSVGObjectReference(const LSVGAttribute& s, float& w, float& h)
{
    w = s.objectBox[2];
    h = s.objectBox[3];
    // The element's own size steps in only when both box sides are near zero; a flat box, such as
    // a horizontal line's, is still used as it is.
    if (LSVGNearZero(w) && LSVGNearZero(h)) {
        w = s.width.value;
        h = s.height.value;
    }
}

float LSVGGetBoundingBoxLength(const LSVGAttribute& state)
{
    float w, h;
    LSVGObjectReference(state, w, h);
    return sqrtf((w * w + h * h) / 2);
}

static void LSVGScale(LSVGLength& length, float reference)
{
    // Clearing the flag after scaling makes repeated conversion harmless.
    if (!length.pct) return;
    length.value *= reference;
    length.pct = false;
}

// Horizontal lengths scale by the width, vertical ones by the height, and stroke width and radius
// by the diagonal mean. With a viewport 200 wide, an x of 25% is held as 0.25 and becomes 50.
void LSVGConvertPercentToReal(LSVGAttribute& s)
{
    if (!LSVGHasPercentUnit(s)) return;
    // The reference is copied before any scaling, because width and height may themselves be
    // changed by the loops below.
    float w, h;
    if (s.units == 1) {
        LSVGObjectReference(s, w, h);
    } else {
        w = s.viewport[0];
        h = s.viewport[1];
    }
    const float d = sqrtf((w * w + h * h) / 2);
    LSVGLength* const horizontal[] = {&s.width, &s.x, &s.cx, &s.fx, &s.rx, &s.x1, &s.x2};
    LSVGLength* const vertical[] = {&s.height, &s.y, &s.cy, &s.fy, &s.ry, &s.y1, &s.y2};
    for (LSVGLength* l : horizontal) LSVGScale(*l, w);
    for (LSVGLength* l : vertical) LSVGScale(*l, h);
    LSVGScale(s.strokeWidth, d);
    LSVGScale(s.r, d);
}

void LSVGConvertGradientPercents(LSVGAttribute& s)
{
    if (s.units != 1) {
        LSVGConvertPercentToReal(s);
        return;
    }
    // In bounding-box units a percentage is the fraction it already holds.
    LSVGLength* const geometry[] = {&s.x1, &s.y1, &s.x2, &s.y2, &s.cx, &s.cy, &s.r, &s.fx, &s.fy};
    // Only the flag goes: 50% stays 0.5, and a later conversion will not multiply it by the box
    // size.
    for (LSVGLength* l : geometry) l->pct = false;
}

// --- Style declarations ---

static bool LSVGIsSpace(char c)
{
    return isspace(static_cast<unsigned char>(c)) != 0;
}

// Calls apply once per declaration, in text order, so a repeated property arrives again with its
// later value. For " fill : red ; ; x" it reports "fill" with "red" and skips the blank piece and
// the one without a colon. A name or value may be empty.
void LSVGSplitStyle(const char* text, void (*apply)(void* context, const char* name, const char* value),
                    void* context)
{
    if (!text || !apply) return;
    const char* p = text;
    while (*p) {
        const char* end = strchr(p, ';');
        if (!end) end = p + strlen(p);
        const char* b = p;
        while (b < end && LSVGIsSpace(*b)) ++b;
        const char* e = end;
        while (e > b && LSVGIsSpace(e[-1])) --e;
        // Advances before the continue statements below; otherwise a skipped piece would be read
        // again forever.
        p = *end ? end + 1 : end;
        if (b == e) continue;
        // The search is bounded by the piece, so a colon in a later declaration is not picked up.
        const char* colon = static_cast<const char*>(memchr(b, ':', size_t(e - b)));
        if (!colon) continue;  // no declaration without a colon
        const char* nameEnd = colon;
        while (nameEnd > b && LSVGIsSpace(nameEnd[-1])) --nameEnd;
        // Extra colons directly after the first are skipped, while those further inside the value
        // are kept.
        const char* v = colon + 1;
        while (v < e && (*v == ':' || LSVGIsSpace(*v))) ++v;
        const char* ve = e;
        while (ve > v && static_cast<unsigned char>(ve[-1]) < 33) --ve;
        // Both buffers live for one pass of the loop, so apply must copy what it wants to keep.
        // Names and values longer than 271 characters are cut there, which leaves room for the
        // terminator.
        char name[272], value[272];
        size_t nn = size_t(nameEnd - b), vn = size_t(ve - v);
        if (nn > 271) nn = 271;
        if (vn > 271) vn = 271;
        memcpy(name, b, nn);
        name[nn] = 0;
        memcpy(value, v, vn);
        value[vn] = 0;
        apply(context, name, value);
    }
}
