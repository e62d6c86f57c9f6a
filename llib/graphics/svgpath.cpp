/*
 * Turns SVG path data and point lists into numbers and absolute points. A tokenizer walks the text
 * with one cursor, and the path decoder asks it for a command letter and then for that command's
 * arguments. The decoder keeps the current point, the subpath start and the last control point in
 * the element's own coordinates. An emitter reports each point in those coordinates, then passes
 * the command to a sink, mapped through the bake matrix if there is one.
 */
#include "llib/graphics/svgpath.h"

#include <cmath>
#include <cstring>

#include "llib/graphics/svgnumbers.h"

// --- Scanner ---

static bool LSVGIsCommandLetter(char c)
{
    // strchr also matches the terminating zero, so without the first test the end of the text
    // would count as a letter.
    return c && strchr("MmZzLlHhVvCcSsQqTtAaFfPp", c) != nullptr;
}

bool LSVGTokenizer::_GetArg(float& value)
{
    if (AtEnd()) return false;
    while (*text && LSVGIsSeparator(*text)) ++text;
    if (!*text || !LSVGIsNumberCharacter(*text)) return false;
    const char* start = text;
    bool point = false;
    while (*text && LSVGIsNumberCharacter(*text)) {
        const char c = *text;
        // A sign ends the number unless it opens it or follows an exponent mark: "10-5" gives 10
        // and -5, while "1e-5" stays one number.
        if ((c == '+' || c == '-') && text != start && text[-1] != 'e' && text[-1] != 'E') break;
        if (c == '.') {
            // A second point starts the next number: "1.5.5" gives 1.5 and .5.
            if (point) break;
            point = true;
        }
        ++text;
    }
    value = LSVGConvertNumber(start, text);
    while (*text && LSVGIsSeparator(*text)) ++text;
    return true;
}

bool LSVGTokenizer::GetFlag(float& value)
{
    if (AtEnd()) return false;
    while (*text && LSVGIsSeparator(*text)) ++text;
    if (*text == '0' || *text == '1') {
        value = float(*text++ - '0');
        while (*text && LSVGIsSeparator(*text)) ++text;
        return true;
    }
    // Anything else is an error: the path ends before it.
    return false;
}

bool LSVGTokenizer::GetArg(float* values, int count)
{
    if (!values) return false;
    // Values read before a failure have already been overwritten in the array.
    for (int i = 0; i < count; ++i)
        if (!_GetArg(values[i])) return false;
    return true;
}

char LSVGTokenizer::GetCommand(char previous)
{
    if (AtEnd()) return 0;
    while (*text && LSVGIsSeparator(*text)) ++text;
    if (!*text) return 0;
    if (LSVGIsCommandLetter(*text)) {
        const char letter = *text++;
        while (*text && LSVGIsSeparator(*text)) ++text;
        return letter;
    }
    // Numbers without a letter repeat the previous command, except that further pairs after a move
    // are lines: "m 10 10 5 0" moves to (10, 10) and draws to (15, 10).
    if (previous == 'M') return 'L';
    if (previous == 'm') return 'l';
    return previous;
}

// --- Path data ---

namespace {

// Reports points in the element's coordinates and hands the stored form, baked, to the sink.
class LSVGPathEmitter {
public:
    LSVGPathEmitter(const LMatrix<float>* bake_, LSVGPathSink& sink_) : bake(bake_), sink(sink_) {}

    void Add(float x, float y)
    {
        // The sink gets the point before the bake matrix changes x and y. The reader's sinks apply
        // the element's transform to it themselves, so a mapped point would be transformed twice.
        sink.Point(x, y);
        if (bake) LSVGMapPoint(*bake, x, y);
        parameters[count++] = x;
        parameters[count++] = y;
    }
    void AddValue(float v) { parameters[count++] = v; }
    void Emit(int32_t type, LPointTemplate<float> from)
    {
        if (bake) LSVGMapPoint(*bake, from.x, from.y);
        // The sink gets a pointer into a buffer that the next command overwrites, so it must copy
        // what it keeps.
        sink.Command(type, parameters, count, from);
        count = 0;
    }

private:
    const LMatrix<float>* bake;  // not owned
    LSVGPathSink& sink;
    // The longest command is the arc, with five values and an end point: seven floats.
    float parameters[8];
    int count = 0;
};

bool LSVGIsFlagSet(float v)
{
    return std::fabs(v - 1.0f) <= 1.1920929e-7f;
}

}  // namespace

