// The SVG reader: the element walk, attribute dispatch, styles and CSS classes, references
// (use, gradients, clip paths), shapes, pictures and the loaders.
#include "llib/graphics/svgreader.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "llib/gen/file.h"
#include "llib/gen/map.h"
#include "llib/gen/memory.h"
#include "llib/gen/xml.h"
#include "llib/graphics/image.h"
#include "llib/graphics/imagebuffer.h"
#include "llib/graphics/imagecodec.h"
#include "llib/graphics/imageprocess.h"
#include "llib/graphics/svgnumbers.h"
#include "llib/graphics/svgpath.h"
#include "llib/graphics/svgstyle.h"
#include "llib/graphics/svgtext.h"
#include "llib/gui/richtextarea.h"

namespace {

constexpr float kEpsilon = 1.1920929e-7f;
constexpr uint64_t kMaxDocumentBytes = uint64_t(512) << 20;
constexpr uint64_t kMaxPictureBytes = uint64_t(256) << 20;
constexpr int kMaxElementNesting = 512;
constexpr int kMaxStyleNesting = 8;
constexpr uint64_t kElementWork = 16;
constexpr uint64_t kAttributeWork = 4;
constexpr uint64_t kMaxPositionValues = 65536; // per position list attribute
constexpr uint64_t kMaxTextPiece = 259;

bool LSVGNearZero(float v)
{
    return std::fabs(v) <= kEpsilon;
}

bool LSVGIsSpace(char c)
{
    return isspace(static_cast<unsigned char>(c)) != 0;
}

// Whether the element itself gives the attribute: shape sizes are not taken from the elements
// around it.
bool LSVGHasOwn(const LXMLElement& e, const char* name)
{
    return e.attributes.GetString(name, nullptr) != nullptr;
}

// Whether a clipped element's geometry is put into user space, where its cut lies: always for
// the shapes of a clip path; for a drawn element only where that keeps its look (a move and an
// even scale), else it keeps its transform and the cut is mapped into its coordinates.
bool LSVGBakes(const LSVGAttribute& s)
{
    if (!s.clipActive) return false;
    if (s.mode == 1) return true;
    const LMatrix<float>& m = s.transform;
    return m.m01 == 0 && m.m10 == 0 && m.m00 > 0 && std::fabs(m.m00 - m.m11) <= 1e-6f * m.m00;
}

// A text keeps its transform: its stroke width is the one in its own coordinates.
void LSVGUnbakeStroke(LSVGAttribute& s)
{
    if (s.strokeBaked == 1) return;
    s.strokeWidth.value /= s.strokeBaked;
    s.strokeBaked = 1;
}

// The element's own preserveAspectRatio (xMidYMid meet when it has none): the attribute
// does not pass to the elements inside.
void LSVGOwnAspect(const LXMLElement& e, int& align, bool& meet)
{
    align = 5;
    meet = true;
    const char* value = e.attributes.GetString("preserveAspectRatio", nullptr);
    if (!value) return;
    bool defer = false;
    int read = 5;
    DecodeSVGPreserveAspectRatio(value, read, defer, meet);
    while (LSVGIsSpace(*value)) ++value;
    if (read != 0 || strncmp(value, "none", 4) == 0) align = read;
}

// Where a box of size (bw, bh) goes in the viewport (x, y, w, h): the scales and the offset
// (align 0 stretches; 1 to 9 are xMin, xMid, xMax by YMin, YMid, YMax).
void LSVGFit(float bw, float bh, float x, float y, float w, float h, int align, bool meet, float& sx, float& sy,
             float& tx, float& ty)
{
    sx = w / bw, sy = h / bh;
    if (align != 0) sx = sy = meet ? std::fmin(sx, sy) : std::fmax(sx, sy);
    tx = x, ty = y;
    if (align != 0) {
        tx += (w - bw * sx) * float((align - 1) % 3) / 2;
        ty += (h - bh * sy) * float((align - 1) / 3) / 2;
    }
}

// The inverse of the 2-D affine part of m; false when m flattens the plane.
bool LSVGInvert(const LMatrix<float>& m, LMatrix<float>& inverse)
{
    const double det = double(m.m00) * m.m11 - double(m.m01) * m.m10;
    if (!(std::fabs(det) > 1e-12)) return false;
    inverse = LMatrix<float>();
    inverse.m00 = float(m.m11 / det), inverse.m01 = float(-m.m01 / det);
    inverse.m10 = float(-m.m10 / det), inverse.m11 = float(m.m00 / det);
    inverse.m30 = -(m.m30 * inverse.m00 + m.m31 * inverse.m10);
    inverse.m31 = -(m.m30 * inverse.m01 + m.m31 * inverse.m11);
    return true;
}

// The view box mapped onto the viewport (x, y, w, h), as a matrix that acts before the
// element's own.
LMatrix<float> LSVGViewBoxMatrix(const float box[4], float x, float y, float w, float h, int align, bool meet)
{
    LMatrix<float> m;
    if (!(box[2] > 0) || !(box[3] > 0) || !(w > 0) || !(h > 0)) return m;
    float tx, ty;
    LSVGFit(box[2], box[3], x, y, w, h, align, meet, m.m00, m.m11, tx, ty);
    m.m30 = tx - box[0] * m.m00;
    m.m31 = ty - box[1] * m.m11;
    return m;
}

void LSVGCopyBounded(char* destination, const char* source, size_t capacity)
{
    size_t n = source ? strnlen(source, capacity - 1) : 0;
    if (n) memcpy(destination, source, n);
    destination[n] = 0;
}

int LSVGBase64Value(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+' || c == '-') return 62;
    if (c == '/' || c == '_') return 63;
    return -1;
}

// Characters outside the alphabet (line breaks, padding) are skipped.
std::vector<unsigned char> LSVGBase64Decode(const char* text)
{
    std::vector<unsigned char> out;
    out.reserve(strlen(text) / 4 * 3 + 3);
    uint32_t bits = 0;
    int count = 0;
    for (const char* p = text; *p; ++p) {
        const int v = LSVGBase64Value(static_cast<unsigned char>(*p));
        if (v < 0) continue;
        bits = (bits << 6) | uint32_t(v);
        if (++count == 4) {
            out.push_back(uint8_t(bits >> 16));
            out.push_back(uint8_t(bits >> 8));
            out.push_back(uint8_t(bits));
            bits = 0;
            count = 0;
        }
    }
    if (count == 2) out.push_back(uint8_t(bits >> 4));
    if (count == 3) {
        out.push_back(uint8_t(bits >> 10));
        out.push_back(uint8_t(bits >> 2));
    }
    return out;
}

LImage::Encoding LSVGEncodingOfCodec(int codec)
{
    switch (codec) {
    case 0: return LImage::EncodingBMP;
    case 4: return LImage::EncodingJPEG;
    case 6: return LImage::EncodingPCX;
    case 8: return LImage::EncodingPNM;
    case 9: return LImage::EncodingPBM;
    case 10: return LImage::EncodingPGM;
    case 11: return LImage::EncodingPPM;
    case 12: return LImage::EncodingPSD;
    case 13: return LImage::EncodingRAS;
    case 28: return LImage::EncodingTGA;
    case 29: return LImage::EncodingTIFF;
    case 30: return LImage::EncodingWBMP;
    default: return LImage::EncodingPNG;
    }
}

// A relative name without ".." components, without a scheme and without a leading "/".
bool LSVGIsPlainRelativeName(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '~') return false;
    size_t start = 0;
    for (;;) {
        const size_t slash = name.find('/', start);
        const std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..") return false;
        if (start == 0 && part.find(':') != std::string::npos) return false; // a URL scheme
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return name.find('\0') == std::string::npos;
}

// Reads a regular file whole. Non-blocking, so that a FIFO cannot hang the load; links are not
// followed (the name is resolved already).
bool LSVGReadPictureFile(const char* path, std::vector<unsigned char>& bytes)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && uint64_t(st.st_size) <= kMaxPictureBytes;
    if (ok) {
        (void)flocktimed(fd, LOCK_SH, 3000); // reading goes on without the lock
        bytes.resize(size_t(st.st_size));
        size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
            if (n <= 0) break;
            got += size_t(n);
        }
        ok = got == bytes.size();
    }
    close(fd);
    return ok;
}


// --- Document type entities and namespaces ---

const char kLSVGNamespace[] = "http://www.w3.org/2000/svg";
constexpr int kMaxEntityDepth = 8;

bool LSVGIsNameCharacter(char c)
{
    return isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ':' ||
           (static_cast<unsigned char>(c) & 0x80);
}

// The internal entities of the document type: <!ENTITY name "value"> (parameter and external
// entities are not kept). Values are expanded as they are declared; false when an expansion
// grows past limit.
bool LSVGReadEntities(const char* subset, const char* end, std::vector<std::pair<std::string, std::string>>& entities,
                      uint64_t limit)
{
    const auto find = [&](const std::string& name) -> const std::string* {
        for (const auto& e : entities)
            if (e.first == name) return &e.second;
        return nullptr;
    };
    std::function<bool(const std::string&, std::string&, int)> expand = [&](const std::string& value, std::string& out,
                                                                            int depth) {
        for (size_t i = 0; i < value.size(); ++i) {
            if (value[i] == '&') {
                size_t j = i + 1;
                while (j < value.size() && LSVGIsNameCharacter(value[j])) ++j;
                const std::string* known = j < value.size() && value[j] == ';' ? find(value.substr(i + 1, j - i - 1)) : nullptr;
                if (known) {
                    if (depth >= kMaxEntityDepth || !expand(*known, out, depth + 1)) return false;
                    i = j;
                    continue;
                }
            }
            out += value[i];
            if (out.size() > limit) return false;
        }
        return true;
    };
    for (const char* p = subset; p < end;) {
        const char* at = static_cast<const char*>(memmem(p, size_t(end - p), "<!ENTITY", 8));
        if (!at) break;
        p = at + 8;
        while (p < end && LSVGIsSpace(*p)) ++p;
        if (p < end && *p == '%') continue;  // a parameter entity
        const char* name = p;
        while (p < end && LSVGIsNameCharacter(*p)) ++p;
        const std::string entity(name, p);
        while (p < end && LSVGIsSpace(*p)) ++p;
        if (entity.empty() || p >= end || (*p != '"' && *p != '\'')) continue;  // external, or malformed
        const char quote = *p++;
        const char* close = static_cast<const char*>(memchr(p, quote, size_t(end - p)));
        if (!close) break;
        std::string value;
        if (!expand(std::string(p, close), value, 0)) return false;
        p = close + 1;
        if (!find(entity)) entities.emplace_back(entity, value);  // the first declaration counts
    }
    return true;
}

// Where the prolog ends: the first "<" that opens an element, past processing instructions and
// comments (end when there is none). A document type lies before it.
const char* LSVGPrologEnd(const char* p, const char* end)
{
    auto past = [&](const char* from, const char* closing, size_t n) {
        const char* at = static_cast<const char*>(memmem(from, size_t(end - from), closing, n));
        return at ? at + n : end;
    };
    while ((p = static_cast<const char*>(memchr(p, '<', size_t(end - p))))) {
        if (end - p >= 4 && memcmp(p, "<!--", 4) == 0)
            p = past(p + 4, "-->", 3);
        else if (end - p >= 2 && (p[1] == '?' || p[1] == '!'))
            p = p[1] == '?' ? past(p + 2, "?>", 2) : p + 2;
        else
            return p;
    }
    return end;
}

// The document with its internal entities replaced where they are used, in content and in
// attribute values (where quotes and "<" are escaped). False when the text would grow past
// limit. A document without such entities is left as it is (out stays empty).
bool LSVGExpandEntities(const char* text, uint64_t length, std::string& out, uint64_t limit)
{
    const char* end = text + length;
    const char* prolog = LSVGPrologEnd(text, end);
    const char* doctype = static_cast<const char*>(memmem(text, size_t(prolog - text), "<!DOCTYPE", 9));
    if (!doctype) return true;
    const char* open = static_cast<const char*>(memchr(doctype, '[', size_t(end - doctype)));
    const char* first = static_cast<const char*>(memchr(doctype + 1, '<', size_t(end - doctype - 1)));
    if (!open || (first && first < open && strncmp(first, "<!", 2) != 0)) return true;
    const char* close = static_cast<const char*>(memmem(open, size_t(end - open), "]", 1));
    while (close) {
        const char* q = close + 1;
        while (q < end && LSVGIsSpace(*q)) ++q;
        if (q < end && *q == '>') break;
        close = static_cast<const char*>(memchr(close + 1, ']', size_t(end - close - 1)));
    }
    if (!close) return true;
    std::vector<std::pair<std::string, std::string>> entities;
    if (!LSVGReadEntities(open + 1, close, entities, limit)) return false;
    if (entities.empty()) return true;
    out.assign(text, size_t(close - text));
    bool inTag = false;
    char quote = 0;
    for (const char* p = close; p < end;) {
        const auto copyThrough = [&](const char* terminator) {
            const char* stop = static_cast<const char*>(memmem(p, size_t(end - p), terminator, strlen(terminator)));
            const char* to = stop ? stop + strlen(terminator) : end;
            out.append(p, size_t(to - p));
            p = to;
        };
        if (!inTag && *p == '<') {
            if (strncmp(p, "<!--", 4) == 0) { copyThrough("-->"); continue; }
            if (strncmp(p, "<![CDATA[", 9) == 0) { copyThrough("]]>"); continue; }
            if (strncmp(p, "<?", 2) == 0) { copyThrough("?>"); continue; }
            inTag = true;
        } else if (inTag) {
            if (!quote && (*p == '"' || *p == '\'')) quote = *p;
            else if (quote && *p == quote) quote = 0;
            else if (!quote && *p == '>') inTag = false;
        }
        if (*p == '&') {
            const char* q = p + 1;
            while (q < end && LSVGIsNameCharacter(*q)) ++q;
            if (q < end && *q == ';') {
                const std::string name(p + 1, q);
                const std::string* value = nullptr;
                for (const auto& e : entities)
                    if (e.first == name) value = &e.second;
                if (value) {
                    if (inTag && quote) {
                        for (char c : *value)
                            out += c == '"' ? "&quot;" : c == '\'' ? "&apos;" : c == '<' ? "&lt;" : std::string(1, c);
                    } else {
                        out += *value;
                    }
                    if (out.size() > limit) return false;
                    p = q + 1;
                    continue;
                }
            }
        }
        out += *p++;
        if (out.size() > limit) return false;
    }
    return true;
}

// Element names put into the SVG namespace: a prefix bound to it is dropped ("svg:rect" becomes
// "rect"); an element of another namespace is renamed "#", which the walk passes over with all
// it holds. Unprefixed names are SVG unless a default namespace says otherwise. Clip paths are
// listed by id on the way.
void LSVGResolveNamespaces(LXMLElement& e, bool defaultIsSVG, std::vector<const LXMLElement*>& path, int depth,
                           std::unordered_map<std::string, const LXMLElement*>& clipPaths)
{
    if (depth > 256) return;
    if (e.name && *e.name) {
        if (const char* ns = e.attributes.GetString("xmlns", nullptr)) defaultIsSVG = strcmp(ns, kLSVGNamespace) == 0;
        char* colon = strchr(e.name, ':');
        bool svg = defaultIsSVG;
        if (colon && e.name[0] != '!' && e.name[0] != '?') {
            const std::string attribute = "xmlns:" + std::string(e.name, colon);
            const char* ns = e.attributes.GetString(attribute.c_str(), nullptr);
            for (size_t i = path.size(); !ns && i-- > 0;) ns = path[i]->attributes.GetString(attribute.c_str(), nullptr);
            svg = ns && strcmp(ns, kLSVGNamespace) == 0;
            if (svg) memmove(e.name, colon + 1, strlen(colon + 1) + 1);
        }
        if (!svg && e.name[0] != '!' && e.name[0] != '?') {
            e.name[0] = '#';
            e.name[1] = 0;
            return;
        }
    }
    if (e.name && strcmp(e.name, "clipPath") == 0)
        if (const char* id = e.attributes.GetString("id", nullptr); id && *id) clipPaths.emplace(id, &e);
    path.push_back(&e);
    for (LXMLElement* child = e.children.head; child; child = child->next)
        LSVGResolveNamespaces(*child, defaultIsSVG, path, depth + 1, clipPaths);
    path.pop_back();
}

} // namespace

// --- The reader's state ---

class LSVGReaderCore {
public:
    explicit LSVGReaderCore(int resolution_) : resolution(resolution_) {}

    LProcessResult Parse(LProcessInterface& job, const char* text, uint64_t length);
    LProcessResult Read(LProcessInterface& job, LVectorImage* target);
    const LSVGDocumentInfo& GetSVGInfo();

