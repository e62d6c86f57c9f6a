// JSON values and the lenient reader.
#include "llib/gen/json.h"

#include <locale.h>

#include <cstdlib>
#include <cstring>

#include "llib/gen/stringshort.h"
#include "llib/gen/stringtools.h"

// --- Values ---

template <class C>
LJSONValueTemplate<C>::LJSONValueTemplate(LJSONValueTemplate&& other) noexcept
{
    scalar.integer = 0;
    MoveFrom(other);
}

template <class C>
LJSONValueTemplate<C>& LJSONValueTemplate<C>::operator=(LJSONValueTemplate&& other) noexcept
{
    if (this != &other) MoveFrom(other);
    return *this;
}

// Takes over the contents and leaves the source empty but reusable. The old children are released
// first, so the source must not be this value or lie inside it. A named member's name and next
// link are not touched, so it keeps its place in its list.
template <class C>
void LJSONValueTemplate<C>::MoveFrom(LJSONValueTemplate& source)
{
    members.Clear();
    items.SetArrayCapacityNoCopy(0);
    type = source.type;
    numberKind = source.numberKind;
    scalar = source.scalar;
    text = static_cast<LStringLongTemplate<C>&&>(source.text);
    members.head = source.members.head;
    // The list now hangs on this value; leaving the source's head set would give the members two
    // owners.
    source.members.head = nullptr;
    items = static_cast<LVector<LJSONValueTemplate>&&>(source.items);
    source.type = kTypeEmpty;
    source.numberKind = 0;
    source.scalar.integer = 0;
    source.text.Clear();
}

template <class C>
void LJSONValueTemplate<C>::Assign(LJSONValueTemplate& source)
{
    if (this != &source) MoveFrom(source);
}

// Moves the contents out of child, leaving the caller's value empty. The returned pointer holds
// only until a later call has to grow the array.
template <class C>
LJSONValueTemplate<C>* LJSONValueTemplate<C>::AddChild(LJSONValueTemplate& child)
{
    // Capacity goes 4, 8, 16 and so on, so a long array is not reallocated for each item.
    if (items.size == items.capacity) items.SetArrayCapacity(items.capacity < 4 ? 4 : items.capacity * 2);
    LJSONValueTemplate* slot = &items.data[items.size++];
    slot->MoveFrom(child);
    return slot;
}

// Removes one unnamed item and hands it to the caller, who must delete it. Named members are not
// reachable by index, so a value with members alone gives null.
template <class C>
LJSONValueTemplate<C>* LJSONValueTemplate<C>::DetachChild(int index)
{
    if (index < 0 || uint64_t(index) >= items.size) return nullptr;
    LJSONValueTemplate* detached = new LJSONValueTemplate;
    detached->MoveFrom(items.data[index]);
    // Shifts the later items down to keep their order; the moves leave the last slot empty before
    // the size drops.
    for (uint64_t i = uint64_t(index); i + 1 < items.size; ++i) items.data[i].MoveFrom(items.data[i + 1]);
    --items.size;
    return detached;
}

// Searches the list from its head. A missing or null name gives the shared empty value instead of
// a null pointer, so lookups can be chained without a test at each step.
template <class C>
const LJSONValueTemplate<C>& LJSONValueTemplate<C>::GetMember(const C* name) const
{
    if (name)
        for (const LJSONValueNamedTemplate<C>* m = members.head; m; m = m->next)
            if (strcmp(m->name, name) == 0) return *m;
    return LJSONErrorTemplate<C>::GetErrorInstance();
}

template <class C>
const LJSONValueTemplate<C>& LJSONValueTemplate<C>::GetItem(uint64_t index) const
{
    if (index < items.size) return items.data[index];
    return LJSONErrorTemplate<C>::GetErrorInstance();
}

template <class C>
double LJSONValueTemplate<C>::GetDouble() const
{
    if (type != kTypeNumber) return 0.0;
    // numberKind tells which field of scalar holds the number.
    return numberKind == kNumberInteger ? double(scalar.integer) : scalar.floating;
}

template <class C>
int64_t LJSONValueTemplate<C>::GetInteger() const
{
    if (type != kTypeNumber) return 0;
    if (numberKind == kNumberInteger) return scalar.integer;
    const double d = scalar.floating;
    // Only NaN differs from itself. It has to be caught here because both range tests below are
    // false for it.
    if (!(d == d)) return 0;
    // The constant is 2^63, one more than the largest int64_t, hence >=. Converting a double
    // outside the range is undefined, so the clamps must come before the cast, which then cuts
    // toward zero: -2.7 gives -2.
    if (d >= 9.2233720368547758e18) return INT64_MAX;
    if (d <= -9.2233720368547758e18) return INT64_MIN;
    return int64_t(d);
}