// On entry current is the point that a leading relative command starts from. It moves only once a
// command's arguments are complete, so after a failure it holds the end of the last whole command,
// and the sink keeps what it was given.
bool LSVGDecodePathData(const char* data, LPointTemplate<float>& current, const LMatrix<float>* bake,
                        LSVGPathSink& sink)
{
    LSVGTokenizer tokenizer(data);
    LSVGPathEmitter out(bake, sink);
    LPointTemplate<float> start(0, 0), control(0, 0);
    char previous = 0;
    for (;;) {
        const char* before = tokenizer.Position();
        const char letter = tokenizer.GetCommand(previous);
        // previous is 0 only before the first command, so data that opens with a number fails
        // here, while empty data succeeds.
        if (!letter) return tokenizer.AtEnd();
        // Numbers after a close without a new letter end the data.
        if ((letter == 'Z' || letter == 'z') && tokenizer.Position() == before) return false;
        const bool relative = letter >= 'a' && letter <= 'z';
        const float ox = relative ? current.x : 0.0f;
        const float oy = relative ? current.y : 0.0f;
        const LPointTemplate<float> from = current;
        float a[7];
        switch (letter) {
        case 'M':
        case 'm':
            if (!tokenizer.GetArg(a, 2)) return false;
            current = LPointTemplate<float>(a[0] + ox, a[1] + oy);
            start = current;
            out.Add(current.x, current.y);
            out.Emit(kLSVGPathMove, from);
            break;
        case 'L':
        case 'l':
            if (!tokenizer.GetArg(a, 2)) return false;
            current = LPointTemplate<float>(a[0] + ox, a[1] + oy);
            out.Add(current.x, current.y);
            out.Emit(kLSVGPathLine, from);
            break;
        case 'H':
        case 'h':
            if (!tokenizer.GetArg(a, 1)) return false;
            current.x = a[0] + ox;
            out.Add(current.x, current.y);
            out.Emit(kLSVGPathLine, from);
            break;
        case 'V':
        case 'v':
            if (!tokenizer.GetArg(a, 1)) return false;
            current.y = a[0] + oy;
            out.Add(current.x, current.y);
            out.Emit(kLSVGPathLine, from);
            break;
        case 'C':
        case 'c':
        case 'S':
        case 's': {
            const bool smooth = letter == 'S' || letter == 's';
            // The short form lacks the first control point; reading past its slot gives both forms
            // the same layout.
            float* p = smooth ? a + 2 : a;
            if (!tokenizer.GetArg(p, smooth ? 4 : 6)) return false;
            if (smooth) {
                const bool mirror = previous == 'C' || previous == 'c' || previous == 'S' || previous == 's';
                // The mirrored point is already absolute, so ox and oy are not added to it. With
                // current (10, 0) and control (8, 3) it is (12, -3).
                a[0] = mirror ? 2 * current.x - control.x : current.x;
                a[1] = mirror ? 2 * current.y - control.y : current.y;
            } else {
                a[0] += ox;
                a[1] += oy;
            }
            a[2] += ox, a[3] += oy, a[4] += ox, a[5] += oy;
            out.Add(a[0], a[1]);
            out.Add(a[2], a[3]);
            out.Add(a[4], a[5]);
            out.Emit(kLSVGPathCubic, from);
            control = LPointTemplate<float>(a[2], a[3]);
            current = LPointTemplate<float>(a[4], a[5]);
            break;
        }
        case 'Q':
        case 'q':
        case 'T':
        case 't': {
            const bool smooth = letter == 'T' || letter == 't';
            float* p = smooth ? a + 2 : a;
            if (!tokenizer.GetArg(p, smooth ? 2 : 4)) return false;
            if (smooth) {
                const bool mirror = previous == 'Q' || previous == 'q' || previous == 'T' || previous == 't';
                a[0] = mirror ? 2 * current.x - control.x : current.x;
                a[1] = mirror ? 2 * current.y - control.y : current.y;
            } else {
                a[0] += ox;
                a[1] += oy;
            }
            a[2] += ox, a[3] += oy;
            out.Add(a[0], a[1]);
            out.Add(a[2], a[3]);
            out.Emit(kLSVGPathQuadratic, from);
            // A computed control point is kept too, so that T commands chain: control (5, 5) and
            // end (10, 0) give (15, -5), and after an end at (20, 0) the next is (25, 5).
            control = LPointTemplate<float>(a[0], a[1]);
            current = LPointTemplate<float>(a[2], a[3]);
            break;
        }
        case 'A':
        case 'a':
            // Flags are single characters, so "011" is two flags and a number.
            if (!tokenizer.GetArg(a, 3) || !tokenizer.GetFlag(a[3]) || !tokenizer.GetFlag(a[4]) ||
                !tokenizer.GetArg(a + 5, 2))
                return false;
            out.AddValue(a[0]);
            out.AddValue(a[1]);
            out.AddValue(a[2]);
            out.AddValue(LSVGIsFlagSet(a[3]) ? 1.0f : 0.0f);
            out.AddValue(LSVGIsFlagSet(a[4]) ? 1.0f : 0.0f);
            current = LPointTemplate<float>(a[5] + ox, a[6] + oy);
            out.Add(current.x, current.y);
            out.Emit(kLSVGPathArc, from);
            control = current;
            break;
        case 'Z':
        case 'z':
            // A relative command after the close counts from the subpath's start.
            current = start;
            out.Emit(kLSVGPathClose, from);
            break;
        default:
            return false;  // F, f, P, p: letters without a command
        }
        previous = letter;
    }
}

// --- Point lists ---

bool LSVGDecodePointList(const char* text, const LMatrix<float>* bake, LVector<LPointTemplate<float> >& points,
                         LSVGPathSink* extent)
{
    points.SetSize(0);
    LSVGTokenizer tokenizer(text);
    float xy[2];
    // Success means at least one point, which lets the caller read points[0] unchecked.
    if (!tokenizer.GetArg(xy, 2)) return false;
    do {
        const uint64_t n = points.size;
        if (!points.SetSizeLarge(n + 1)) return false;
        points[n] = LPointTemplate<float>(xy[0], xy[1]);
        if (tokenizer.AtEnd()) break;
        // An incomplete pair drops the whole list: "0,0 10,0 5" leaves no points.
        if (!tokenizer.GetArg(xy, 2)) {
            points.SetSize(0);
            return false;
        }
    } while (true);
    // The extent is told only after the whole list has been read, so a malformed list does not
    // enlarge it.
    for (uint64_t i = 0; i < points.size; ++i) {
        if (extent) extent->Point(points[i].x, points[i].y);
        if (bake) LSVGMapPoint(*bake, points[i].x, points[i].y);
    }
    return true;
}