    // Element walk and elements.
    LProcessResult DecodeSVGElement(const LXMLElement& node);
    void DecodeSVGElementSvg(const LXMLElement& e);
    void DecodeSVGElementTitle(const LXMLElement& e);
    LProcessResult DecodeSVGElementG(const LXMLElement& e);
    LProcessResult DecodeSVGElementUse(const LXMLElement& e);
    LProcessResult DecodeSVGElementSymbol(const LXMLElement& e, float width, float height);
    LProcessResult DecodeSVGElementClipPath(const LXMLElement& e);
    void DecodeSVGElementPath(const LXMLElement& e);
    void DecodeSVGElementLine(const LXMLElement& e);
    void DecodeSVGElementRect(const LXMLElement& e);
    void DecodeSVGElementCircle(const LXMLElement& e);
    void DecodeSVGElementEllipse(const LXMLElement& e);
    void DecodeSVGElementPoly(const LXMLElement& e, bool closed);
    void DecodeSVGElementPolyline(const LXMLElement& e) { DecodeSVGElementPoly(e, false); }
    void DecodeSVGElementPolygon(const LXMLElement& e) { DecodeSVGElementPoly(e, true); }
    void DecodeSVGElementImage(const LXMLElement& e);
    LProcessResult DecodeSVGElementGradient(const LXMLElement& e, bool radial);
    // The radial brush's centre, radii and focal point from the state's gradient geometry.
    LProcessResult DecodeSVGElementLinearGradient(const LXMLElement& e) { return DecodeSVGElementGradient(e, false); }
    LProcessResult DecodeSVGElementRadialGradient(const LXMLElement& e) { return DecodeSVGElementGradient(e, true); }
    void DecodeSVGElementStop(const LXMLElement& e);
    void DecodeSVGElementStyle(const LXMLElement& e);
    void DecodeCSS(const char* text);

    // Text.
    void DecodeSVGElementText(const LXMLElement& e);
    void DecodeSVGElementTspan(const LXMLElement& e);
    void DecodeSVGElementTref(const LXMLElement& e);
    void DecodeSVGElementTextPath(const LXMLElement& e);
    void DecodeSVGText();
    void HandleSVGWhiteSpace(LStringLongTemplate<char>& text, bool keep);
    void ProcessTextAttributes(LSVGAttribute& s, float& height, LVectorImageText** text);
    // Text chunks: the pieces placed from one absolute position on move together by the anchor
    // of the first one once the chunk ends.
    void StartChunk(float start, int32_t anchor);
    void FinishChunk();
    // Ends the text being laid out: its last chunk, and its gradients in bounding-box units laid
    // over the box of all its pieces.
    void EndText();
    void DecodeSVGTextPath();
    void AddTextPath();
    void DecodeSVGPositionList(const char* value, int list);
    // The object box of a text whose paint refers to a gradient: its own text on one line.
    void TextObjectBox(const char* own);
    LFontAttributes MakeTextFont(const LSVGAttribute& s, int boldAbove) const;

    // Decodes path data into an element or the collecting path. With brushes set, the path's
    // box is found in the same pass and the brushes are built before the element takes them.
    void DecodeSVGD(const char* data, bool brushes);
    void DecodeSVGPoly(const char* text, bool closed);
    void DecodeSVGImage();
    // The box of a path's outline, for gradients in bounding-box units.
    void PathObjectBox(const char* data);
    // Where a shape decoded in mode 1 puts its geometry: inside a clip path a path of its own,
    // filled by the shape's clip rule; otherwise the collecting path.
    LGraphicsPath& CollectTarget();
    // A new shape of the clip path being collected, cut by the clip paths of the shapes that
    // hold it inside the clip path.
    LGraphicsPath& NewClipShape(uint8_t fillMode);
    void UpdateSVGBoundingBox(float x, float y);
    void FinalizeSVG();

    // Attributes.
    void DecodeSVGElementAttribute(const LXMLElement& e, bool stop);
    void DecodeSVGElementAttribute(const char* name, const char* value, bool stop);
    void DecodeSVGStyle(const char* text, bool stop);
    bool DecodeSVGUrl(const char* value);
    void DecodeSVGPaint(const char* value, bool fill);
    void DecodeSVGFill(const char* value) { DecodeSVGPaint(value, true); }
    void DecodeSVGStroke(const char* value) { DecodeSVGPaint(value, false); }
    void DecodeSVGClipPath(const char* value);
    void DecodeSVGLength(const char* value, LSVGLength& length);
    void CreateFillStrokeBrushInfo();
    void CreateFillStrokeFromURL();
    void DecodeFillStrokeFromURL(bool fill);
    void CreateGradientBrushInfo(int which);
    // The brush's geometry for a gradient whose own space maps to user space through toUser.
    static void GradientGeometry(const LSVGGradientShape& g, const LMatrix<float>& toUser, LBrushInfo& brush);
    void CopyGeneralAttributes(LVectorImageShape* shape) const;
    // Appends element to the image: it opens the groups of the faded sets around it that are
    // not open yet, and takes every cut in force (its clip path, those around it and the
    // viewports it lies in) in its own coordinates.
    void AppendElement(LVectorImageElement* element);

    // References.
    const LXMLElement* Lookup(const char* id) const;
    bool EnterReference(const LXMLElement* e);
    void LeaveReference();
    bool Charge(uint64_t units);

    LSVGAttribute& State() { return *stack.Top(); }

    LXMLDocument document;
    LSVGDocumentInfo info;
    bool sizeTaken = false;
    bool boxTaken = false;
    LSVGAttributeStack stack;
    std::unordered_map<std::string, const LXMLElement*> ids; // elements of document
    // Every clip path of the document by id: a clip path may come after what it clips (the
    // outermost svg's is always inside it).
    std::unordered_map<std::string, const LXMLElement*> clipPaths;
    LMap<LMapStringKeyTemplate<char>, LMapPtrValue<LStringLongTemplate<char>>> classes;
    LVectorImage* image = nullptr;
    LGraphicsPath collecting;
    // One path per shape of the clip path being collected, each with its own fill rule; their
    // union is the clip.
    struct ClipPart {
        LGraphicsPath path;
        // The clip paths of a shape inside a clip path, each with its shapes together: the
        // shape counts only inside all of them.
        std::vector<LGraphicsPath> within;
    };
    std::vector<ClipPart> clipShapes;
    size_t clipCutBase = 0;  // the cuts from here on are those of shapes inside the clip path
    int clipNesting = 0;  // clip paths being collected, one inside the other
    int clipOwnerDepth = 0;  // the depth of the element whose clip path is being collected
    bool clipElementAttributes = false;  // the attributes of a clip path element are decoding
    // The clip being collected lies in the coordinates of the one shape it clips, which keeps its
    // transform: no mapping there and back moves it by rounding.
    bool clipInElementSpace = false;
    const LXMLElement* attributesOf = nullptr;  // the element whose attributes are decoding
    LStringLongTemplate<char> collectedText;
    // Within one text: whether a piece was placed, and whether the last one ended in white space.
    bool textStarted = false;
    bool textSpacePending = false;
    bool gatheringText = false;  // a tref collects the text it refers to
    struct ChunkPiece {
        LVectorImageTextSegment* segment = nullptr;  // not owned; null for a clip path's text
        float x = 0, y = 0, width = 0, height = 0, ascent = 0, descent = 0;
        // A clip path's text: the piece's outline goes into clip shape clipShape.
        size_t clipShape = 0;
        std::string text;
        LFontAttributes font;
        float rotation = 0;
        float strokeWidth = 0;
        LMatrix<float> transform;
    };
    struct Chunk {
        bool open = false;
        float start = 0, end = 0;
        int32_t anchor = 0;
        std::vector<ChunkPiece> pieces;
    } chunk;
    // The text being laid out: the box of its pieces so far (in its own coordinates) and the
    // brushes in bounding-box units that wait for it.
    float textBox[4] = {0, 0, 0, 0};  // left, top, right, bottom
    bool textBoxSet = false;
    struct TextPaint {
        LVectorImageText* text;  // not owned
        int which;               // LVectorImageBrushTypeFill or LVectorImageBrushTypeStroke
        LSVGGradientShape gradient;
    };
    std::vector<TextPaint> textPaints;
    LImageBuffer picture;
    LImageBuffer maskPicture;
    float extent[4] = {0, 0, 0, 0};
    float viewBox[4] = {0, 0, 0, 0};
    int resolution;
    LProcessInterface* job = nullptr;

    std::string imageFolder; // resolved; empty: no files
    LSVGReaderLimits limits;
    uint64_t budget = 0;
    bool exhausted = false;
    bool stopped = false;
    std::vector<const LXMLElement*> expanding;
    int nesting = 0;
    int styleNesting = 0;
    // What cuts the elements being decoded: the clip paths and the viewports of nested svg
    // elements in force, outermost first, each the union of its shapes in the picture's user
    // space (in fractions of the object box for a clip path in bounding-box units). depth is
    // that of the set that brought it; it ends with that set.
    struct Cut {
        int depth;
        std::vector<ClipPart> shapes;
        bool boxUnits;
        bool viewport;
        bool elementSpace = false;  // in the coordinates of the element it clips
    };
    std::vector<Cut> cuts;
    // The commands of the path being read, gathered to be stored in one block; reused.
    struct PathCommands {
        std::vector<LVectorImagePathCommandType> types;
        std::vector<uint8_t> sizes;
        std::vector<float> values;
    } pathCommands;
    LVectorImagePathStore pathStore;  // the paths' commands
    int imageAlign = 5;  // the preserveAspectRatio of the image element being decoded
    bool imageMeet = true;
};

// Shapes keep at most 259 characters of an id; the set keeps no more, since every descendant
// copies it.
static void LSVGSetId(LSVGAttribute& s, const char* value)
{
    char id[260];
    LSVGCopyBounded(id, value, sizeof id);
    s.id = id;
}

// --- Parsing ---

LProcessResult LSVGReaderCore::Parse(LProcessInterface& jobInterface, const char* text, uint64_t length)
{
    if (jobInterface.IsToStop()) return LProcessResultStopped;
    budget = limits.workBudget ? limits.workBudget : 2000000 + 64 * length;
    char error[260];
    // Entities declared in the document type are expanded first; their growth is bounded.
    std::string expanded;
    const uint64_t limit = std::min<uint64_t>(kMaxDocumentBytes, std::max<uint64_t>(uint64_t(1) << 20, 8 * length));
    if (!LSVGExpandEntities(text, length, expanded, limit)) return LProcessResultFailure;
    const LProcessResult result = document.LoadFromText(jobInterface, expanded.empty() ? text : expanded.c_str(), error);
    if (result != LProcessResultSuccess) return result;
    if (limits.wholeMarkup && error[0]) return LProcessResultFailure;
    std::vector<const LXMLElement*> path;
    LSVGResolveNamespaces(document, true, path, 0, clipPaths);
    return LProcessResultSuccess;
}

bool LSVGReaderCore::Charge(uint64_t units)
{
    if (exhausted) return false;
    if (units > budget) {
        exhausted = true;
        budget = 0;
        return false;
    }
    budget -= units;
    return true;
}

const LXMLElement* LSVGReaderCore::Lookup(const char* id) const
{
    if (!id || ids.empty()) return nullptr;
    const auto found = ids.find(id);
    return found == ids.end() ? nullptr : found->second;
}

bool LSVGReaderCore::EnterReference(const LXMLElement* e)
{
    if (expanding.size() >= limits.referenceDepth) return false;
    for (const LXMLElement* open : expanding)
        if (open == e) return false;
    expanding.push_back(e);
    return true;
}

void LSVGReaderCore::LeaveReference()
{
    expanding.pop_back();
}

// --- Document ---

const LSVGDocumentInfo& LSVGReaderCore::GetSVGInfo()
{
    if (info.valid) return info;
    LProcessInterfaceVoid never;
    LProcessInterface* saved = job;
    if (!job) job = &never;
    for (const LXMLElement* node = document.children.head; node; node = node->next) {
        if (!node->name) continue;
        stack.Push();
        if (strcmp(node->name, "svg") == 0) DecodeSVGElementSvg(*node);
        if (strcmp(node->name, "title") == 0) DecodeSVGElementTitle(*node);
        stack.Pop();
        cuts.clear();  // the walk decodes the svg element again
    }
    job = saved;
    return info;
}

LProcessResult LSVGReaderCore::Read(LProcessInterface& jobInterface, LVectorImage* target)
{
    if (!target) return LProcessResultFailure;
    // A document without an svg element (an empty file among them) is no picture.
    const LXMLElement* root = document.children.head;
    while (root && !(root->name && strcmp(root->name, "svg") == 0)) root = root->next;
    if (!root) return LProcessResultFailure;
    image = target;
    job = &jobInterface;
    GetSVGInfo();
    stack.Push(); // the document's own set, below the top-level elements
    LProcessResult result = DecodeSVGElement(document);
    stack.Pop();
    if (exhausted) result = LProcessResultFailure;
    if (stopped) result = LProcessResultStopped;
    job = nullptr;
    if (result != LProcessResultSuccess) return result;
    FinalizeSVG();
    return LProcessResultSuccess;
}

// A picture's size from a length: truncated, but not below what rounding noise of single
// precision takes off a whole number (512 pixels written as 135.466660mm read as 511.99998).
static int32_t LSVGTruncatedSize(float v)
{
    if (!(v > -2147483648.0f && v < 2147483648.0f)) return 0;
    const double whole = std::round(double(v));
    return int32_t(std::fabs(double(v) - whole) <= 1e-3 * std::fmax(1.0, std::fabs(whole) / 1000) ? whole : v);
}

void LSVGReaderCore::DecodeSVGElementSvg(const LXMLElement& e)
{
    DecodeSVGElementAttribute(e, false);
    LSVGAttribute& s = State();
    LSVGConvertPercentToReal(s);
    const float outerWidth = s.viewport[0], outerHeight = s.viewport[1];
    int align;
    bool meet;
    LSVGOwnAspect(e, align, meet);
    const bool ownBox = e.attributes.GetString("viewBox", nullptr) && s.hasViewBox;
    // Percentages inside refer to the view box, else to the viewport's own size.
    if (ownBox) {
        s.viewport[0] = s.viewBox[2];
        s.viewport[1] = s.viewBox[3];
    } else if (LSVGHasOwn(e, "width") && LSVGHasOwn(e, "height")) {
        s.viewport[0] = s.width.value;
        s.viewport[1] = s.height.value;
    }
    if (nesting > 1) {
        // An svg inside the picture is a viewport of its own: its box maps onto its x, y, width
        // and height; the picture's view box stays the outermost one's.
        const float x = LSVGHasOwn(e, "x") ? s.x.value : 0, y = LSVGHasOwn(e, "y") ? s.y.value : 0;
        // What lies outside the viewport is cut off unless the svg lets it overflow; without
        // a width or height the viewport takes the whole of the one around it.
        const char* overflow = e.attributes.GetString("overflow", nullptr);
        const bool visible = overflow && (strcmp(overflow, "visible") == 0 || strcmp(overflow, "auto") == 0);
        const bool ownWidth = LSVGHasOwn(e, "width"), ownHeight = LSVGHasOwn(e, "height");
        const float w = ownWidth ? s.width.value : outerWidth, h = ownHeight ? s.height.value : outerHeight;
        if (!visible && s.mode == 2 && (ownWidth || w > 0) && (ownHeight || h > 0)) {
            Cut viewport{stack.Depth(), std::vector<ClipPart>(1), false, true};
            viewport.shapes[0].path.SetFillMode(1);
            viewport.shapes[0].path.AddRectangle(x, y, w > 0 ? w : 0, h > 0 ? h : 0);
            viewport.shapes[0].path.Transform(s.transform);
            cuts.push_back(std::move(viewport));
        }
        LMatrix<float> place;
        if (ownBox && LSVGHasOwn(e, "width") && LSVGHasOwn(e, "height")) {
            place = LSVGViewBoxMatrix(s.viewBox, x, y, s.width.value, s.height.value, align, meet);
        } else {
            place.m30 = x;
            place.m31 = y;
        }
        s.transform = LMatrixMultiply(place, s.transform);
        s.x = LSVGLength();
        s.y = LSVGLength();
        CreateFillStrokeFromURL();
        return;
    }
    // Where the picture's own clip path lies: on the viewport, outside the view box. A point of
    // the viewport is where the drawing's scale and origin take the point v / r + origin.
    LMatrix<float> viewportToUser;
    if (s.hasViewBox) {
        // The picture's view box is the first top-level svg's, as its size is.
        if (!boxTaken)
            for (int i = 0; i < 4; ++i) viewBox[i] = s.viewBox[i];
        // No size, or one past what a size holds (which is written as none), is the view box's.
        const auto none = [](float v) { return LSVGNearZero(v) || !(std::fabs(v) < 2147483648.0f); };
        if (none(s.width.value)) s.width.value = s.viewBox[2];
        if (none(s.height.value)) s.height.value = s.viewBox[3];
        // The picture is drawn with its view box scaled evenly from the top-left corner; another
        // alignment moves (or, for slice and none, scales) the content inside it.
        const float w = s.width.value, h = s.height.value, vw = s.viewBox[2], vh = s.viewBox[3];
        if (ownBox && w > 0 && h > 0 && vw > 0 && vh > 0) {
            const float r = std::fmin(w / vw, h / vh);
            viewportToUser.m00 = viewportToUser.m11 = 1 / r;
            viewportToUser.m30 = s.viewBox[0];
            viewportToUser.m31 = s.viewBox[1];
            float sx, sy, tx, ty;
            LSVGFit(vw, vh, 0, 0, w, h, align, meet, sx, sy, tx, ty);
            if (std::fabs(sx / r - 1) > 1e-6f || std::fabs(sy / r - 1) > 1e-6f || std::fabs(tx) > 1e-4f ||
                std::fabs(ty) > 1e-4f) {
                LMatrix<float> fit;
                fit.m00 = sx / r, fit.m11 = sy / r;
                fit.m30 = tx / r + s.viewBox[0] - s.viewBox[0] * sx / r;
                fit.m31 = ty / r + s.viewBox[1] - s.viewBox[1] * sy / r;
                s.transform = LMatrixMultiply(fit, s.transform);
            }
        }
    }
    if (!cuts.empty() && cuts.back().depth == stack.Depth() && !cuts.back().boxUnits)
        for (ClipPart& shape : cuts.back().shapes) {
            shape.path.Transform(viewportToUser);
            for (LGraphicsPath& path : shape.within) path.Transform(viewportToUser);
        }
    boxTaken = true;
    CreateFillStrokeFromURL();
    if (info.valid || sizeTaken) return;
    sizeTaken = true;
    info.width = LSVGTruncatedSize(s.width.value);
    info.height = LSVGTruncatedSize(s.height.value);
    info.valid = info.width != 0 && info.height != 0;
}