template <class C>
const LJSONValueTemplate<C>& LJSONErrorTemplate<C>::GetErrorInstance()
{
    // One instance, built on the first call and shared by all failed lookups; it is handed out as
    // const so that callers can't fill it.
    static LJSONErrorTemplate* instance = [] {
        static LJSONErrorTemplate value;
        value.type = LJSONValueTemplate<C>::kTypeEmpty;
        return &value;
    }();
    return *instance;
}

// --- Reader helpers ---

static bool LJSONIsDelimiter(char c)
{
    // The terminating 0 is not included, so loops using this must test for it themselves. A colon
    // isn't included either and stays part of an unquoted token.
    return c == ',' || c == ']' || c == '}' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

static void LJSONSkipBlanks(const char*& p)
{
    while (*p >= 1 && *p <= 32) ++p;
}

static void LJSONSkipComma(const char*& p)
{
    // The comma is optional, so "[1 2]" reads as two items.
    if (*p == ',') ++p;
}

static int LJSONHexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Four hexadecimal digits at p, or -1.
static long LJSONHex4(const char* p)
{
    // "00e9" gives 233. The terminator is no hex digit, so a short text returns -1 before anything
    // past its end is read.
    long code = 0;
    for (int i = 0; i < 4; ++i) {
        const int d = LJSONHexDigit(p[i]);
        if (d < 0) return -1;
        code = code * 16 + d;
    }
    return code;
}

// Expects a code point that is neither 0 nor a surrogate; UnescapeString replaces those first. The
// ranges pick the shortest encoding: 0xE9 becomes C3 A9, and 0x20AC becomes E2 82 AC.
static void LJSONAppendUTF8(LStringLongTemplate<char>& out, unsigned long code)
{
    char b[4];
    uint64_t n;
    if (code < 0x80) {
        b[0] = char(code);
        n = 1;
    } else if (code < 0x800) {
        b[0] = char(0xC0 | (code >> 6));
        b[1] = char(0x80 | (code & 0x3F));
        n = 2;
    } else if (code < 0x10000) {
        b[0] = char(0xE0 | (code >> 12));
        b[1] = char(0x80 | ((code >> 6) & 0x3F));
        b[2] = char(0x80 | (code & 0x3F));
        n = 3;
    } else {
        b[0] = char(0xF0 | (code >> 18));
        b[1] = char(0x80 | ((code >> 12) & 0x3F));
        b[2] = char(0x80 | ((code >> 6) & 0x3F));
        b[3] = char(0x80 | (code & 0x3F));
        n = 4;
    }
    out.Append(b, n);
}

// Numbers are read in the C locale whatever the process locale is.
static double LJSONStrtod(const char* text, const char** end)
{
    // Created once and kept. Under a locale with a decimal comma, plain strtod would stop after
    // the 1 of "1.5"; it is used only if the C locale can't be created.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    char* e = nullptr;
    const double d = cLocale ? strtod_l(text, &e, cLocale) : strtod(text, &e);
    *end = e;
    return d;
}

// --- Reader ---

template <class C>
void LJSONValueReaderTemplate<C>::SetErrorText(const char* text)
{
    strncpy(error, text, kErrorSize - 1);
    // strncpy writes no terminator when the text fills the space.
    error[kErrorSize - 1] = 0;
}

// From the opening quote at the position to the closing one, quotes included. A backslash
// always takes the next character with it, so "a\\" ends at its last quote.
template <class C>
bool LJSONValueReaderTemplate<C>::ReadRawString(LStringLongTemplate<C>& raw)
{
    const C* start = position;
    const C* p = position + 1;
    while (*p && *p != '"') {
        // Testing p[1] keeps a backslash at the very end from stepping over the terminator.
        if (*p == '\\' && p[1]) ++p;
        ++p;
    }
    if (*p != '"') {
        SetErrorText("String isn't delimited by double quote.");
        // Moves to the end of the text, so that the reported location is where the closing quote
        // was missed.
        position = p;
        return false;
    }
    ++p;
    // The quotes are kept because ParseValue recognises a string by its first character.
    raw.AssignSubStringInternal(start, uint64_t(p - start), 0, uint64_t(p - start));
    position = p;
    return true;
}

// Copies the characters up to a delimiter or the end of the text. The position moves only on
// success, so an error is reported at the start of the token.
template <class C>
bool LJSONValueReaderTemplate<C>::ReadToken(LStringLongTemplate<C>& token)
{
    const C* p = position;
    while (*p && !LJSONIsDelimiter(*p)) ++p;
    const uint64_t n = uint64_t(p - position);
    if (n == 0) return false;
    if (n > 259) {
        SetErrorText("Value is longer than 259 characters.");
        return false;
    }
    token.AssignSubStringInternal(position, n, 0, n);
    position = p;
    return true;
}

// Builds the result in a separate string and moves it over text at the end, so text is unchanged
// on failure and s stays valid throughout. The surrounding quotes pass through as ordinary
// characters.
template <class C>
bool LJSONValueReaderTemplate<C>::UnescapeString(LStringLongTemplate<C>& text)
{
    const C* s = text.GetBuffer();
    LStringLongTemplate<C> out;
    out.GrowToSize(text.length + 1);
    out.buffer[0] = 0;
    for (uint64_t i = 0; i < text.length; ++i) {
        const C c = s[i];
        if (c != '\\') {
            out.Append(c);
            continue;
        }
        if (i + 1 >= text.length) break;  // a lone backslash at the end is dropped
        const C e = s[++i];
        switch (e) {
        case '"':
        case '/':
        case '\\': out.Append(e); break;
        case 'b': out.Append(C('\b')); break;
        case 'f': out.Append(C('\f')); break;
        case 'n': out.Append(C('\n')); break;
        case 'r': out.Append(C('\r')); break;
        case 't': out.Append(C('\t')); break;
        case 'u': {
            const long code = LJSONHex4(s + i + 1);  // stops at the terminator
            if (code < 0) {
                SetErrorText("Character isn't in range [0; F]");
                return false;
            }
            // Leaves i on the last digit; the loop's own increment steps past it.
            i += 4;
            unsigned long point = (unsigned long)code;
            if (point >= 0xD800 && point <= 0xDBFF) {
                // A high surrogate followed by an escaped low one is one character.
                long low = -1;
                // The tests run left to right and stop at the terminator, so a text ending right
                // after the first escape is not overrun.
                if (s[i + 1] == '\\' && s[i + 2] == 'u') low = LJSONHex4(s + i + 3);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    point = 0x10000 + ((point - 0xD800) << 10) + (unsigned long)(low - 0xDC00);
                    i += 6;
                } else {
                    // Only the lone high surrogate is replaced; whatever follows it is read on its
                    // own.
                    point = 0xFFFD;
                }
            } else if (point >= 0xDC00 && point <= 0xDFFF) {
                point = 0xFFFD;
            } else if (point == 0) {
                point = 0xFFFD;  // our texts end at their first 0
            }
            LJSONAppendUTF8(out, point);
            break;
        }
        default: break;  // an unknown escape is dropped with its backslash
        }
    }
    text = static_cast<LStringLongTemplate<C>&&>(out);
    return true;
}