void LSVGReaderCore::DecodeSVGElementTitle(const LXMLElement& e)
{
    LSVGCopyBounded(info.title, e.GetElementData(), sizeof info.title);
}

void LSVGReaderCore::UpdateSVGBoundingBox(float x, float y)
{
    const LSVGAttribute& s = State();
    // What a clip path holds is not drawn: the picture's extent is what is.
    if (s.mode == 1) return;
    const float h = s.strokeWidth.value / 2;
    float x1 = x - h, y1 = y - h, x2 = x + h, y2 = y + h;
    LSVGMapPoint(s.transform, x1, y1);
    LSVGMapPoint(s.transform, x2, y2);
    if (x1 < extent[0]) extent[0] = x1;
    if (y1 < extent[1]) extent[1] = y1;
    if (x2 > extent[2]) extent[2] = x2;
    if (y2 > extent[3]) extent[3] = y2;
}

void LSVGReaderCore::FinalizeSVG()
{
    if (!info.valid) {
        const auto rounded = [](float v) -> int32_t {
            const double r = std::round(double(v));
            if (!(r > -2147483648.0 && r < 2147483648.0)) return 0;
            return int32_t(r);
        };
        info.width = rounded(extent[2]);
        info.height = rounded(extent[3]);
        // A size of 0 is written as none, which reads back as the view box's: it is that now.
        if (info.width == 0) info.width = LSVGTruncatedSize(viewBox[2]);
        if (info.height == 0) info.height = LSVGTruncatedSize(viewBox[3]);
        info.valid = true;
    }
    image->width = float(info.width);
    image->height = float(info.height);
    for (int i = 0; i < 4; ++i) image->viewBox[i] = viewBox[i];
    image->millimetresPerUnitX = float(25.4 / 96);
    image->millimetresPerUnitY = float(25.4 / 96);
}

// --- Element walk ---

LProcessResult LSVGReaderCore::DecodeSVGElement(const LXMLElement& node)
{
    // A stop ends the whole walk: no later sibling may turn it into a success.
    if (stopped || job->IsToStop()) {
        stopped = true;
        return LProcessResultStopped;
    }
    if (exhausted) return LProcessResultFailure;
    if (nesting >= kMaxElementNesting) return LProcessResultSuccess; // deeper content is left out
    ++nesting;
    LProcessResult result = LProcessResultSuccess;
    for (const LXMLElement* child = node.children.head; child; child = child->next) {
        const char* name = child->name ? child->name : "";
        if (*name == '#') continue; // another namespace's element
        if (!*name) {
            const char* data = child->GetElementData();
            const char* end = data + strnlen(data, 259);
            bool blank = true;
            for (const char* p = data; p < end; ++p)
                if (!LSVGIsSpace(*p)) {
                    blank = false;
                    break;
                }
            if (blank) {
                // Between the pieces of a text, white space alone stands for a space.
                const LSVGAttribute& around = State();
                if (around.textMode && around.tspanSeen && around.mode == 2) textSpacePending = true;
                continue;
            }
        }
        // Every child starts with a copy of its parent's set: its texts are paid for.
        const LSVGAttribute& parentSet = State();
        uint64_t copied = parentSet.id.GetLength() + parentSet.href.GetLength() +
                          parentSet.lastReference.GetLength() + parentSet.fillReference.GetLength() +
                          parentSet.strokeReference.GetLength();
        // Inside text the child also copies the text positions not used yet.
        if (parentSet.textMode)
            for (int i = 0; i < kLSVGListCount; ++i)
                for (const LList<LSVGFloat>* list : {&parentSet.ownLists[i], &parentSet.inheritedLists[i]})
                    for (const LSVGFloat* v = list->head; v; v = v->next) ++copied;
        if (!Charge(kElementWork + copied)) break;
        stack.Push();
        LSVGAttribute& s = State();
        const auto descend = [&] {
            if (result == LProcessResultSuccess) result = DecodeSVGElement(*child);
        };
        if (strcmp(name, "title") == 0 || strcmp(name, "metadata") == 0) {
            descend();
        } else if (strcmp(name, "defs") == 0) {
            s.mode = 0;
            descend();
        } else if (strcmp(name, "style") == 0) {
            DecodeSVGElementStyle(*child);
            descend();
        } else if (strcmp(name, "use") == 0) {
            result = DecodeSVGElementUse(*child);
        } else if (strcmp(name, "path") == 0) {
            DecodeSVGElementPath(*child);
            descend();
        } else if (strcmp(name, "line") == 0) {
            DecodeSVGElementLine(*child);
            descend();
        } else if (strcmp(name, "rect") == 0) {
            DecodeSVGElementRect(*child);
            descend();
        } else if (strcmp(name, "circle") == 0) {
            DecodeSVGElementCircle(*child);
            descend();
        } else if (strcmp(name, "ellipse") == 0) {
            DecodeSVGElementEllipse(*child);
            descend();
        } else if (strcmp(name, "polyline") == 0) {
            DecodeSVGElementPolyline(*child);
            descend();
        } else if (strcmp(name, "polygon") == 0) {
            DecodeSVGElementPolygon(*child);
            descend();
        } else if (strcmp(name, "g") == 0 || strcmp(name, "image") == 0 || strcmp(name, "svg") == 0) {
            // A clip path holds shapes, text and uses only.
            if (s.mode == 1 && clipNesting > 0) {
            } else if (*name == 'g') {
                result = DecodeSVGElementG(*child);
            } else if (*name == 'i') {
                DecodeSVGElementImage(*child);
                descend();
            } else {
                DecodeSVGElementSvg(*child);
                descend();
            }
        } else if (strcmp(name, "text") == 0) {
            s.textMode = true;
            s.tspanSeen = false;
            DecodeSVGElementText(*child);
            descend();
            EndText();
        } else if (strcmp(name, "tspan") == 0) {
            // A tspan outside any text is laid out and ended as a text of its own.
            const bool alone = !s.textMode;
            s.textMode = true;
            s.tspanSeen = false;
            DecodeSVGElementTspan(*child);
            descend();
            if (alone) EndText();
        } else if (!*name) {
            // Loose text after a tspan is laid out as one.
            if (s.textMode && s.tspanSeen) DecodeSVGElementTspan(*child);
            descend();
        } else if (strcmp(name, "tref") == 0) {
            DecodeSVGElementTref(*child);
            descend();
        } else if (strcmp(name, "textPath") == 0) {
            s.inTextPath = true;
            DecodeSVGElementTextPath(*child);
            descend();
        } else if (strcmp(name, "clipPath") == 0) {
            const int mode = s.mode;
            if (mode == 2) {
                // A clip path's content only clips where it is referred to: its ids are
                // registered as in defs, and nothing of it is drawn.
                DecodeSVGElementAttribute(*child, false);
                s.mode = 0;
                descend();
            } else if (mode == 0) {
                // Only its ids are registered; a clip path inside another is no part of it.
                descend();
            }
        } else if (strcmp(name, "linearGradient") == 0) {
            result = DecodeSVGElementLinearGradient(*child);
        } else if (strcmp(name, "radialGradient") == 0) {
            result = DecodeSVGElementRadialGradient(*child);
        } else if (strcmp(name, "stop") == 0) {
            DecodeSVGElementStop(*child);
            descend();
        } else if (strcmp(name, "symbol") == 0) {
            // A symbol is drawn only where a use refers to it; its ids are registered as in defs.
            DecodeSVGElementAttribute(*child, false);
            s.mode = 0;
            descend();
        } else if (strcmp(name, "mask") == 0) {
            // Masks are not drawn.
        } else {
            descend();
        }
        const bool childMask = State().masked;
        const int childDepth = stack.Depth();
        // The child's faded group ends with the last element drawn inside it.
        if (State().groupOpen && image->last) ++image->last->groupsClosed;
        // Its clip paths and viewport cut nothing after it.
        while (!cuts.empty() && cuts.back().depth >= childDepth) cuts.pop_back();
        stack.Pop();
        LSVGAttribute& parent = State();
        if (strcmp(name, "tspan") == 0 && parent.textMode) parent.tspanSeen = true;
        if (strcmp(name, "textPath") == 0 && parent.mode != 1) collecting = LGraphicsPath();
        if (childMask && !parent.masked) maskPicture.Destroy();
        if (stopped || exhausted) break;
    }
    --nesting;
    if (stopped) return LProcessResultStopped;
    if (exhausted) return LProcessResultFailure;
    return result;
}

LProcessResult LSVGReaderCore::DecodeSVGElementG(const LXMLElement& e)
{
    DecodeSVGElementAttribute(e, false);
    LSVGAttribute& s = State();
    if (s.mode != 1 && s.mode != 2) return LProcessResultSuccess;
    LSVGConvertPercentToReal(s);
    CreateFillStrokeBrushInfo();
    return DecodeSVGElement(e);
}

// A symbol drawn by a use: like a group, with its view box mapped onto the viewport that the
// use's width and height give (the view box's own size where the use gives none).
LProcessResult LSVGReaderCore::DecodeSVGElementSymbol(const LXMLElement& e, float width, float height)
{
    // A symbol has no transform of its own: the use's places it.
    LSVGAttribute& s = State();
    const LMatrix<float> placed = s.transform;
    DecodeSVGElementAttribute(e, false);
    s.transform = placed;
    if (s.mode != 1 && s.mode != 2) return LProcessResultSuccess;
    LSVGConvertPercentToReal(s);
    if (e.attributes.GetString("viewBox", nullptr) && s.hasViewBox) {
        int align;
        bool meet;
        LSVGOwnAspect(e, align, meet);
        const float w = width >= 0 ? width : s.viewBox[2], h = height >= 0 ? height : s.viewBox[3];
        s.transform = LMatrixMultiply(LSVGViewBoxMatrix(s.viewBox, 0, 0, w, h, align, meet), s.transform);
    }
    CreateFillStrokeBrushInfo();
    return DecodeSVGElement(e);
}

LProcessResult LSVGReaderCore::DecodeSVGElementUse(const LXMLElement& e)
{
    DecodeSVGElementAttribute(e, false);
    LSVGAttribute& s = State();
    if (s.mode == 0) return LProcessResultSuccess;
    LSVGConvertPercentToReal(s);
    // The use fades what it draws as a whole, with the opacity of what it refers to.
    s.useOpacity = s.opacity;
    s.opacity = 1;
    // x and y move the referenced content; they are not its own position. Width and height
    // size a symbol's viewport.
    const float tx = s.x.value, ty = s.y.value;
    const float useWidth = LSVGHasOwn(e, "width") ? s.width.value : -1;
    const float useHeight = LSVGHasOwn(e, "height") ? s.height.value : -1;
    s.transform.m30 += tx * s.transform.m00 + ty * s.transform.m10;
    s.transform.m31 += tx * s.transform.m01 + ty * s.transform.m11;
    s.x = LSVGLength();
    s.y = LSVGLength();
    const LXMLElement* target = Lookup(s.href.GetBuffer());
    if (!target) return LProcessResultFailure;
    // A use that reaches an element it is part of, or nests too deeply, draws nothing more.
    if (!EnterReference(target)) return LProcessResultSuccess;
    LProcessResult result = LProcessResultSuccess;
    const char* name = target->name ? target->name : "";
    const bool group = strcmp(name, "g") == 0 || strcmp(name, "symbol") == 0;
    // In a clip path a use draws a shape or a text, never a group.
    if (group && s.mode == 1 && clipNesting > 0) {
        LeaveReference();
        return LProcessResultSuccess;
    }
    if (strcmp(name, "path") == 0)
        DecodeSVGElementPath(*target);
    else if (strcmp(name, "line") == 0)
        DecodeSVGElementLine(*target);
    else if (strcmp(name, "rect") == 0)
        DecodeSVGElementRect(*target);
    else if (strcmp(name, "polyline") == 0)
        DecodeSVGElementPolyline(*target);
    else if (strcmp(name, "polygon") == 0)
        DecodeSVGElementPolygon(*target);
    else if (strcmp(name, "circle") == 0)
        DecodeSVGElementCircle(*target);
    else if (strcmp(name, "ellipse") == 0)
        DecodeSVGElementEllipse(*target);
    else if (strcmp(name, "symbol") == 0)
        result = DecodeSVGElementSymbol(*target, useWidth, useHeight);
    else if (group)
        result = DecodeSVGElementG(*target);
    else if (strcmp(name, "text") == 0) {
        s.textMode = true;
        s.tspanSeen = false;
        DecodeSVGElementText(*target);
    } else if (strcmp(name, "textPath") == 0) {
        s.inTextPath = true;
        DecodeSVGElementTextPath(*target);
    }
    if (result == LProcessResultSuccess && !group) result = DecodeSVGElement(*target);
    if (strcmp(name, "text") == 0) EndText();
    LeaveReference();
    return result;
}

LProcessResult LSVGReaderCore::DecodeSVGElementClipPath(const LXMLElement& e)
{
    // The clip path's own clip-path cuts the element that refers to it (DecodeSVGClipPath); those
    // of the shapes inside it cut those shapes.
    clipElementAttributes = true;
    DecodeSVGElementAttribute(e, false);
    clipElementAttributes = false;
    clipCutBase = cuts.size();
    LSVGAttribute& s = State();
    if (s.units == -1) s.units = 0;
    if (s.mode != 1 && s.mode != 2) return LProcessResultSuccess;
    LSVGConvertPercentToReal(s);
    CreateFillStrokeFromURL();
    const LProcessResult result = DecodeSVGElement(e);
    // The cuts of the shapes inside it end with them.
    while (cuts.size() > clipCutBase) cuts.pop_back();
    return result;
}

LGraphicsPath& LSVGReaderCore::CollectTarget()
{
    if (clipNesting == 0) {
        collecting.figureOpen = 0;
        return collecting;
    }
    return NewClipShape(State().clipRule == 1 ? 0 : 1);
}

LGraphicsPath& LSVGReaderCore::NewClipShape(uint8_t fillMode)
{
    const LSVGAttribute& s = State();
    clipShapes.emplace_back();
    ClipPart& part = clipShapes.back();
    part.path.SetFillMode(fillMode);
    LMatrix<float> onto;
    onto.m00 = s.objectBox[2], onto.m11 = s.objectBox[3];
    onto.m30 = s.objectBox[0], onto.m31 = s.objectBox[1];
    for (size_t i = clipCutBase; i < cuts.size(); ++i) {
        part.within.emplace_back();
        LGraphicsPath& within = part.within.back();
        bool evenOdd = false;
        for (const ClipPart& shape : cuts[i].shapes) {
            within.AddPath(shape.path, false);
            evenOdd = evenOdd || shape.path.fillMode == 0;
        }
        within.SetFillMode(evenOdd ? 0 : 1);
        if (cuts[i].boxUnits) within.Transform(onto);
    }
    return part.path;
}

// --- Gradients and stops ---