// Picks the type from the text itself: quoted string, true or false, null, plain digits, then
// anything strtod can read. Strings must arrive unescaped and still in their quotes.
template <class C>
bool LJSONValueReaderTemplate<C>::ParseValue(const C* text, LJSONValueTemplate<C>& value)
{
    if (!text) text = "";
    if (text[0] == '"') {
        const uint64_t n = strlen(text);
        if (n > 1 && text[n - 1] != '"') {
            SetErrorText("Text isn't bound by double quotes.");
            return false;
        }
        value.type = LJSONValueTemplate<C>::kTypeString;
        // Drops the two outer quotes: for "ab" in quotes, n is 4 and two characters are taken from
        // index 1.
        if (n > 1)
            value.text.AssignSubStringInternal(text, n, 1, n - 2);
        else
            value.text.Clear();
        return true;
    }
    // Only the beginning is compared, so longer words starting this way are accepted too.
    if (strncmp(text, "true", 4) == 0 || strncmp(text, "false", 5) == 0) {
        value.type = LJSONValueTemplate<C>::kTypeBoolean;
        value.scalar.integer = 0;
        value.scalar.boolean = text[0] == 't';
        return true;
    }
    if (strncmp(text, "null", 4) == 0) {
        value.type = LJSONValueTemplate<C>::kTypeNull;
        return true;
    }
    // Only unsigned digits count as an integer. "-5" and "1e3" take the floating path below, and
    // GetInteger converts them when asked.
    bool digits = text[0] != 0;
    for (const C* p = text; *p; ++p)
        if (*p < '0' || *p > '9') digits = false;
    if (digits) {
        value.type = LJSONValueTemplate<C>::kTypeNumber;
        value.numberKind = LJSONValueTemplate<C>::kNumberInteger;
        value.scalar.integer = ttoi64template(text);
        return true;
    }
    // Leading blanks are skipped and trailing characters ignored, as scanf's "%lf" does.
    const C* start = text;
    while (*start == ' ' || (*start >= '\t' && *start <= '\r')) ++start;
    const C* end = start;
    const double d = LJSONStrtod(start, &end);
    if (end == start) {
        SetErrorText("Failed to parse value.");
        return false;
    }
    value.type = LJSONValueTemplate<C>::kTypeNumber;
    value.numberKind = LJSONValueTemplate<C>::kNumberFloat;
    // strtod also accepts "nan" and "inf", which is why GetInteger has to deal with values that
    // have no integer form.
    value.scalar.floating = d;
    return true;
}

template <class C>
bool LJSONValueReaderTemplate<C>::ParseValue(const C* text, LJSONValueNamedTemplate<C>& value)
{
    return ParseValue(text, static_cast<LJSONValueTemplate<C>&>(value));
}

// The member called name, created at the end of the members when missing; a new item when the
// name is empty.
template <class C>
LJSONValueTemplate<C>* LJSONValueReaderTemplate<C>::MemberFor(LJSONValueTemplate<C>& value, const C* name)
{
    if (!name[0]) {
        LJSONValueTemplate<C> fresh;
        return value.AddChild(fresh);
    }
    LJSONValueNamedTemplate<C>* last = nullptr;
    for (LJSONValueNamedTemplate<C>* m = value.members.head; m; m = m->next) {
        // A repeated name gets the same member back, so for {"a":1,"a":2} the later value 2
        // replaces the first.
        if (strcmp(m->name, name) == 0) return m;
        last = m;
    }
    LJSONValueNamedTemplate<C>* member = new LJSONValueNamedTemplate<C>;
    strcpy(member->name, name);  // the caller checked its length
    if (last)
        last->next = member;
    else
        value.members.head = member;
    return member;
}

// Counts nesting around ReadLevel, which calls back here for each bracket, so the limit bounds the
// stack that hostile or broken input can use. The count goes up after the test and down after any
// result, keeping the two in step.
template <class C>
LProcessResult LJSONValueReaderTemplate<C>::ReadRecursive(LProcessInterface& job, LJSONValueTemplate<C>& value,
                                                          bool inArray)
{
    if (depth > kMaxDepth) {
        SetErrorText("Values are nested deeper than 256 levels.");
        return LProcessResultFailure;
    }
    ++depth;
    const LProcessResult result = ReadLevel(job, value, inArray);
    --depth;
    return result;
}

template <class C>
LProcessResult LJSONValueReaderTemplate<C>::ReadRecursive(LProcessInterface& job, LJSONValueNamedTemplate<C>& value,
                                                          bool inArray)
{
    return ReadRecursive(job, static_cast<LJSONValueTemplate<C>&>(value), inArray);
}