LProcessResult LSVGReaderCore::DecodeSVGElementGradient(const LXMLElement& e, bool radial)
{
    LSVGAttribute& s = State();
    if (s.mode != 1) {
        // In the walk a gradient is only registered; a fill or stroke that refers to it builds it.
        DecodeSVGElementAttribute(e, false);
        return LProcessResultSuccess;
    }
    // The gradient and those its href leads to, nearest first: a nearer one's attributes win,
    // and the stops are those of the nearest one that has any.
    std::vector<const LXMLElement*> chain{&e};
    for (;;) {
        const char* href = chain.back()->attributes.GetString("xlink:href", nullptr);
        if (!href) href = chain.back()->attributes.GetString("href", nullptr);
        while (href && LSVGIsSpace(*href)) ++href;
        if (!href || *href != '#') break;
        const LXMLElement* next = Lookup(href + 1);
        const char* name = next && next->name ? next->name : "";
        if (strcmp(name, "linearGradient") != 0 && strcmp(name, "radialGradient") != 0) break;
        if (std::find(chain.begin(), chain.end(), next) != chain.end() || chain.size() > limits.referenceDepth) break;
        chain.push_back(next);
    }
    s.spreadMethod = 0;
    s.gradientTransform = LMatrix<float>();
    for (size_t i = chain.size(); i-- > 0;) {
        DecodeSVGElementAttribute(*chain[i], false);
        if (exhausted) return LProcessResultFailure;
    }
    const auto given = [&](const char* attribute) {
        for (const LXMLElement* g : chain)
            if (g->attributes.GetString(attribute, nullptr)) return true;
        return false;
    };
    for (const LXMLElement* g : chain) {
        bool any = false;
        for (const LXMLElement* child = g->children.head; child; child = child->next) {
            // Only stops count: anything else inside a gradient is ignored.
            if (!child->name || strcmp(child->name, "stop") != 0) continue;
            if (!Charge(kElementWork)) return LProcessResultFailure;
            any = true;
            stack.Push();
            DecodeSVGElementStop(*child);
            stack.Pop();
        }
        if (any) break;
    }
    s.gradientKind = radial ? 3 : 2;
    if (s.units == -1) s.units = 1;
    if (radial) {
        if (!given("cx")) s.cx = {0.5f, true};
        if (!given("cy")) s.cy = {0.5f, true};
        if (!given("r")) s.r = {0.5f, true};
        // The focal point is the centre unless given.
        if (!given("fx")) s.fx = s.cx;
        if (!given("fy")) s.fy = s.cy;
    } else {
        if (!given("x1")) s.x1 = {0, true};
        if (!given("y1")) s.y1 = {0, true};
        if (!given("x2")) s.x2 = {1, true};
        if (!given("y2")) s.y2 = {0, true};
    }
    return LProcessResultSuccess;
}

void LSVGReaderCore::DecodeSVGElementStop(const LXMLElement& e)
{
    LSVGAttribute& s = State();
    if (s.mode == 1 || s.mode == 2) {
        uint32_t count = 0;
        LSVGStopSpecificAttributes** tail = &s.stops.head;
        while (*tail) {
            tail = &(*tail)->next;
            ++count;
        }
        // Stops past the twentieth never reach a brush; keeping them would make every later
        // sibling copy them all.
        if (count >= kLBrushInfoMaxStops) {
            DecodeSVGElementAttribute(e, false);
            return;
        }
        *tail = new LSVGStopSpecificAttributes;
    }
    DecodeSVGElementAttribute(e, true);
}

// --- Shapes ---

namespace {

void LSVGMapVector(const LMatrix<float>& m, float& x, float& y)
{
    const float nx = x * m.m00 + y * m.m10;
    const float ny = x * m.m01 + y * m.m11;
    x = nx;
    y = ny;
}

LVectorImageLength LSVGElementLength(float v)
{
    LVectorImageLength l;
    l.value = v;
    return l;
}

} // namespace

void LSVGReaderCore::DecodeSVGElementLine(const LXMLElement& e)
{
    DecodeSVGElementAttribute(e, false);
    LSVGAttribute& s = State();
    if (s.mode != 1 && s.mode != 2) return;
    LSVGConvertPercentToReal(s);
    float x1 = s.x1.value, y1 = s.y1.value, x2 = s.x2.value, y2 = s.y2.value;
    if (LSVGBakes(s)) {
        LSVGMapPoint(s.transform, x1, y1);
        LSVGMapPoint(s.transform, x2, y2);
        s.transform = LMatrix<float>();
    }
    UpdateSVGBoundingBox(x1, y1);
    UpdateSVGBoundingBox(x2, y2);
    s.objectBox[0] = std::min(x1, x2), s.objectBox[1] = std::min(y1, y2);
    s.objectBox[2] = std::fabs(x2 - x1), s.objectBox[3] = std::fabs(y2 - y1);
    CreateFillStrokeBrushInfo();
    if (s.mode == 1) {
        CollectTarget().AddLine(x1, y1, x2, y2);
        return;
    }
    LVectorImageLine* line = new LVectorImageLine;
    line->x1 = LSVGElementLength(x1), line->y1 = LSVGElementLength(y1), line->x2 = LSVGElementLength(x2),
    line->y2 = LSVGElementLength(y2);
    CopyGeneralAttributes(line);
    AppendElement(line);
}

void LSVGReaderCore::DecodeSVGElementRect(const LXMLElement& e)
{
    DecodeSVGElementAttribute(e, false);
    LSVGAttribute& s = State();
    if (s.mode != 1 && s.mode != 2) return;
    LSVGConvertPercentToReal(s);
    float x = s.x.value, y = s.y.value, w = s.width.value, h = s.height.value, rx = s.rx.value, ry = s.ry.value;
    // A rect needs its own positive width and height; a corner radius that is missing or
    // negative takes the other one, and neither exceeds half the side.
    if (!LSVGHasOwn(e, "width") || !LSVGHasOwn(e, "height") || !(w > 0) || !(h > 0)) return;
    const bool ownRx = LSVGHasOwn(e, "rx") && rx >= 0, ownRy = LSVGHasOwn(e, "ry") && ry >= 0;
    if (!ownRx) rx = ownRy ? ry : 0;
    if (!ownRy) ry = ownRx ? rx : 0;
    rx = std::fmin(rx, w / 2);
    ry = std::fmin(ry, h / 2);
    if (LSVGBakes(s)) {
        float x2 = x + w, y2 = y + h;
        LSVGMapPoint(s.transform, x, y);
        LSVGMapPoint(s.transform, x2, y2);
        w = x2 - x;
        h = y2 - y;
        LSVGMapVector(s.transform, rx, ry);
        s.transform = LMatrix<float>();
    }
    s.objectBox[0] = x, s.objectBox[1] = y, s.objectBox[2] = w, s.objectBox[3] = h;
    UpdateSVGBoundingBox(x, y);
    UpdateSVGBoundingBox(x + w, y);
    UpdateSVGBoundingBox(x, y + h);
    UpdateSVGBoundingBox(x + w, y + h);
    CreateFillStrokeBrushInfo();
    if (s.mode == 1) {
        LVectorImageAddRectOutline(CollectTarget(), x, y, w, h, rx, ry);
        return;
    }
    LVectorImageRect* rect = new LVectorImageRect;
    rect->x = LSVGElementLength(x), rect->y = LSVGElementLength(y), rect->width = LSVGElementLength(w),
    rect->height = LSVGElementLength(h);
    rect->rx = LSVGElementLength(rx), rect->ry = LSVGElementLength(ry);
    CopyGeneralAttributes(rect);
    AppendElement(rect);
}

void LSVGReaderCore::DecodeSVGElementCircle(const LXMLElement& e)
{
    DecodeSVGElementAttribute(e, false);
    LSVGAttribute& s = State();
    if (s.mode != 1 && s.mode != 2) return;
    LSVGConvertPercentToReal(s);
    float cx = s.cx.value, cy = s.cy.value, r = s.r.value;
    if (!LSVGHasOwn(e, "r") || !(r > 0)) return;
    if (LSVGBakes(s)) {
        float px = cx + 2 * r, py = cy + 2 * r;
        LSVGMapPoint(s.transform, cx, cy);
        LSVGMapPoint(s.transform, px, py);
        const float dx = (px - cx) / 2, dy = (py - cy) / 2;
        r = dx > dy ? dx : dy;
        s.transform = LMatrix<float>();
    }
    s.objectBox[0] = cx - r, s.objectBox[1] = cy - r, s.objectBox[2] = 2 * r, s.objectBox[3] = 2 * r;
    UpdateSVGBoundingBox(cx - r, cy - r);
    UpdateSVGBoundingBox(cx + r, cy - r);
    UpdateSVGBoundingBox(cx - r, cy + r);
    UpdateSVGBoundingBox(cx + r, cy + r);
    CreateFillStrokeBrushInfo();
    if (s.mode == 1) {
        CollectTarget().AddEllipse(cx, cy, r, r);
        return;
    }
    LVectorImageCircle* circle = new LVectorImageCircle;
    circle->cx = LSVGElementLength(cx), circle->cy = LSVGElementLength(cy), circle->r = LSVGElementLength(r);
    CopyGeneralAttributes(circle);
    AppendElement(circle);
}

void LSVGReaderCore::DecodeSVGElementEllipse(const LXMLElement& e)
{
    DecodeSVGElementAttribute(e, false);
    LSVGAttribute& s = State();
    if (s.mode != 1 && s.mode != 2) return;
    LSVGConvertPercentToReal(s);
    float cx = s.cx.value, cy = s.cy.value, rx = s.rx.value, ry = s.ry.value;
    // A radius that is missing or negative takes the other one.
    const bool ownRx = LSVGHasOwn(e, "rx") && rx >= 0, ownRy = LSVGHasOwn(e, "ry") && ry >= 0;
    if (!ownRx && !ownRy) return;
    if (!ownRx) rx = ry;
    if (!ownRy) ry = rx;
    if (!(rx > 0) || !(ry > 0)) return;
    if (LSVGBakes(s)) {
        float px = cx + 2 * rx, py = cy + 2 * ry;
        LSVGMapPoint(s.transform, cx, cy);
        LSVGMapPoint(s.transform, px, py);
        rx = (px - cx) / 2;
        ry = (py - cy) / 2;
        s.transform = LMatrix<float>();
    }
    s.objectBox[0] = cx - rx, s.objectBox[1] = cy - ry, s.objectBox[2] = 2 * rx, s.objectBox[3] = 2 * ry;
    UpdateSVGBoundingBox(cx - rx, cy - ry);
    UpdateSVGBoundingBox(cx + rx, cy - ry);
    UpdateSVGBoundingBox(cx - rx, cy + ry);
    UpdateSVGBoundingBox(cx + rx, cy + ry);
    CreateFillStrokeBrushInfo();
    if (s.mode == 1) {
        CollectTarget().AddEllipse(cx, cy, rx, ry);
        return;
    }
    LVectorImageEllipse* ellipse = new LVectorImageEllipse;
    ellipse->cx = LSVGElementLength(cx), ellipse->cy = LSVGElementLength(cy), ellipse->rx = LSVGElementLength(rx),
    ellipse->ry = LSVGElementLength(ry);
    CopyGeneralAttributes(ellipse);
    AppendElement(ellipse);
}

void LSVGReaderCore::DecodeSVGElementPath(const LXMLElement& e)
{
    DecodeSVGElementAttribute(e, false);
    LSVGAttribute& s = State();
    if (s.mode != 1 && s.mode != 2) return;
    LSVGConvertPercentToReal(s);
    const char* d = e.attributes.GetString("d", nullptr);
    const bool boxed = d && (s.fillFromReference || s.strokeFromReference || s.clipBoxUnits);
    // An element gets its box while its commands are stored; clip geometry needs a pass of its own.
    const bool together = boxed && s.mode == 2;
    if (boxed && !together) PathObjectBox(d);
    if (!together) CreateFillStrokeBrushInfo();
    if (!d) return;
    DecodeSVGD(d, together);
    if (State().mode == 2) collecting = LGraphicsPath();
}

void LSVGReaderCore::DecodeSVGElementPoly(const LXMLElement& e, bool closed)
{
    DecodeSVGElementAttribute(e, false);
    LSVGAttribute& s = State();
    if (s.mode != 1 && s.mode != 2) return;
    LSVGConvertPercentToReal(s);
    const char* points = e.attributes.GetString("points", nullptr);
    if (points) DecodeSVGPoly(points, closed);
}

namespace {

// The box of the outline that the geometry sink would build, found without building it: the
// same points, with curves flattened only where a control point lies outside the box so far.
class LSVGBoxSink : public LSVGPathSink {
public:
    void Point(float, float) override {}

    void Command(int32_t type, const float* a, int, const LPointTemplate<float>&) override
    {
        switch (type) {
        case kLSVGPathMove:
            current = start = LPointTemplate<float>(a[0], a[1]);
            break;
        case kLSVGPathLine:
            Add(current);
            current = LPointTemplate<float>(a[0], a[1]);
            Add(current);
            break;
        case kLSVGPathCubic:
            Cubic(LPointTemplate<float>(a[0], a[1]), LPointTemplate<float>(a[2], a[3]),
                  LPointTemplate<float>(a[4], a[5]));
            break;
        case kLSVGPathQuadratic: {
            const LPointTemplate<float> c(a[0], a[1]), p(a[2], a[3]);
            Cubic(LPointTemplate<float>((current.x + 2 * c.x) / 3, (current.y + 2 * c.y) / 3),
                  LPointTemplate<float>((2 * c.x + p.x) / 3, (2 * c.y + p.y) / 3), p);
            break;
        }
        case kLSVGPathArc: Arc(a); break;
        case kLSVGPathClose: current = start; break;
        default: break;
        }
    }

    // The state's object box becomes this one; nothing changes without a drawn point.
    void SetObjectBox(LSVGAttribute& s) const
    {
        if (empty) return;
        s.objectBox[0] = minX, s.objectBox[1] = minY, s.objectBox[2] = maxX - minX, s.objectBox[3] = maxY - minY;
    }

    bool empty = true;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;

private:
    void Add(const LPointTemplate<float>& p)
    {
        if (empty) {
            minX = maxX = p.x, minY = maxY = p.y;
            empty = false;
            return;
        }
        minX = std::min(minX, p.x), minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
    }
    bool Inside(const LPointTemplate<float>& p) const
    {
        return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY;
    }
    void Cubic(const LPointTemplate<float>& c1, const LPointTemplate<float>& c2, const LPointTemplate<float>& p)
    {
        Add(current);
        Add(p);
        // A curve lies within the hull of its control points.
        if (!Inside(c1) || !Inside(c2))
            LSVGFlattenCubic(current, c1, c2, p, [this](const LPointTemplate<float>& q) { Add(q); });
        current = p;
    }
    // Arcs are rare: built as the geometry sink builds them, then measured.
    void Arc(const float* a)
    {
        LGraphicsPath arc;
        LVectorImagePathBuilder builder(arc);
        builder.MoveTo(current);
        builder.ArcTo(a[0], a[1], a[2], a[3] != 0, a[4] != 0, LPointTemplate<float>(a[5], a[6]));
        std::vector<LPointTemplate<float> > points;
        LSVGPathToPolyline(arc, points);
        for (const LPointTemplate<float>& q : points) Add(q);
        current = LPointTemplate<float>(a[5], a[6]);
    }

    LPointTemplate<float> current{0, 0};
    LPointTemplate<float> start{0, 0};  // of the current subpath
};

// Reports points to the content extent and stores commands into a path element; with measure
// set, finds the path's box as well.
class LSVGElementSink : public LSVGPathSink {
public:
    LSVGElementSink(LSVGReaderCore& reader_, LSVGReaderCore::PathCommands& commands_, bool measure_)
        : reader(reader_), commands(commands_), measure(measure_)
    {
        commands.types.clear();
        commands.sizes.clear();
        commands.values.clear();
    }

    void Command(int32_t type, const float* parameters, int count, const LPointTemplate<float>& from) override
    {
        if (measure) box.Command(type, parameters, count, from);
        commands.types.push_back(LVectorImagePathCommandType(type));
        const int kept = std::clamp(count, 0, 255);
        commands.sizes.push_back(uint8_t(kept));
        commands.values.insert(commands.values.end(), parameters, parameters + kept);
    }
    void Point(float x, float y) override { reader.UpdateSVGBoundingBox(x, y); }

    // Hands what was gathered to path, held in store.
    void Store(LVectorImagePath& path, LVectorImagePathStore& store)
    {
        path.AppendCommands(commands.types.data(), commands.sizes.data(), commands.types.size(), commands.values.data(),
                            &store);
    }

    LSVGBoxSink box;

private:
    LSVGReaderCore& reader;
    LSVGReaderCore::PathCommands& commands;  // not owned
    bool measure;
};

// Builds geometry from the stored commands: clip geometry, or the box of a path. Points reach
// the content extent only when a reader is given.
class LSVGGeometrySink : public LSVGPathSink {
public:
    explicit LSVGGeometrySink(LSVGReaderCore* reader_) : reader(reader_), builder(path) {}

    void Point(float x, float y) override
    {
        if (reader) reader->UpdateSVGBoundingBox(x, y);
    }

    void Command(int32_t type, const float* a, int, const LPointTemplate<float>&) override
    {
        switch (type) {
        case kLSVGPathMove: builder.MoveTo(LPointTemplate<float>(a[0], a[1])); break;
        case kLSVGPathLine: builder.LineTo(LPointTemplate<float>(a[0], a[1])); break;
        case kLSVGPathCubic:
            builder.CubicTo(LPointTemplate<float>(a[0], a[1]), LPointTemplate<float>(a[2], a[3]),
                            LPointTemplate<float>(a[4], a[5]));
            break;
        case kLSVGPathQuadratic:
            builder.QuadraticTo(LPointTemplate<float>(a[0], a[1]), LPointTemplate<float>(a[2], a[3]));
            break;
        case kLSVGPathArc:
            builder.ArcTo(a[0], a[1], a[2], a[3] != 0, a[4] != 0, LPointTemplate<float>(a[5], a[6]));
            break;
        case kLSVGPathClose: builder.Close(); break;
        default: break;
        }
    }

    LGraphicsPath path;

private:
    LSVGReaderCore* reader;  // not owned; null: no extent
    LVectorImagePathBuilder builder;
};

} // namespace

void LSVGReaderCore::PathObjectBox(const char* data)
{
    LSVGAttribute& s = State();
    if (!Charge(strlen(data) / 4)) return;
    LPointTemplate<float> current(s.x.value, s.y.value);
    const LMatrix<float> bake = s.transform;
    LSVGBoxSink box;
    (void)LSVGDecodePathData(data, current, LSVGBakes(s) ? &bake : nullptr, box);
    box.SetObjectBox(s);
}

void LSVGReaderCore::DecodeSVGD(const char* data, bool brushes)
{
    LSVGAttribute& s = State();
    // The box pass costs what a pass of its own would.
    if (!Charge(strlen(data) / 4 * (brushes ? 2 : 1))) return;
    LPointTemplate<float> current(s.x.value, s.y.value);
    const LMatrix<float> bake = s.transform;
    const LMatrix<float>* baking = LSVGBakes(s) ? &bake : nullptr;
    bool ok;
    if (s.mode == 1) {
        LSVGGeometrySink sink(this);
        ok = LSVGDecodePathData(data, current, baking, sink);
        // Each shape of a clip path is a figure of its own, never joined to the previous one.
        if (ok) CollectTarget().AddPath(sink.path, false);
    } else {
        // The element keeps what was stored before an error, and the state's attributes as they
        // are once the brushes are built.
        LVectorImagePath* path = new LVectorImagePath;
        LSVGElementSink sink(*this, pathCommands, brushes);
        ok = LSVGDecodePathData(data, current, baking, sink);
        sink.Store(*path, pathStore);
        if (brushes) {
            sink.box.SetObjectBox(s);
            CreateFillStrokeBrushInfo();
        }
        CopyGeneralAttributes(path);
        if (baking) path->transform = LMatrix<float>();
        AppendElement(path);
    }
    s.x.value = current.x;
    s.y.value = current.y;
    if (ok && baking) s.transform = LMatrix<float>();
}

namespace {

class LSVGExtentSink : public LSVGPathSink {
public:
    explicit LSVGExtentSink(LSVGReaderCore& reader_) : reader(reader_) {}
    void Command(int32_t, const float*, int, const LPointTemplate<float>&) override {}
    void Point(float x, float y) override { reader.UpdateSVGBoundingBox(x, y); }

private:
    LSVGReaderCore& reader;
};

} // namespace

void LSVGReaderCore::DecodeSVGPoly(const char* text, bool closed)
{
    LSVGAttribute& s = State();
    if (!Charge(strlen(text) / 4)) return;
    LVector<LPointTemplate<float>> points;
    LSVGExtentSink extentSink(*this);
    const LMatrix<float> bake = s.transform;
    const bool baking = LSVGBakes(s);
    if (!LSVGDecodePointList(text, baking ? &bake : nullptr, points, &extentSink)) return;
    if (baking) s.transform = LMatrix<float>();
    float minX = points[0].x, minY = points[0].y, maxX = minX, maxY = minY;
    for (uint64_t i = 1; i < points.size; ++i) {
        minX = std::fmin(minX, points[i].x), minY = std::fmin(minY, points[i].y);
        maxX = std::fmax(maxX, points[i].x), maxY = std::fmax(maxY, points[i].y);
    }
    s.objectBox[0] = minX, s.objectBox[1] = minY, s.objectBox[2] = maxX - minX, s.objectBox[3] = maxY - minY;
    CreateFillStrokeBrushInfo();
    if (s.mode == 1) {
        CollectTarget().AddLines(points.data, (unsigned long)points.size);
        return;
    }
    LList<LPointListableTemplate<float>> list;
    for (uint64_t i = points.size; i-- > 0;) list.AddHead(new LPointListableTemplate<float>(points[i].x, points[i].y));
    LVectorImageShape* shape;
    if (closed)
        shape = new LVectorImagePolygon(list);
    else
        shape = new LVectorImagePolyline(list);
    CopyGeneralAttributes(shape);
    AppendElement(shape);
}

// --- Pictures ---

void LSVGReaderCore::DecodeSVGElementImage(const LXMLElement& e)
{
    DecodeSVGElementAttribute(e, false);
    LSVGAttribute& s = State();
    if (s.mode == 0) return;
    LSVGConvertPercentToReal(s);
    LSVGOwnAspect(e, imageAlign, imageMeet);
    DecodeSVGImage();
}

void LSVGReaderCore::DecodeSVGImage()
{
    LSVGAttribute& s = State();
    const float x = s.x.value, y = s.y.value, w = s.width.value, h = s.height.value;
    UpdateSVGBoundingBox(x, y);
    UpdateSVGBoundingBox(x + w, y + h);
    picture.Destroy();
    const char* href = s.href.GetBuffer();
    if (s.embeddedImage) {
        const std::vector<unsigned char> bytes = LSVGBase64Decode(href);
        if (!bytes.empty())
            (void)LImage::Load(picture, bytes.data(), bytes.size(), LSVGEncodingOfCodec(s.embeddedCodec));
    } else if (!imageFolder.empty() && LSVGIsPlainRelativeName(href)) {
        // Only files inside the document's own folder; links out of it are refused.
        const std::string candidate = imageFolder + "/" + href;
        if (candidate.size() < 260) {
            char resolved[PATH_MAX];
            std::vector<unsigned char> bytes;
            if (realpath(candidate.c_str(), resolved) &&
                strncmp(resolved, imageFolder.c_str(), imageFolder.size()) == 0 &&
                resolved[imageFolder.size()] == '/' && LSVGReadPictureFile(resolved, bytes)) {
                LImageCodec codec;
                (void)codec.InitFromFilePath(resolved);
                (void)LImage::Load(picture, bytes.data(), bytes.size(), LSVGEncodingOfCodec(codec.id));
            }
        }
    }
    if (!picture.IsValid()) {
        picture.Destroy();
        return;
    }
    const int32_t iw = picture.GetWidthPixels(), ih = picture.GetHeightPixels();
    // The picture's place in the box (x, y, w, h) as its preserveAspectRatio says; for slice the
    // part outside the box is cut away.
    float sx, sy, px, py;
    LSVGFit(float(iw), float(ih), x, y, w, h, imageAlign, imageMeet, sx, sy, px, py);
    float width = float(iw) * sx, height = float(ih) * sy;
    if (imageAlign != 0 && !imageMeet && (width > w + 0.01f || height > h + 0.01f)) {
        const auto pixels = [](float v, int32_t most) {
            if (!(v >= 1)) return int32_t(1);
            return v >= float(most) ? most : int32_t(v + 0.5f);
        };
        const int32_t cw = pixels(w / sx, iw), ch = pixels(h / sy, ih);
        const int32_t cx = std::min(iw - cw, std::max(0, int32_t((x - px) / sx + 0.5f)));
        const int32_t cy = std::min(ih - ch, std::max(0, int32_t((y - py) / sy + 0.5f)));
        LImageBuffer cut;
        LImage::New(cut, cw, ch, picture.GetPixelFormat());
        if (!cut.IsValid()) return;
        (void)LImage::Copy(picture, cut, 0, 0, cx, cy, cw, ch);
        picture.Assign(cut);
        px = x, py = y, width = w, height = h;
    }
    LVectorImageImage* element = new LVectorImageImage;
    if (LImage::Save(picture, element->picture, LImage::EncodingPNG, LImageEncodeSettings()) != LProcessResultSuccess ||
        element->picture.size == 0) {
        delete element;
        return;
    }
    element->x = LSVGElementLength(px), element->y = LSVGElementLength(py), element->width = LSVGElementLength(width),
    element->height = LSVGElementLength(height);
    element->transform = s.transform;
    s.objectBox[0] = px, s.objectBox[1] = py, s.objectBox[2] = width, s.objectBox[3] = height;
    AppendElement(element);
}

// --- Attributes ---

void LSVGReaderCore::DecodeSVGElementAttribute(const LXMLElement& e, bool stop)
{
    const auto& tree = e.attributes.tree;
    const LXMLElement* const outer = attributesOf;
    attributesOf = &e;
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto* node = tree.GetFirst(); node; node = tree.GetNext(node)) {
            const char* name = node->key.GetBuffer();
            if (!name) name = "";
            const bool isTransform = strcmp(name, "transform") == 0;
            if (isTransform != (pass == 0)) continue;
            // A plain href wins over the older xlink:href.
            if (strcmp(name, "xlink:href") == 0 && e.attributes.GetString("href", nullptr)) continue;
            const char* value = node->value && node->value->GetBuffer() ? node->value->GetBuffer() : "";
            if (!Charge(kAttributeWork + (node->value ? node->value->GetLength() : 0))) {
                attributesOf = outer;
                return;
            }
            // An empty id names nothing: a reference without a name finds no element.
            if (strcmp(name, "id") == 0 && *value && !ids.count(value)) ids.emplace(value, &e);
            DecodeSVGElementAttribute(name, value, stop);
        }
    }
    attributesOf = outer;
}

void LSVGReaderCore::DecodeSVGLength(const char* value, LSVGLength& length)
{
    float v = 0;
    int found = 0;
    bool percent = false;
    DecodeSVGNumericValue(value, v, found, percent, 0.01f, resolution, State().fontSize);
    if (!found) return;
    length.value = v;
    length.pct = percent;
}

namespace {

void LSVGApplyDeclaration(void* context, const char* name, const char* value);

struct LSVGStyleContext {
    LSVGReaderCore* reader;
    bool stop;
};

void LSVGApplyDeclaration(void* context, const char* name, const char* value)
{
    LSVGStyleContext* c = static_cast<LSVGStyleContext*>(context);
    c->reader->DecodeSVGElementAttribute(name, value, c->stop);
}

} // namespace

void LSVGReaderCore::DecodeSVGStyle(const char* text, bool stop)
{
    // A class or style that names itself again ends here.
    if (styleNesting >= kMaxStyleNesting) return;
    ++styleNesting;
    LSVGStyleContext context{this, stop};
    LSVGSplitStyle(text, &LSVGApplyDeclaration, &context);
    --styleNesting;
}

bool LSVGReaderCore::DecodeSVGUrl(const char* value)
{
    LSVGAttribute& s = State();
    const char* open = strchr(value, '(');
    if (!open) return false;
    const char* hash = strchr(open, '#');
    if (!hash) return false;
    const char* close = strchr(hash, ')');
    if (!close) return false;
    const char* b = hash + 1;
    const char* e = close;
    while (b < e && *b == ' ') ++b;
    while (e > b && e[-1] == ' ') --e;
    s.lastReference = std::string(b, e).c_str();
    return Lookup(s.lastReference.GetBuffer()) != nullptr;
}

void LSVGReaderCore::DecodeSVGPaint(const char* value, bool fill)
{
    LSVGAttribute& s = State();
    bool& on = fill ? s.fillOn : s.strokeOn;
    bool& fromReference = fill ? s.fillFromReference : s.strokeFromReference;
    LGuiColorAlpha& colour = fill ? s.fillColour : s.strokeColour;
    while (LSVGIsSpace(*value)) ++value;
    // "none" or a colour, alone or as the fallback after a reference that does not resolve.
    const auto plain = [&](const char* text) {
        while (LSVGIsSpace(*text)) ++text;
        size_t n = strlen(text);
        while (n && LSVGIsSpace(text[n - 1])) --n;
        if (n == 4 && strncmp(text, "none", 4) == 0) {
            on = false;
            fromReference = false;
        } else if (DecodeSVGColor(text, colour)) {
            on = true;
            fromReference = false;
        }
    };
    if (strncmp(value, "url", 3) == 0) {
        if (DecodeSVGUrl(value)) {
            (fill ? s.fillReference : s.strokeReference) = s.lastReference;
            fromReference = true;
            // What paints where the reference cannot.
            LSVGPaintFallback& fallback = fill ? s.fillFallback : s.strokeFallback;
            fallback = LSVGPaintFallback();
            const char* close = strchr(value, ')');
            const char* rest = close ? close + 1 : "";
            while (LSVGIsSpace(*rest)) ++rest;
            size_t n = strlen(rest);
            while (n && LSVGIsSpace(rest[n - 1])) --n;
            const std::string text(rest, n);
            if (text == "none")
                fallback.given = true;
            else if (!text.empty() && DecodeSVGColor(text.c_str(), fallback.colour))
                fallback.given = fallback.on = true;
        } else if (const char* close = strchr(value, ')')) {
            if (close[1]) plain(close + 1);
        }
    } else {
        plain(value);
    }
}

void LSVGReaderCore::DecodeSVGClipPath(const char* value)
{
    LSVGAttribute& s = State();
    s.lastReference = "";
    (void)DecodeSVGUrl(value);
    const LXMLElement* target = Lookup(s.lastReference.GetBuffer());
    if (!target || !target->name || strcmp(target->name, "clipPath") != 0) {
        const auto later = clipPaths.find(s.lastReference.GetBuffer() ? s.lastReference.GetBuffer() : "");
        target = later == clipPaths.end() ? target : later->second;
    }
    if (!target || !EnterReference(target)) return;
    // In bounding-box units the geometry is kept in fractions of the box; each element maps it
    // onto its own box (AppendElement).
    const char* units = target->attributes.GetString("clipPathUnits", nullptr);
    while (units && LSVGIsSpace(*units)) ++units;
    const bool box = units && strncmp(units, "objectBoundingBox", 17) == 0;
    // The element and what it holds keep their geometry in user space, where the cut lies.
    const bool clippedAlready = s.clipActive;
    s.clipActive = true;
    s.clipBoxUnits = s.clipBoxUnits || box;
    // A drawn shape that keeps its transform takes its clip in its own coordinates.
    const bool outerSpace = clipInElementSpace;
    if (clipNesting == 0) {
        const char* owner = attributesOf && attributesOf->name ? attributesOf->name : "";
        static const char* const kShapes[] = {"path", "rect", "circle", "ellipse", "line", "polyline", "polygon",
                                              "image", "text"};
        bool shape = false;
        for (const char* name : kShapes) shape = shape || strcmp(owner, name) == 0;
        // A shape or text cut only by its own clip path keeps its transform whatever it is, as
        // its writer gave it: its geometry is not moved into user space and back.
        clipInElementSpace = shape && s.mode == 2 && (!clippedAlready || !LSVGBakes(s));
    }
    const bool ownSpace = clipNesting == 0 && clipInElementSpace && !clippedAlready;
    // A clip path's own clip path cuts the element that refers to the first one; that of a shape
    // inside a clip path cuts the shape.
    const int outerOwner = clipOwnerDepth;
    const size_t outerBase = clipCutBase;
    if (clipNesting == 0 || !clipElementAttributes) clipOwnerDepth = stack.Depth();
    const int depth = clipOwnerDepth;
    std::vector<ClipPart> outer;
    outer.swap(clipShapes);
    const bool outerAttributes = clipElementAttributes;
    clipElementAttributes = false;
    ++clipNesting;
    // The clip path decodes in a set of its own: none of its attributes reach the element.
    stack.Push();
    LSVGAttribute& inside = State();
    inside.mode = 1;
    inside.textMode = false;
    if (box || (clipNesting == 1 && clipInElementSpace)) inside.transform = LMatrix<float>();
    (void)DecodeSVGElementClipPath(*target);
    stack.Pop();
    collectedText = "";
    --clipNesting;
    clipElementAttributes = outerAttributes;
    clipOwnerDepth = outerOwner;
    clipCutBase = outerBase;
    Cut cut{depth, {}, box, false, clipInElementSpace && !box};
    clipInElementSpace = outerSpace;
    if (ownSpace) State().clipActive = false;
    cut.shapes.swap(clipShapes);
    clipShapes.swap(outer);
    cut.shapes.erase(std::remove_if(cut.shapes.begin(), cut.shapes.end(),
                                    [](const ClipPart& shape) { return shape.path.IsEmpty(); }),
                     cut.shapes.end());
    // A clip path without any geometry lets nothing through.
    if (cut.shapes.empty()) {
        cut.shapes.emplace_back();
        cut.shapes[0].path.AddRectangle(0, 0, 0, 0);
    }
    cuts.push_back(std::move(cut));
    LeaveReference();
}