// Fills value with the children of one level and returns after its closing bracket. A name waits
// in pendingName until its value comes. For {"a":[1,2]} the root gets an object item, that level
// reads the name a, and the bracket makes the member a, whose own level adds 1 and 2.
template <class C>
LProcessResult LJSONValueReaderTemplate<C>::ReadLevel(LProcessInterface& job, LJSONValueTemplate<C>& value,
                                                      bool inArray)
{
    if (!*position) return LProcessResultSuccess;
    C pendingName[LJSONValueNamedTemplate<C>::kNameSize];
    pendingName[0] = 0;
    bool haveName = false;
    LStringLongTemplate<C> piece;
    for (;;) {
        // Checked before each element, so long input can be stopped; the result passes up through
        // all levels unchanged.
        if (job.IsToStop()) return LProcessResultStopped;
        LJSONSkipBlanks(position);
        const C c = *position;
        if (!c) return LProcessResultSuccess;  // only blanks were left
        // Either bracket closes the level, whichever opened it. The comma after it is taken here
        // too, so the outer level continues at its next child.
        if (c == ']' || c == '}') {
            ++position;
            LJSONSkipBlanks(position);
            LJSONSkipComma(position);
            return LProcessResultSuccess;
        }
        // A scalar after a name becomes that member's value. Brackets are left to the branch
        // below, which uses the pending name itself.
        if (haveName && c != '[' && c != '{') {
            LJSONValueTemplate<C>* target = MemberFor(value, pendingName);
            pendingName[0] = 0;
            if (c == '"') {
                // The order matters: the closing quote must be found while inner quotes are still
                // escaped, and the outer quotes may be stripped only after unescaping.
                if (!ReadRawString(piece) || !UnescapeString(piece) || !ParseValue(piece.GetBuffer(), *target))
                    return LProcessResultFailure;
                while (*position && !LJSONIsDelimiter(*position)) ++position;
            } else {
                if (!ReadToken(piece) || !ParseValue(piece.GetBuffer(), *target)) return LProcessResultFailure;
            }
            LJSONSkipComma(position);
            haveName = false;
        } else if (c == '"') {
            if (!ReadRawString(piece)) return LProcessResultFailure;
            LJSONSkipBlanks(position);
            // Outside an array a string here is a name. Inside one it is an item, unless a colon
            // follows.
            if (!inArray || *position == ':') {
                if (!UnescapeString(piece)) return LProcessResultFailure;
                const C* s = piece.GetBuffer();
                uint64_t n = piece.length;
                if (n >= 2 && s[0] == '"' && s[n - 1] == '"') {
                    ++s;
                    n -= 2;
                } else {
                    SetErrorText("Text isn't bound by double quotes.");
                }
                // Leaves room for the terminator, both in pendingName and in the member's name
                // that MemberFor fills with strcpy.
                if (n >= LJSONValueNamedTemplate<C>::kNameSize) {
                    SetErrorText("Member name is longer than 259 characters.");
                    return LProcessResultFailure;
                }
                memcpy(pendingName, s, n);
                pendingName[n] = 0;
                if (*position) ++position;  // the colon, whatever it is
                haveName = true;
            } else {
                LJSONValueTemplate<C> item;
                if (!UnescapeString(piece) || !ParseValue(piece.GetBuffer(), item)) return LProcessResultFailure;
                // Moves the parsed contents into the array, so the local item is empty when it is
                // destroyed.
                value.AddChild(item);
                LJSONSkipComma(position);
            }
        } else if (c == '[' || c == '{') {
            ++position;
            LJSONValueTemplate<C>* target;
            if (haveName) {
                target = MemberFor(value, pendingName);
                pendingName[0] = 0;
            } else {
                LJSONValueTemplate<C> fresh;
                target = value.AddChild(fresh);
            }
            // The bracket alone sets the type; the nested level only adds children.
            target->type = c == '[' ? LJSONValueTemplate<C>::kTypeArray : LJSONValueTemplate<C>::kTypeObject;
            haveName = false;
            // The target stays valid: only its own children change while it is read.
            const LProcessResult inner = ReadRecursive(job, *target, c == '[');
            if (inner != LProcessResultSuccess) return inner;
        } else {
            LJSONValueTemplate<C> item;
            if (!ReadToken(piece) || !ParseValue(piece.GetBuffer(), item)) return LProcessResultFailure;
            value.AddChild(item);
            LJSONSkipComma(position);
        }
        // The end of the text closes every open level, so "[1" reads as an array with one item.
        if (!*position) return LProcessResultSuccess;
    }
}

// Reads the whole text under a temporary root, then replaces that root by its single child. On
// failure the message goes to the job with a location; a stopped read returns at once without one
// and may leave root partly filled.
template <class C>
LProcessResult LJSONValueReaderTemplate<C>::Read(LProcessInterface& job, LJSONValueNamedTemplate<C>& root,
                                                 const C* text)
{
    if (!text) text = "";
    position = text;
    depth = 0;
    error[0] = 0;
    LProcessResult result = ReadRecursive(job, root, false);
    if (result == LProcessResultStopped) return result;
    if (result == LProcessResultSuccess) {
        const uint64_t children = root.members.GetCount() + root.items.size;
        if (children == 1) {
            // The child has to be detached first, because Assign releases the root's own items
            // before taking over the new contents.
            LJSONValueTemplate<C>* only = root.DetachChild(0);
            if (!only) return LProcessResultFailure;  // the one child is a named member
            root.Assign(*only);
            delete only;
            root.name[0] = 0;
            return LProcessResultSuccess;
        }
        SetErrorText("Must be exactly one root value.");
    }
    int line = 1;
    int column = 0;
    for (const C* p = text; p < position && *p; ++p) {
        if (*p == '\r') {
            if (p + 1 < position && p[1] == '\n') ++p;
            ++line;
            column = 0;
        } else if (*p == '\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
    }
    char message[520];
    {
        // The limit leaves one byte of message for the terminator, and the block ends the writer
        // before the message is used.
        LFixedLengthStringWriterTemplate<char> writer(message, sizeof message - 1);
        sprintf(writer, "Error near(%d:%d): %s", line, column, error);
    }
    job.SetError(message);
    return LProcessResultFailure;
}

// The template bodies are in this source file, so other sources can link only against the
// instances made here. The reader's helpers take const char*, so another character type would need
// its own.
template class LJSONValueTemplate<char>;
template class LJSONErrorTemplate<char>;
template class LJSONValueReaderTemplate<char>;