void LSVGReaderCore::DecodeSVGElementAttribute(const char* name, const char* value, bool stop)
{
    LSVGAttribute& s = State();
    if (s.mode == 0) {
        if (strcmp(name, "id") == 0) LSVGSetId(s, value);
        return;
    }
    switch (name[0]) {
    case 'c':
        if (strcmp(name, "cx") == 0) return DecodeSVGLength(value, s.cx);
        if (strcmp(name, "cy") == 0) return DecodeSVGLength(value, s.cy);
        if (strcmp(name, "clip-path") == 0) return DecodeSVGClipPath(value);
        if (strcmp(name, "clip-rule") == 0) return DecodeSVGClipRule(value, s);
        if (strcmp(name, "class") == 0) {
            if (styleNesting >= kMaxStyleNesting) return;
            const LMapPtrValue<LStringLongTemplate<char>>* found = classes.Find(value);
            if (found && found->ptr && Charge(found->ptr->GetLength())) {
                const std::string text(found->ptr->GetBuffer() ? found->ptr->GetBuffer() : "");
                DecodeSVGStyle(text.c_str(), stop);
            }
        }
        return;
    case 'd':
        if (s.textMode && strcmp(name, "dx") == 0) return DecodeSVGPositionList(value, kLSVGListDx);
        if (s.textMode && strcmp(name, "dy") == 0) return DecodeSVGPositionList(value, kLSVGListDy);
        return;
    case 'f':
        if (strcmp(name, "fill") == 0) return DecodeSVGFill(value);
        if (strcmp(name, "fill-opacity") == 0) return DecodeSVGOpacity(value, s.fillOpacity);
        if (strcmp(name, "fill-rule") == 0) return DecodeSVGFillRule(value, s);
        if (strcmp(name, "fx") == 0) return DecodeSVGLength(value, s.fx);
        if (strcmp(name, "fy") == 0) return DecodeSVGLength(value, s.fy);
        if (strcmp(name, "font-family") == 0) return LSVGCopyBounded(s.fontFamily, value, sizeof s.fontFamily);
        if (strcmp(name, "font-weight") == 0) return DecodeSVGFontWeight(value, s.fontWeight);
        if (strcmp(name, "font-style") == 0) return DecodeSVGFontStyle(value, s.italic);
        if (strcmp(name, "font-size") == 0) {
            float v = 0;
            int found = 0;
            bool percent = false;
            DecodeSVGNumericValue(value, v, found, percent, 0.01f, resolution, s.fontSize);
            s.fontSize = v;
        }
        return;
    case 'g':
        if (strcmp(name, "gradientTransform") == 0) return DecodeTransformAttribute(value, s.gradientTransform);
        if (strcmp(name, "gradientUnits") == 0) return DecodeSVGUnits(value, s);
        return;
    case 'h':
        if (strcmp(name, "height") == 0) return DecodeSVGLength(value, s.height);
        if (strcmp(name, "href") == 0) return DecodeSVGXlinkHref(value, s);
        return;
    case 'i':
        if (strcmp(name, "id") == 0) LSVGSetId(s, value);
        return;
    case 'm':
        if (strcmp(name, "mask") == 0) {
            s.masked = true;
            (void)DecodeSVGUrl(value);
        }
        if (strcmp(name, "maskUnits") == 0) DecodeSVGUnits(value, s);
        return;
    case 'o':
        if (strcmp(name, "opacity") == 0) return DecodeSVGOpacity(value, s.opacity);
        if (stop && strcmp(name, "offset") == 0) return DecodeSVGStopOffset(value, s);
        return;
    case 'p':
        if (strcmp(name, "preserveAspectRatio") == 0) DecodeSVGPreserveAspectRatio(value, s.align, s.defer, s.meet);
        return;
    case 'r':
        if (strcmp(name, "r") == 0) return DecodeSVGLength(value, s.r);
        if (strcmp(name, "rx") == 0) return DecodeSVGLength(value, s.rx);
        if (strcmp(name, "ry") == 0) return DecodeSVGLength(value, s.ry);
        if (strcmp(name, "rotate") == 0 && s.textMode) return DecodeSVGPositionList(value, kLSVGListRotate);
        if (strcmp(name, "rotate") == 0 && !s.textMode) {
            LSVGLength rotate{s.rotate, false};
            DecodeSVGLength(value, rotate);
            s.rotate = rotate.value;
        }
        return;
    case 's':
        if (strcmp(name, "style") == 0) return DecodeSVGStyle(value, stop);
        if (strcmp(name, "stroke") == 0) return DecodeSVGStroke(value);
        if (strcmp(name, "stroke-width") == 0) {
            DecodeSVGLength(value, s.strokeWidth);
            s.strokeBaked = 1;
            if (LSVGBakes(s)) {
                const float mean = (std::fabs(s.transform.m00) + std::fabs(s.transform.m11)) / 2;
                if (mean > 0) {
                    s.strokeWidth.value *= mean;
                    s.strokeBaked = mean;
                }
            }
            return;
        }
        if (strcmp(name, "stroke-linecap") == 0) return DecodeSVGStrokeLinecap(value, s);
        if (strcmp(name, "stroke-linejoin") == 0) return DecodeSVGStrokeLinejoin(value, s);
        if (strcmp(name, "stroke-miterlimit") == 0) return DecodeSVGStrokeMiterlimit(value, s);
        if (strcmp(name, "stroke-dasharray") == 0) return DecodeSVGStrokeDashArray(value, s);
        if (strcmp(name, "stroke-dashoffset") == 0) return DecodeSVGStrokeDashOffset(value, s);
        if (strcmp(name, "stroke-opacity") == 0) return DecodeSVGOpacity(value, s.strokeOpacity);
        if (strcmp(name, "spreadMethod") == 0) return DecodeSVGSpreadMethod(value, s);
        if (stop && strcmp(name, "stop-color") == 0) return DecodeSVGStopColor(value, s);
        if (stop && strcmp(name, "stop-opacity") == 0) return DecodeSVGStopOpacity(value, s);
        return;
    case 't':
        if (strcmp(name, "transform") == 0) return DecodeTransformAttribute(value, s.transform);
        if (strcmp(name, "text-anchor") == 0) return DecodeSVGTextAnchor(value, s.textAnchor);
        if (strcmp(name, "text-decoration") == 0) return DecodeSVGTextDecoration(value, s.underline, s.lineThrough);
        return;
    case 'v':
        if (strcmp(name, "viewBox") == 0 && DecodeSVGViewBox(value, s.viewBox)) s.hasViewBox = true;
        return;
    case 'w':
        if (strcmp(name, "white-space") == 0) return DecodeSVGWhiteSpace(value, s.whiteSpacePre);
        if (strcmp(name, "width") == 0) DecodeSVGLength(value, s.width);
        return;
    case 'x':
        if (strcmp(name, "x") == 0) {
            if (!s.textMode) DecodeSVGLength(value, s.x);
            else DecodeSVGPositionList(value, kLSVGListX);
            return;
        }
        if (strcmp(name, "x1") == 0) return DecodeSVGLength(value, s.x1);
        if (strcmp(name, "x2") == 0) return DecodeSVGLength(value, s.x2);
        if (strcmp(name, "xlink:href") == 0) return DecodeSVGXlinkHref(value, s);
        return;
    case 'y':
        if (strcmp(name, "y") == 0) {
            if (!s.textMode) DecodeSVGLength(value, s.y);
            else DecodeSVGPositionList(value, kLSVGListY);
            return;
        }
        if (strcmp(name, "y1") == 0) return DecodeSVGLength(value, s.y1);
        if (strcmp(name, "y2") == 0) return DecodeSVGLength(value, s.y2);
        return;
    default: return;
    }
}

// --- Text ---

namespace {

// The element's own text, else its first child's.
const char* LSVGOwnText(const LXMLElement& e)
{
    if (e.data) return e.data;
    if (e.children.head && e.children.head->data) return e.children.head->data;
    return "";
}

float LSVGLoadFloat(uint32_t bits)
{
    float v;
    memcpy(&v, &bits, sizeof v);
    return v;
}

uint32_t LSVGStoreFloat(float v)
{
    uint32_t bits;
    memcpy(&bits, &v, sizeof bits);
    return bits;
}

// Takes the first value off list; false when it is empty.
bool LSVGTakeFirst(LList<LSVGFloat>& list, float& value)
{
    LSVGFloat* first = list.head;
    if (!first) return false;
    value = first->value;
    list.head = first->next;
    first->next = nullptr;
    delete first;
    return true;
}

void LSVGCopyFloats(LList<LSVGFloat>& destination, const LList<LSVGFloat>& source)
{
    destination.Clear();
    LSVGFloat** tail = &destination.head;
    for (const LSVGFloat* e = source.head; e; e = e->next) {
        *tail = new LSVGFloat(*e);
        tail = &(*tail)->next;
    }
}

uint64_t LSVGCountCharacters(const char* text, uint64_t length)
{
    uint64_t count = 0;
    for (uint64_t i = 0; i < length; ++i)
        if (((unsigned char)text[i] & 0xC0) != 0x80) ++count;
    return count;
}

// Measures text in font through the shared text measurer.
void LSVGMeasureText(const LFontAttributes& font, const char* text, uint64_t length, float& width, float& height)
{
    width = height = 0;
    if (!length) return;
    LRichTextMeasurer* measurer = GetDefaultMeasurer();
    LRichTextMeasurerLock hold(measurer);
    measurer->SetFont(font);
    measurer->MeasureText(width, height, text, LSVGCountCharacters(text, length));
    if (!std::isfinite(width)) width = 0;
    if (!std::isfinite(height)) height = 0;
}

// The ascent and descent of the font.
void LSVGTextMetrics(const LFontAttributes& font, float& ascent, float& descent)
{
    LRichTextMeasurer* measurer = GetDefaultMeasurer();
    LRichTextMeasurerLock hold(measurer);
    measurer->SetFont(font);
    ascent = measurer->GetAscent();
    descent = measurer->GetDescent();
    if (!std::isfinite(ascent)) ascent = 0;
    if (!std::isfinite(descent)) descent = 0;
}

} // namespace

void LSVGReaderCore::TextObjectBox(const char* own)
{
    LSVGAttribute& s = State();
    if (!s.fillFromReference && !s.strokeFromReference) return;
    LStringLongTemplate<char> text(own);
    LSVGHandleWhiteSpace(text);
    const LFontAttributes font = MakeTextFont(s, 500);
    float w = 0, h = 0, ascent = 0, descent = 0;
    LSVGMeasureText(font, text.GetBuffer(), text.GetLength(), w, h);
    LSVGTextMetrics(font, ascent, descent);
    float x = s.x.value;
    if (s.textAnchor == 1) x -= w / 2;
    if (s.textAnchor == 2) x -= w;
    s.objectBox[0] = x, s.objectBox[1] = s.y.value - ascent;
    s.objectBox[2] = w, s.objectBox[3] = ascent + descent;
}

void LSVGReaderCore::DecodeSVGPositionList(const char* value, int list)
{
    LSVGAttribute& s = State();
    LList<LSVGFloat>& own = s.ownLists[list];
    own.Clear();
    LSVGFloat** tail = &own.head;
    uint64_t count = 0;
    // Lengths with units, apart by commas or spaces; percentages are of the viewport's width
    // (x, dx) or height (y, dy). A value that is no length ends the list.
    const float reference = list == kLSVGListX || list == kLSVGListDx ? s.viewport[0] : s.viewport[1];
    for (const char* p = value; *p && count < kMaxPositionValues;) {
        while (*p && (*p == ',' || LSVGIsSpace(*p))) ++p;
        if (!*p) break;
        const char* end = p;
        while (*end && *end != ',' && !LSVGIsSpace(*end)) ++end;
        const std::string token(p, end);
        p = end;
        float v = 0;
        int found = 0;
        bool percent = false;
        if (list == kLSVGListRotate) {
            LSVGTokenizer number(token.c_str());
            found = number._GetArg(v) ? 1 : 0;
        } else {
            DecodeSVGNumericValue(token.c_str(), v, found, percent, 0.01f, resolution, s.fontSize);
        }
        if (!found) break;
        *tail = new LSVGFloat(percent ? v * reference : v);
        tail = &(*tail)->next;
        ++count;
    }
    if (!own.head) return;
    // The single value of the state is the list's first.
    const float first = own.head->value;
    if (list == kLSVGListX) s.x = LSVGLength{first, false};
    if (list == kLSVGListY) s.y = LSVGLength{first, false};
    if (list == kLSVGListRotate) {
        s.rotate = first;
        s.ownRotate = true;
        for (const LSVGFloat* v = own.head; v; v = v->next) s.ownRotateLast = v->value;
    }
}

LFontAttributes LSVGReaderCore::MakeTextFont(const LSVGAttribute& s, int boldAbove) const
{
    LFontAttributes font;
    LSVGCopyBounded(font.name, s.fontFamily, sizeof font.name);
    font.size = s.fontSize;
    font.unitKind = LFontUnitDrawing;
    font.style = 0;
    if (s.fontWeight > boldAbove) font.style |= LFontStyleBold;
    if (s.italic) font.style |= LFontStyleItalic;
    if (s.underline) font.style |= LFontStyleUnderline;
    if (s.lineThrough) font.style |= LFontStyleStrikeThrough;
    return font;
}

void LSVGReaderCore::HandleSVGWhiteSpace(LStringLongTemplate<char>& text, bool keep)
{
    if (!keep) return LSVGHandleWhiteSpace(text);
    // Kept blanks: only line ends become spaces, as no line is broken.
    char* p = text.GetBufferWritable();
    for (uint64_t i = 0; p && i < text.GetLength(); ++i)
        if (p[i] == '\n' || p[i] == '\r') p[i] = ' ';
}

void LSVGReaderCore::DecodeSVGElementText(const LXMLElement& e)
{
    DecodeSVGElementAttribute(e, false);
    LSVGAttribute& s = State();
    LSVGUnbakeStroke(s);
    if (s.mode != 1 && s.mode != 2) return;
    LSVGConvertPercentToReal(s);
    const char* own = LSVGOwnText(e);
    if (!*own && e.children.head && e.children.head->name && strcmp(e.children.head->name, "![CDATA[") == 0)
        own = LSVGOwnText(*e.children.head);
    TextObjectBox(own);
    CreateFillStrokeBrushInfo();
    if (!Charge(strlen(own))) return;
    if (s.mode == 2) textStarted = textSpacePending = false;
    collectedText = own;
    DecodeSVGText();
    if (State().mode == 2) collectedText = "";
}

void LSVGReaderCore::DecodeSVGElementTspan(const LXMLElement& e)
{
    DecodeSVGElementAttribute(e, false);
    LSVGAttribute& s = State();
    LSVGUnbakeStroke(s);
    if (s.mode != 1 && s.mode != 2) return;
    LSVGConvertPercentToReal(s);
    const char* own = LSVGOwnText(e);
    TextObjectBox(own);
    CreateFillStrokeBrushInfo();
    if (!*own || !Charge(strlen(own))) return;
    collectedText = own;
    if (s.inTextPath)
        DecodeSVGTextPath();
    else
        DecodeSVGText();
    if (State().mode == 2) collectedText = "";
}

void LSVGReaderCore::DecodeSVGElementTref(const LXMLElement& e)
{
    DecodeSVGElementAttribute(e, false);
    LSVGAttribute& s = State();
    LSVGUnbakeStroke(s);
    if (s.mode == 0) return;
    const LXMLElement* target = Lookup(s.href.GetBuffer());
    if (!target) return;
    if (!EnterReference(target)) return;
    LSVGConvertPercentToReal(s);
    // Gathering the referenced text must not move the tref's own text.
    const LSVGLength x = s.x, y = s.y;
    const float rotate = s.rotate;
    const bool ownRotate = s.ownRotate;
    const float ownRotateLast = s.ownRotateLast;
    LList<LSVGFloat> lists[2][kLSVGListCount];
    for (int i = 0; i < kLSVGListCount; ++i) {
        LSVGCopyFloats(lists[0][i], s.ownLists[i]);
        LSVGCopyFloats(lists[1][i], s.inheritedLists[i]);
    }
    const int mode = s.mode;
    const bool gathering = gatheringText;
    s.mode = 1;
    s.textMode = true;
    gatheringText = true;
    DecodeSVGElementText(*target);
    gatheringText = gathering;
    LSVGAttribute& after = State();
    after.mode = mode;
    after.x = x;
    after.y = y;
    after.rotate = rotate;
    after.ownRotate = ownRotate;
    after.ownRotateLast = ownRotateLast;
    for (int i = 0; i < kLSVGListCount; ++i) {
        LSVGCopyFloats(after.ownLists[i], lists[0][i]);
        LSVGCopyFloats(after.inheritedLists[i], lists[1][i]);
    }
    LeaveReference();
    if (!collectedText.IsEmpty() && !gathering) {
        DecodeSVGText();
        if (State().mode == 2) collectedText = "";
    }
}

void LSVGReaderCore::DecodeSVGElementTextPath(const LXMLElement& e)
{
    DecodeSVGElementAttribute(e, false);
    LSVGAttribute& s = State();
    // Text on a path is placed only when drawing; in a clip path it must not disturb the clip.
    if (s.mode != 2) return;
    const LXMLElement* target = Lookup(s.href.GetBuffer());
    if (!target) return;
    if (!EnterReference(target)) return;
    LSVGConvertPercentToReal(s);
    collecting = LGraphicsPath();
    const int mode = s.mode;
    const bool textMode = s.textMode;
    const LSVGLength x = s.x, y = s.y;
    s.mode = 1;
    s.textMode = false; // the path's own attributes are not text positions
    DecodeSVGElementPath(*target);
    LSVGAttribute& after = State();
    after.mode = mode;
    after.textMode = textMode;
    after.x = x;
    after.y = y;
    LeaveReference();
    const char* own = LSVGOwnText(e);
    if (!*own || !Charge(strlen(own))) return;
    collectedText = own;
    DecodeSVGTextPath();
    if (State().mode == 2) collectedText = "";
}

void LSVGReaderCore::DecodeSVGText()
{
    LSVGAttribute& s = State();
    // White space between the pieces of one text (a tspan and the text after it) stands for one
    // space, kept unless an x places the next piece.
    const char* raw = collectedText.GetBuffer() ? collectedText.GetBuffer() : "";
    const uint64_t rawLength = collectedText.GetLength();
    const bool spaceBefore = textSpacePending || (rawLength && LSVGIsSpace(raw[0]));
    const bool spaceAfter = rawLength && LSVGIsSpace(raw[rawLength - 1]);
    HandleSVGWhiteSpace(collectedText, s.whiteSpacePre);
    // A tref gathering the text it refers to places nothing yet.
    if (gatheringText) return;
    if (s.mode == 2 && s.whiteSpacePre) {
        // The text's blanks are its own: none stands for the white space around it.
        textSpacePending = false;
        if (!collectedText.IsEmpty()) textStarted = true;
    } else if (s.mode == 2) {
        if (!collectedText.IsEmpty() && spaceBefore && textStarted && !s.ownLists[kLSVGListX].head &&
            !s.inheritedLists[kLSVGListX].head) {
            const std::string spaced = " " + std::string(collectedText.GetBuffer());
            collectedText = spaced.c_str();
        }
        textSpacePending = spaceAfter || (collectedText.IsEmpty() && spaceBefore);
        if (!collectedText.IsEmpty()) textStarted = true;
    }
    // Text in mode 1 is a clip path's: its outlines join the clip.
    if (collectedText.IsEmpty() || !(s.mode == 2 || (s.mode == 1 && clipNesting > 0))) return;
    float height = 0;
    LVectorImageText* text = nullptr;
    ProcessTextAttributes(s, height, s.mode == 2 ? &text : nullptr);
    if (text) AppendElement(text);
}

void LSVGReaderCore::ProcessTextAttributes(LSVGAttribute& s, float& height, LVectorImageText** handOut)
{
    height = 0;
    const LFontAttributes font = MakeTextFont(s, 500);
    LVectorImageText* text = nullptr;
    size_t clipShape = 0;
    if (handOut) {
        text = new LVectorImageText(font, LVectorImageTextAnchorStart);
        CopyGeneralAttributes(text);
        // Gradients in bounding-box units wait for the box of the whole text.
        for (int i = 0; i < 2; ++i)
            if (s.boxGradients[i].set && (i == 0 ? s.fillFromReference : s.strokeFromReference))
                textPaints.push_back({text, i, s.boxGradients[i]});
    } else {
        (void)NewClipShape(1);
        clipShape = clipShapes.size() - 1;
    }
    // Every character takes one value off each list in force: the element's own where it has
    // one left, else the nearest value of those around it.
    const auto take = [&](int list, float& value) {
        LList<LSVGFloat>& own = s.ownLists[list];
        LList<LSVGFloat>& inherited = s.inheritedLists[list];
        const bool found = own.head || inherited.head;
        if (found) value = own.head ? own.head->value : inherited.head->value;
        float dropped;
        (void)LSVGTakeFirst(own, dropped);
        (void)LSVGTakeFirst(inherited, dropped);
        return found;
    };
    // A rotate list turns the characters past its end by its last value.
    const auto rotation = [&]() {
        if (const LSVGFloat* own = s.ownLists[kLSVGListRotate].head) return own->value;
        if (s.ownRotate) return s.ownRotateLast;
        if (const LSVGFloat* inherited = s.inheritedLists[kLSVGListRotate].head) return inherited->value;
        if (s.inheritedRotate) return s.inheritedRotateLast;
        return 0.0f;
    };
    const auto valuesLeft = [&]() {
        for (int list = 0; list < kLSVGListCount; ++list)
            if (s.ownLists[list].head || s.inheritedLists[list].head) return true;
        return false;
    };
    float ascent = 0, descent = 0;
    LSVGTextMetrics(font, ascent, descent);
    const char* all = collectedText.GetBuffer();
    const uint64_t length = collectedText.GetLength();
    uint64_t at = 0;
    while (all && at < length) {
        float x = s.x.value, y = s.y.value, dx = 0, dy = 0;
        const float angle = rotation();
        const bool placedX = take(kLSVGListX, x), placedY = take(kLSVGListY, y);
        (void)take(kLSVGListDx, dx);
        (void)take(kLSVGListDy, dy);
        float dropped;
        (void)LSVGTakeFirst(s.ownLists[kLSVGListRotate], dropped);
        (void)LSVGTakeFirst(s.inheritedLists[kLSVGListRotate], dropped);
        // A piece runs on while no list places its characters and none of them is turned (each
        // turns about its own place).
        uint64_t n = 1;
        while (at + n < length && ((unsigned char)all[at + n] & 0xC0) == 0x80) ++n;
        if (angle == 0 && !valuesLeft() && rotation() == 0) n = LSVGTextPieceLength(all + at, length - at, kMaxTextPiece);
        if (!n) break;
        const uint64_t kept = n < kMaxTextPiece ? n : kMaxTextPiece;
        ChunkPiece piece;
        piece.text.assign(all + at, size_t(kept));
        at += n;
        s.charactersLaidOut += LSVGCountCharacters(piece.text.data(), kept);
        float w = 0, h = 0;
        LSVGMeasureText(font, piece.text.data(), kept, w, h);
        // A character placed by an absolute position starts a chunk of its own.
        if (placedX || placedY || !chunk.open) {
            FinishChunk();
            StartChunk(x + dx, s.textAnchor);
        }
        piece.x = x + dx, piece.y = y + dy, piece.width = w, piece.height = h;
        piece.ascent = ascent, piece.descent = descent;
        piece.rotation = angle;
        piece.strokeWidth = s.strokeWidth.value;
        piece.transform = s.transform;
        if (text) {
            piece.segment = new LVectorImageTextSegment(piece.text.c_str(), piece.x, piece.y, angle);
            text->Append(piece.segment);
        } else {
            piece.clipShape = clipShape;
            piece.font = MakeTextFont(s, 699);
        }
        chunk.end = piece.x + w;
        chunk.pieces.push_back(std::move(piece));
        s.x = LSVGLength{x + dx + w, false};
        s.y = LSVGLength{y + dy, false};
        if (h > height) height = h;
    }
    if (handOut) *handOut = text;
}

void LSVGReaderCore::StartChunk(float start, int32_t anchor)
{
    chunk.open = true;
    chunk.start = chunk.end = start;
    chunk.anchor = anchor;
    chunk.pieces.clear();
}

void LSVGReaderCore::FinishChunk()
{
    if (!chunk.open) return;
    chunk.open = false;
    const float shift = chunk.anchor == 1 ? -(chunk.end - chunk.start) / 2
                        : chunk.anchor == 2 ? -(chunk.end - chunk.start)
                                            : 0;
    LSVGAttribute& s = State();
    const LMatrix<float> transform = s.transform;
    const float strokeWidth = s.strokeWidth.value;
    for (ChunkPiece& piece : chunk.pieces) {
        const float x = piece.x + shift, y = piece.y;
        // The picture's extent and the text's box take the piece where it lands.
        s.transform = piece.transform;
        s.strokeWidth.value = piece.strokeWidth;
        UpdateSVGBoundingBox(x, y);
        UpdateSVGBoundingBox(x + piece.width, y);
        UpdateSVGBoundingBox(x + piece.width, y + piece.height / 2);
        UpdateSVGBoundingBox(x, y + piece.height / 2);
        const float box[4] = {x, y - piece.ascent, x + piece.width, y + piece.descent};
        for (int i = 0; i < 4; ++i)
            textBox[i] = !textBoxSet ? box[i] : i < 2 ? std::fmin(textBox[i], box[i]) : std::fmax(textBox[i], box[i]);
        textBoxSet = true;
        if (piece.segment) {
            piece.segment->x = x;
            continue;
        }
        if (piece.clipShape >= clipShapes.size()) continue;
        // The outline stands on the baseline, turned about its place, in the clip's space.
        // Blanks before it are not drawn: the outline starts past them.
        size_t blanks = 0;
        while (blanks < piece.text.size() && (unsigned char)piece.text[blanks] <= 32) ++blanks;
        if (blanks == piece.text.size()) continue;
        float skipped = 0, unused = 0;
        if (blanks) LSVGMeasureText(piece.font, piece.text.data(), blanks, skipped, unused);
        LMatrix<float> place;
        if (piece.rotation != 0) {
            const double a = double(piece.rotation) * M_PI / 180;
            const float c = float(std::cos(a)), sn = float(std::sin(a));
            place.m00 = c, place.m01 = sn, place.m10 = -sn, place.m11 = c;
            place.m30 = x - x * c + y * sn;
            place.m31 = y - x * sn - y * c;
        }
        LGraphicsPathAddTextOutline(clipShapes[piece.clipShape].path, piece.text.c_str() + blanks, piece.font,
                                    LPointTemplate<float>(x + skipped, y - piece.ascent),
                                    LMatrixMultiply(place, piece.transform));
    }
    s.transform = transform;
    s.strokeWidth.value = strokeWidth;
    chunk.pieces.clear();
}

void LSVGReaderCore::EndText()
{
    FinishChunk();
    if (textBoxSet) {
        LMatrix<float> space;
        space.m00 = textBox[2] - textBox[0], space.m11 = textBox[3] - textBox[1];
        space.m30 = textBox[0], space.m31 = textBox[1];
        if (!LSVGNearZero(space.m00) && !LSVGNearZero(space.m11))
            for (const TextPaint& paint : textPaints) {
                LBrushInfo& brush = paint.which == 0 ? paint.text->fill.brush : paint.text->stroke.brush;
                if (brush.type == kLBrushInfoLinear || brush.type == kLBrushInfoRadial)
                    GradientGeometry(paint.gradient, LMatrixMultiply(paint.gradient.transform, space), brush);
            }
    }
    textPaints.clear();
    textBoxSet = false;
}

void LSVGReaderCore::DecodeSVGTextPath()
{
    HandleSVGWhiteSpace(collectedText, State().whiteSpacePre);
    if (collectedText.IsEmpty() || State().mode != 2) return;
    AddTextPath();
}

void LSVGReaderCore::AddTextPath()
{
    LSVGAttribute& s = State();
    const LFontAttributes font = MakeTextFont(s, 699);
    LVectorImageText* text = new LVectorImageText(font, LVectorImageTextAnchorStart);
    CopyGeneralAttributes(text);
    AppendElement(text);

    std::vector<LPointTemplate<float> > outline;
    LSVGPathToPolyline(collecting, outline);
    LArray<LPointTemplate<float> > points(outline.size());
    for (size_t i = 0; i < outline.size(); ++i) points[i] = outline[i];
    const int count = outline.size() > size_t(INT_MAX) ? INT_MAX : int(outline.size());

    float accumulatedDx = LSVGLoadFloat(s.textPathProgress[0]);
    float accumulatedDy = LSVGLoadFloat(s.textPathProgress[1]);
    float distance = LSVGLoadFloat(s.textPathProgress[2]);
    // Every character takes one value off each list in force, its own element's winning.
    const auto take = [&](int list) {
        LList<LSVGFloat>& own = s.ownLists[list];
        LList<LSVGFloat>& inherited = s.inheritedLists[list];
        const float v = own.head ? own.head->value : inherited.head ? inherited.head->value : 0.0f;
        float dropped;
        (void)LSVGTakeFirst(own, dropped);
        (void)LSVGTakeFirst(inherited, dropped);
        return v;
    };
    const char* all = collectedText.GetBuffer();
    const uint64_t length = collectedText.GetLength();
    uint64_t at = 0;
    while (all && at < length) {
        // One character at a time, its UTF-8 bytes kept together.
        uint64_t n = 1;
        while (at + n < length && n < 4 && ((unsigned char)all[at + n] & 0xC0) == 0x80) ++n;
        char glyph[8] = {};
        memcpy(glyph, all + at, size_t(n));
        at += n;
        ++s.charactersLaidOut;
        for (int list : {kLSVGListX, kLSVGListY, kLSVGListRotate}) {
            float dropped;
            (void)LSVGTakeFirst(s.ownLists[list], dropped);
            (void)LSVGTakeFirst(s.inheritedLists[list], dropped);
        }
        float w = 0, h = 0;
        LSVGMeasureText(font, glyph, n, w, h);
        // Each look-up walks the path from its start.
        if (!Charge(uint64_t(count) / 8 + 1)) break;
        const float dx = take(kLSVGListDx) + accumulatedDx;
        const float dy = take(kLSVGListDy) + accumulatedDy;
        LSVGPathPointF p;
        if (LSVGGetPathPointFromDistance(p, points, count, distance + w / 2)) {
            float gx = p.x - w / 2 * p.tx, gy = p.y - w / 2 * p.ty;
            if (std::fabs(dx) > kEpsilon) {
                gx += dx * p.tx;
                gy += dx * p.ty;
            }
            if (std::fabs(dy) > kEpsilon) {
                gx -= dy * p.nx;
                gy -= dy * p.ny;
            }
            text->Append(new LVectorImageTextSegment(glyph, gx, gy, p.angle));
            s.x = LSVGLength{dx + p.x, false};
            s.y = LSVGLength{p.y + dy, false};
        }
        // A character whose centre lies beyond the end of the path is not placed.
        accumulatedDx = dx;
        accumulatedDy = dy;
        distance += w;
    }
    s.textPathProgress[0] = LSVGStoreFloat(accumulatedDx);
    s.textPathProgress[1] = LSVGStoreFloat(accumulatedDy);
    s.textPathProgress[2] = LSVGStoreFloat(distance);
}

// --- Styles ---

void LSVGReaderCore::DecodeSVGElementStyle(const LXMLElement& e)
{
    const char* type = e.attributes.GetString("type", nullptr);
    if (type && *type && strcmp(type, "text/css") != 0) return;
    DecodeCSS(e.GetElementData());
    for (const LXMLElement* child = e.children.head; child; child = child->next)
        if (child->name && strcmp(child->name, "![CDATA[") == 0) DecodeCSS(child->GetElementData());
}

void LSVGReaderCore::DecodeCSS(const char* text)
{
    if (!text) return;
    const char* p = text;
    for (;;) {
        while (*p && static_cast<unsigned char>(*p) <= 32) ++p;
        const char* open = strchr(p, '{');
        if (!open) return;
        const char* close = strchr(open + 1, '}');
        if (!close) return;
        if (!Charge(uint64_t(close - p))) return;
        if (*p == '.') {
            std::string selector(p, size_t(open - p));
            if (selector.size() > 259) selector.resize(259);
            while (!selector.empty() && selector.back() == ' ') selector.pop_back();
            const std::string declarations(open + 1, close);
            size_t start = 0;
            for (;;) {
                const size_t comma = selector.find(',', start);
                std::string part =
                    selector.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                if (part.size() > 259) part.resize(259);
                if (!part.empty() && part[0] == '.') {
                    const std::string name = part.substr(1);
                    std::string joined = declarations;
                    if (const auto* old = classes.Find(name.c_str()))
                        if (old->ptr && old->ptr->GetBuffer()) joined += old->ptr->GetBuffer();
                    (void)classes.SetValue(name.c_str(), new LStringLongTemplate<char>(joined.c_str()));
                }
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        }
        p = close + 1;
    }
}

// --- Brushes ---

void LSVGReaderCore::DecodeFillStrokeFromURL(bool fill)
{
    LSVGAttribute& s = State();
    const LXMLElement* target = Lookup((fill ? s.fillReference : s.strokeReference).GetBuffer());
    if (!target || !EnterReference(target)) return;
    const int mode = s.mode;
    s.mode = 1;
    // The gradient's geometry and units are its own: a circle's cx or a line's x1 in the same
    // state are not the gradient's.
    LSVGLength* const geometry[] = {&s.x1, &s.y1, &s.x2, &s.y2, &s.cx, &s.cy, &s.r, &s.fx, &s.fy};
    for (LSVGLength* l : geometry) *l = LSVGLength();
    s.units = -1;
    // The gradient's id is not the shape's.
    const LStringLongTemplate<char> id = s.id;
    const char* name = target->name ? target->name : "";
    if (strcmp(name, "linearGradient") == 0) (void)DecodeSVGElementLinearGradient(*target);
    if (strcmp(name, "radialGradient") == 0) (void)DecodeSVGElementRadialGradient(*target);
    s.id = id;
    s.mode = mode;
    LeaveReference();
}

// The colour's own alpha faded by the fill or stroke opacity.
static LGuiColorAlpha LSVGPaintColour(LGuiColorAlpha colour, float opacity)
{
    colour.alpha = uint8_t(int(float(colour.alpha) * opacity));
    return colour;
}

void LSVGReaderCore::CreateFillStrokeBrushInfo()
{
    LSVGAttribute& s = State();
    if (s.fillFromReference) {
        DecodeFillStrokeFromURL(true);
        LSVGConvertGradientPercents(s);
    }
    if (s.fillFromReference && (s.gradientKind == 2 || s.gradientKind == 3)) {
        CreateGradientBrushInfo(LVectorImageBrushTypeFill);
    } else if (s.fillOn) {
        s.fillBrush.type = kLBrushInfoSolid;
        s.fillBrush.colour = LSVGPaintColour(s.fillColour, s.fillOpacity);
    }
    if (s.strokeFromReference) {
        DecodeFillStrokeFromURL(false);
        LSVGConvertGradientPercents(s);
    }
    if (s.strokeFromReference && (s.gradientKind == 2 || s.gradientKind == 3)) {
        CreateGradientBrushInfo(LVectorImageBrushTypeStroke);
    } else if (s.strokeOn) {
        s.strokeBrush.type = kLBrushInfoSolid;
        s.strokeBrush.colour = LSVGPaintColour(s.strokeColour, s.strokeOpacity);
    }
}

void LSVGReaderCore::CreateFillStrokeFromURL()
{
    LSVGAttribute& s = State();
    if (s.fillFromReference) {
        DecodeFillStrokeFromURL(true);
        LSVGConvertGradientPercents(s);
        CreateGradientBrushInfo(LVectorImageBrushTypeFill);
    }
    if (s.strokeFromReference) {
        DecodeFillStrokeFromURL(false);
        LSVGConvertGradientPercents(s);
        CreateGradientBrushInfo(LVectorImageBrushTypeStroke);
    }
}

void LSVGReaderCore::GradientGeometry(const LSVGGradientShape& g, const LMatrix<float>& toUser, LBrushInfo& brush)
{
    if (g.kind == 2) {
        LVectorImageLinearGradientToUser(toUser, g.x1, g.y1, g.x2, g.y2, brush.geometry);
        return;
    }
    LVectorImageRadialGradientToUser(toUser, g.cx, g.cy, g.r, brush.geometry, brush.gradientTransform);
    brush.hasFocal = false;
    float fx = g.fx, fy = g.fy;
    if (fx == g.cx && fy == g.cy) return;
    // A focal point outside the circle is moved in onto its rim; on the centre (the rim of a
    // circle without radius) it is no focal point of its own.
    const float dx = fx - g.cx, dy = fy - g.cy, d = std::sqrt(dx * dx + dy * dy);
    const float rim = std::fabs(g.r) * 0.999f;
    if (d > rim && d > 0) fx = g.cx + dx * rim / d, fy = g.cy + dy * rim / d;
    if (fx == g.cx && fy == g.cy) return;
    // The focal point maps as the centre does.
    float focal[4];
    LMatrix<float> unused;
    LVectorImageRadialGradientToUser(toUser, fx, fy, g.r, focal, unused);
    brush.hasFocal = true;
    brush.focal[0] = focal[0];
    brush.focal[1] = focal[1];
}

void LSVGReaderCore::CreateGradientBrushInfo(int which)
{
    LSVGAttribute& s = State();
    LBrushInfo& brush = which == LVectorImageBrushTypeFill ? s.fillBrush : s.strokeBrush;
    brush.type = uint32_t(s.gradientKind);
    if (s.gradientKind != 2 && s.gradientKind != 3) return;
    // The gradient's own space to user space: the object's box for bounding-box units (where the
    // geometry is in fractions of the box), none otherwise; then the gradient's transform acts
    // inside that space.
    const uint64_t count = s.stops.GetCount();
    const float fade = (which == LVectorImageBrushTypeFill ? s.fillOpacity : s.strokeOpacity);
    // Without stops the gradient paints nothing; with one, that stop's colour everywhere.
    if (count < 2) {
        brush.type = kLBrushInfoNone;
        if (count == 1) {
            const LSVGStopSpecificAttributes& stop = *s.stops.head;
            brush.type = kLBrushInfoSolid;
            brush.colour = stop.colour;
            const float a = stop.opacity * float(stop.colour.alpha) * fade + 0.5f;
            brush.colour.alpha = uint8_t(a <= 0 ? 0 : (a >= 255 ? 255 : int(a)));
        }
        s.stops.Clear();
        s.gradientTransform = LMatrix<float>();
        return;
    }
    // User space is the space the shapes are stored in: the view box's origin is taken off all
    // of them when the picture is drawn.
    LMatrix<float> space;
    if (s.units != 0) {
        float w = s.objectBox[2], h = s.objectBox[3];
        if (LSVGNearZero(w) && LSVGNearZero(h)) {
            w = s.width.value;
            h = s.height.value;
        }
        // A box without width or height (a level line) has no bounding-box space: the paint's
        // fallback colour paints, else nothing.
        if (LSVGNearZero(w) || LSVGNearZero(h)) {
            const LSVGPaintFallback& fallback = which == LVectorImageBrushTypeFill ? s.fillFallback : s.strokeFallback;
            brush.type = fallback.on ? kLBrushInfoSolid : kLBrushInfoNone;
            if (fallback.on) brush.colour = LSVGPaintColour(fallback.colour, fade);
            s.stops.Clear();
            s.gradientTransform = LMatrix<float>();
            return;
        }
        space.m00 = w;
        space.m11 = h;
        space.m30 = s.objectBox[0];
        space.m31 = s.objectBox[1];
    }
    LSVGGradientShape shape;
    shape.set = true;
    shape.kind = s.gradientKind;
    shape.x1 = s.x1.value, shape.y1 = s.y1.value, shape.x2 = s.x2.value, shape.y2 = s.y2.value;
    shape.cx = s.cx.value, shape.cy = s.cy.value, shape.r = s.r.value, shape.fx = s.fx.value, shape.fy = s.fy.value;
    shape.transform = s.gradientTransform;
    GradientGeometry(shape, LMatrixMultiply(s.gradientTransform, space), brush);
    // A text lays a gradient in bounding-box units over its whole box once it is laid out.
    if (s.units != 0) s.boxGradients[which == LVectorImageBrushTypeFill ? 0 : 1] = shape;
    uint32_t n = 0;
    float previous = 0;
    for (const LSVGStopSpecificAttributes* stop = s.stops.head; stop && n < kLBrushInfoMaxStops;
         stop = stop->next, ++n) {
        // Offsets lie between 0 and 1, none below the one before it.
        previous = std::fmin(1.0f, std::fmax(previous, stop->offset));
        brush.stopOffsets[n] = previous;
        brush.stopColours[n].red = stop->colour.red;
        brush.stopColours[n].green = stop->colour.green;
        brush.stopColours[n].blue = stop->colour.blue;
        const float a = stop->opacity * float(stop->colour.alpha) * fade + 0.5f;
        brush.stopColours[n].alpha = uint8_t(a <= 0 ? 0 : (a >= 255 ? 255 : int(a)));
    }
    brush.stopCount = n;
    // SVG counts radial offsets from the centre; brushes count them from the rim.
    if (s.gradientKind == 3) LBrushInfoFlipRadialStops(brush);
    s.stops.Clear();
    s.gradientTransform = LMatrix<float>();
}

void LSVGReaderCore::CopyGeneralAttributes(LVectorImageShape* shape) const
{
    if (!shape) return;
    const LSVGAttribute& s = *stack.Top();
    shape->transform = s.transform;
    shape->SetId(s.id.GetBuffer());
    LSizedArray<float> dashes(s.dashArray.size, s.dashArray.size);
    for (uint64_t i = 0; i < s.dashArray.size; ++i) dashes[i] = s.dashArray[i];
    shape->stroke.SetDashArray(dashes);
    // A stroke of width 0 draws nothing (the surfaces would draw a hairline).
    LBrushInfo none;
    shape->stroke.SetBrushInfo(s.strokeWidth.value > 0 ? s.strokeBrush : none);
    shape->stroke.lineJoin = uint32_t(s.lineJoin);
    shape->stroke.miterLimit = s.miterLimit;
    shape->stroke.lineCap = uint32_t(s.lineCap);
    shape->stroke.dashStyle = uint32_t(s.dashStyle);
    shape->stroke.dashOffset = s.dashOffset;
    shape->stroke.width = s.strokeWidth.value;
    shape->stroke.widthIsPercentage = false;
    shape->stroke.opacity = float(LSVGPaintColour(s.strokeColour, s.strokeOpacity).alpha) / 255;
    if (shape->type == LVectorImageElementTypeLine || shape->type == LVectorImageElementTypePolyline) return;
    shape->fill.SetBrushInfo(s.fillBrush);
    shape->fill.spreadMethod = LVectorImageGradientSpreadMethodType(s.spreadMethod);
    shape->fill.fillRule = uint32_t(s.fillRule);
    shape->fill.opacity = float(LSVGPaintColour(s.fillColour, s.fillOpacity).alpha) / 255;
}

void LSVGReaderCore::AppendElement(LVectorImageElement* element)
{
    // The sets above the innermost open group that fade what they hold, outermost first.
    std::vector<LSVGAttribute*> opening;
    for (LSVGAttribute* s = stack.Top(); s && !s->groupOpen; s = s->link)
        if (s->opacity * s->useOpacity < 1) opening.push_back(s);
    if (!opening.empty()) {
        element->groupOpacities.SetArrayCapacity(opening.size());
        element->groupOpacities.size = opening.size();
        for (size_t i = 0; i < opening.size(); ++i) {
            LSVGAttribute* s = opening[opening.size() - 1 - i];
            element->groupOpacities[i] = s->opacity * s->useOpacity;
            s->groupOpen = true;
        }
    }
    if (!cuts.empty()) {
        const LSVGAttribute& s = State();
        LMatrix<float> toElement;
        const bool invertible = LSVGInvert(element->transform, toElement);
        LMatrix<float> onto;
        onto.m00 = s.objectBox[2], onto.m11 = s.objectBox[3];
        onto.m30 = s.objectBox[0], onto.m31 = s.objectBox[1];
        // A path of a cut in the element's coordinates.
        const auto mapped = [&](const Cut& cut, const LGraphicsPath& path, LGraphicsPath& out) {
            out = path;
            if (cut.boxUnits) {
                out.Transform(onto);
            } else if (cut.elementSpace) {
            } else if (invertible) {
                out.Transform(toElement);
            } else {
                out = LGraphicsPath();
                out.AddRectangle(0, 0, 0, 0);  // nothing shows through a flat transform
            }
        };
        // The element's one clip path (all that a writer of one path keeps): the innermost clip
        // path's shapes together, else the innermost viewport.
        size_t main = cuts.size() - 1;
        for (size_t i = cuts.size(); i-- > 0;)
            if (!cuts[i].viewport) {
                main = i;
                break;
            }
        const Cut& kept = cuts[main];
        LGraphicsPath shape;
        bool evenOdd = false;
        for (const ClipPart& part : kept.shapes) {
            mapped(kept, part.path, shape);
            element->clipPath.AddPath(shape, false);
            evenOdd = evenOdd || part.path.fillMode == 0;
        }
        element->clipPath.SetFillMode(evenOdd ? 0 : 1);
        // Where that path is not the whole clip, every cut comes apart.
        if (cuts.size() > 1 || kept.shapes.size() > 1 || !kept.shapes[0].within.empty()) {
            LVectorImageClipShape** tail = &element->clipShapes.head;
            for (const Cut& cut : cuts)
                for (size_t i = 0; i < cut.shapes.size(); ++i) {
                    LVectorImageClipShape* part = *tail = new LVectorImageClipShape;
                    mapped(cut, cut.shapes[i].path, part->path);
                    part->startsCut = i == 0;
                    LVectorImageClipShape** inner = &part->within.head;
                    for (const LGraphicsPath& path : cut.shapes[i].within) {
                        *inner = new LVectorImageClipShape;
                        mapped(cut, path, (*inner)->path);
                        inner = &(*inner)->next;
                    }
                    tail = &part->next;
                }
        }
    }
    image->Append(element);
}

// --- The reader ---

template <class S>
LSVGReader<S>::LSVGReader(S& stream_, int resolution) : stream(stream_), core(new LSVGReaderCore(resolution))
{
}

template <class S> LSVGReader<S>::~LSVGReader()
{
    delete core;
}

template <class S> LProcessResult LSVGReader<S>::Open(LProcessInterface& job)
{
    uint64_t size = 0;
    if (!stream.GetSize(size)) return LProcessResultFailure;
    const uint64_t at = stream.Tell();
    const uint64_t length = size > at ? size - at : 0;
    if (length > kMaxDocumentBytes) return LProcessResultFailure;
    char* text = static_cast<char*>(malloc(size_t(length) + 1));
    if (!text) return LProcessResultFailure;
    LMemoryAdviseHugePages(text, length + 1);
    const uint64_t got = length ? stream.Read(text, length) : 0;
    if (got != length) { // a read error or a file that shrank
        free(text);
        return LProcessResultFailure;
    }
    text[got] = 0;
    const LProcessResult result = core->Parse(job, text, got);
    free(text);
    return result;
}

template <class S> LProcessResult LSVGReader<S>::Read(LProcessInterface& job, LVectorImage* image)
{
    return core->Read(job, image);
}

template <class S> const LSVGDocumentInfo& LSVGReader<S>::GetSVGInfo()
{
    return core->GetSVGInfo();
}

template <class S> void LSVGReader<S>::SetImageFolder(const char* folder)
{
    core->imageFolder.clear();
    if (!folder || !*folder) return;
    char resolved[PATH_MAX];
    if (realpath(folder, resolved)) core->imageFolder = resolved;
    if (core->imageFolder == "/") core->imageFolder.clear();
}

template <class S> void LSVGReader<S>::SetLimits(const LSVGReaderLimits& limits)
{
    core->limits = limits;
}

template class LSVGReader<LInputStreamFile>;
template class LSVGReader<LInputStreamBuffer>;

// --- Loaders ---

namespace {

template <class S>
LProcessResult LVectorImageLoadSVGStream(LProcessInterface& job, S& stream, LVectorImage& image, int resolution,
                                         const char* folder, bool wholeMarkup = false)
{
    LSVGReader<S> reader(stream, resolution);
    if (folder) reader.SetImageFolder(folder);
    if (wholeMarkup) {
        LSVGReaderLimits limits;
        limits.wholeMarkup = true;
        reader.SetLimits(limits);
    }
    LProcessInterfaceSubProcess parse(job, 0, 0.2);
    LProcessResult result = reader.Open(parse);
    if (result == LProcessResultSuccess) {
        LProcessInterfaceSubProcess build(job, 0.2, 0.8);
        result = reader.Read(build, &image);
    }
    if (result == LProcessResultSuccess) image.bitDepth = 32;
    return result;
}

} // namespace

LProcessResult LVectorImageLoadSVG(LProcessInterface& job, LInputStreamFile& stream, LVectorImage& image,
                                   int resolution)
{
    return LVectorImageLoadSVGStream(job, stream, image, resolution, nullptr);
}

LProcessResult LVectorImageLoadSVG(LProcessInterface& job, LInputStreamBuffer& stream, LVectorImage& image,
                                   int resolution)
{
    return LVectorImageLoadSVGStream(job, stream, image, resolution, nullptr);
}

LProcessResult LVectorImageLoadWrittenSVG(LProcessInterface& job, LInputStreamBuffer& stream, LVectorImage& image,
                                          int resolution)
{
    return LVectorImageLoadSVGStream(job, stream, image, resolution, nullptr, true);
}

LProcessResult LVectorImageLoadSVG(LProcessInterface& job, const char* path, LVectorImage& image, int resolution)
{
    if (!path || !*path) return LProcessResultFailure;
    // Non-blocking, so that a FIFO cannot hang the open; only regular files are read.
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return LProcessResultFailure;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return LProcessResultFailure;
    }
    (void)flocktimed(fd, LOCK_SH, 3000); // reading goes on without the lock
    const std::string file(path);
    const size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : file.substr(0, slash));
    LProcessResult result;
    {
        LInputStreamFile stream(fd);
        LProcessInterfaceSubProcess whole(job, 0, 1);
        result = LVectorImageLoadSVGStream(whole, stream, image, resolution, folder.c_str());
    }
    close(fd);
    return result;
}

LProcessResult LVectorImageFileLoad(LProcessInterface& job, const char* path, LVectorImage& image)
{
    LImageCodec codec;
    if (!path || !codec.InitFromFilePath(path) || codec.id != 27) return LProcessResultFailure;
    return LVectorImageLoadSVG(job, path, image, 96);
}
