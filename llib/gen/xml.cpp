// The XML reader, writer and id map.
#include "llib/gen/xml.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdarg>
#include <cstring>
#include <string>
#include <utility>

#include "llib/gen/file.h"
#include "llib/gen/memory.h"
#include "llib/gen/stream.h"
#include "llib/gen/stringshort.h"
#include "llib/gen/stringtools.h"

// Returns a new[] copy that the caller must release with delete[]. Null stays null, which matters
// because an element without a name is treated as text.
static char* LXMLDuplicate(const char* text)
{
    if (!text) return nullptr;
    const size_t n = strlen(text);
    char* copy = new char[n + 1];
    memcpy(copy, text, n + 1);
    return copy;
}

// size must be at least 1: the limit given to the writer is size - 1, and the subtraction is
// unsigned.
static void LXMLFormatInto(char* destination, uint64_t size, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    {
        LFixedLengthStringWriterTemplate<char> writer(destination, size - 1);
        tplprintf<LFixedLengthStringWriterTemplate<char>, char>(writer, format, arguments);
    }
    va_end(arguments);
}

// --- Loader ---

template <class C>
LXMLLoaderTemplate<C>::LXMLLoaderTemplate(const C* text_, LProcessInterface* job_) : text(text_ ? text_ : ""), job(job_)
{
    error[0] = 0;
    length = strlen(text);
}

// Turns CR, LF, CR LF and LF CR into a single '\n', so the scanners need not know '\r'. "\r\n" is
// one line, but "\n\n" is two because a pair must be of different characters. A zero is not
// consumed: position stays on it, and LXMLDocumentRead uses that to tell an embedded zero from the
// end.
template <class C>
C LXMLLoaderTemplate<C>::GetChar()
{
    const C c = text[position];
    if (!c) return 0;
    ++position;
    if (c == '\r' || c == '\n') {
        const C other = c == '\r' ? '\n' : '\r';
        if (text[position] == other) ++position;
        ++line;
        column = 1;
        return '\n';
    }
    ++column;
    return c;
}

template <class C>
void LXMLLoaderTemplate<C>::SetError(const char* format, ...)
{
    // The first problem is the one kept, since later ones are often its consequences. Its position
    // is where reading stood when it was noticed.
    if (error[0]) return;
    char message[kErrorSize];
    va_list arguments;
    va_start(arguments, format);
    {
        LFixedLengthStringWriterTemplate<char> writer(message, kErrorSize - 1);
        tplprintf<LFixedLengthStringWriterTemplate<char>, char>(writer, format, arguments);
    }
    va_end(arguments);
    LXMLFormatInto(error, kErrorSize, "Ln %d, Col %d: %s", int(line), int(column), message);
}

template class LXMLLoaderTemplate<char>;

// Every 512 characters the job is asked whether to stop.
static bool LXMLPollStop(LXMLLoaderTemplate<char>& loader)
{
    // The count lives in the loader, so it runs on across nested elements instead of starting
    // again in each.
    if (loader.job && ++loader.sinceStopTest >= 512) {
        loader.sinceStopTest = 0;
        if (loader.job->IsToStop()) loader.stopped = true;
    }
    return loader.IsAbandoned();
}

// Consumes the wanted character as well, or stops at the end of the input.
static void LXMLSkipTo(LXMLLoaderTemplate<char>& loader, char wanted)
{
    for (char c = loader.GetChar(); c && c != wanted; c = loader.GetChar()) {
    }
}

// --- Scanners ---

static void LXMLAppendUTF8(char* out, unsigned long code)
{
    if (code < 0x80) {
        out[0] = char(code);
        out[1] = 0;
    } else if (code < 0x800) {
        out[0] = char(0xC0 | (code >> 6));
        out[1] = char(0x80 | (code & 0x3F));
        out[2] = 0;
    } else if (code < 0x10000) {
        out[0] = char(0xE0 | (code >> 12));
        out[1] = char(0x80 | ((code >> 6) & 0x3F));
        out[2] = char(0x80 | (code & 0x3F));
        out[3] = 0;
    } else {
        out[0] = char(0xF0 | (code >> 18));
        out[1] = char(0x80 | ((code >> 12) & 0x3F));
        out[2] = char(0x80 | ((code >> 6) & 0x3F));
        out[3] = char(0x80 | (code & 0x3F));
        out[4] = 0;
    }
}

// Called when the "&" has already been read; reads through the ";" and leaves the decoded text in
// out, which must hold 5 bytes. On an error out is empty, and the characters read so far,
// including the one that broke the entity off, are gone from the input.
template <class C>
void XMLAmpChar(LXMLLoaderTemplate<C>& loader, C* out)
{
    out[0] = 0;
    char entity[24];
    unsigned n = 0;
    for (;;) {
        const C c = loader.GetChar();
        if (c == ';') break;
        // Tested after the ";", so a name of 23 characters still passes and leaves room for its
        // zero in entity.
        if (c == 0 || c == '\t' || c == '\n' || c == '\r' || c == ' ' || n == 23) {
            loader.SetError(
                "Strings starting with an ampersand (&) must end with a semicolon (;). Either replace the '&' "
                "with '&amp;' or add a ';' at the end of the control string.");
            return;
        }
        entity[n++] = char(c);
    }
    entity[n] = 0;
    if (strcmp(entity, "amp") == 0) {
        strcpy(out, "&");
    } else if (strcmp(entity, "gt") == 0) {
        strcpy(out, ">");
    } else if (strcmp(entity, "lt") == 0) {
        strcpy(out, "<");
    } else if (strcmp(entity, "quot") == 0) {
        strcpy(out, "\"");
    } else if (strcmp(entity, "apos") == 0) {
        strcpy(out, "'");
    } else if (entity[0] == '#') {
        // Characters that are not digits are skipped; the value saturates past the last code point.
        unsigned long code = 0;
        // "&#x41;" takes the digits 4 and 1 in base 16, giving 0x41, "A"; "&#65;" reaches the same
        // value in base 10. The hex form is recognised by a lower-case "x".
        const bool hex = entity[1] == 'x';
        for (const char* p = entity + (hex ? 2 : 1); *p; ++p) {
            int digit = -1;
            if (*p >= '0' && *p <= '9')
                digit = *p - '0';
            else if (hex && *p >= 'a' && *p <= 'f')
                digit = *p - 'a' + 10;
            else if (hex && *p >= 'A' && *p <= 'F')
                digit = *p - 'A' + 10;
            if (digit < 0) continue;
            code = code * (hex ? 16 : 10) + unsigned(digit);
            // Saturating at 0x110000 keeps code from overflowing however many digits follow, and
            // still marks it as out of range for the test below.
            if (code > 0x10FFFF) code = 0x110000;
        }
        // A zero character would end the C strings that carry the text, so it decodes to nothing.
        if (code == 0) return;
        // Surrogate halves and values past the last code point have no valid UTF-8 form, so
        // U+FFFD, the replacement character, takes their place.
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
        LXMLAppendUTF8(out, code);
    } else {
        // An unknown entity leaves a single "&"; its name has been consumed.
        strcpy(out, "&");
    }
}

template void XMLAmpChar<char>(LXMLLoaderTemplate<char>&, char*);

static bool LXMLEndsName(char c)
{
    // '\r' is absent because GetChar has already turned line ends into '\n'.
    return c == '\t' || c == '\n' || c == ' ' || c == '/' || c == '=' || c == '>';
}

// Reads one name or value: quotes are dropped and protect the characters that would end it,
// entities are decoded. put receives each character and returns true to end the scan there.
// Returns the character that ended it (0 at the end of the input or when put ended it).
template <class Put>
static char LXMLScanToken(LXMLLoaderTemplate<char>& loader, Put put)
{
    char quote = 0;
    for (;;) {
        const char c = loader.GetChar();
        if (!c) return 0;
        if (quote) {
            // A quote is closed by its own kind, so an apostrophe inside double quotes is ordinary
            // text. Spaces, "/", "=" and ">" are kept as well until then.
            if (c == quote) {
                quote = 0;
                continue;
            }
        } else if (c == '\'' || c == '"') {
            quote = c;
            continue;
        } else if (LXMLEndsName(c)) {
            return c;
        }
        if (c == '&') {
            // Eight bytes are enough: the longest decoded result is four bytes and a zero.
            char decoded[8];
            XMLAmpChar(loader, decoded);
            bool stop = false;
            for (const char* p = decoded; *p; ++p) stop = put(*p);
            if (stop) return c;
        } else if (put(c)) {
            // When put ends the scan, the character just read is returned, so a result of 0 comes
            // from the end of the input alone.
            return c;
        }
    }
}

// name must hold 260 bytes. The character that ended the name has been consumed and is returned,
// since the caller decides by it what comes next. A name that is too long is read to its end but
// stored up to 259 characters, which keeps the reader in step with the input.
char XMLLoadTag(LXMLLoaderTemplate<char>& loader, char* name)
{
    uint64_t n = 0;
    bool cut = false;
    // Comments, DOCTYPE and CDATA end the name as soon as their opening is read.
    const char terminator = LXMLScanToken(loader, [&](char c) {
        if (n < 259)
            name[n++] = c;
        else
            cut = true;
        // "<!--note-->" has to stop right after "!--", as no space need follow; "note-->" is then
        // left for ReadSpecial. The other two openings are 8 characters long, hence the shared
        // test.
        return (n == 3 && memcmp(name, "!--", 3) == 0) ||
               (n == 8 && (memcmp(name, "!DOCTYPE", 8) == 0 || memcmp(name, "![CDATA[", 8) == 0));
    });
    name[n] = 0;
    if (cut) loader.SetError("Name is longer than 259 characters: %s", name);
    return terminator;
}

// Called after the "=". One space before the value is skipped, because a space would otherwise end
// the scan at once with an empty value.
char XMLLoadAttribute(LXMLLoaderTemplate<char>& loader, LStringLongTemplate<char>& value)
{
    if (loader.PeekChar() == ' ') loader.GetChar();
    std::string collected;
    const char terminator = LXMLScanToken(loader, [&](char c) {
        collected += c;
        return false;
    });
    value = collected.c_str();
    return terminator;
}

// --- Elements ---

LXMLElement::LXMLElement(const char* name_, char terminator, LXMLLoaderTemplate<char>& loader, bool keepWhitespace_)
{
    name = LXMLDuplicate(name_ ? name_ : "");
    keepWhitespace = keepWhitespace_;
    if (name[0] == '!')
        ReadSpecial(loader);
    else
        ReadStartTag(terminator, loader);
}

LXMLElement::LXMLElement(const LXMLElement& other)
{
    CopyFrom(other);
}

LXMLElement::LXMLElement(LXMLElement&& other) noexcept
{
    MoveFrom(other);
}

LXMLElement& LXMLElement::operator=(const LXMLElement& other)
{
    if (this != &other) {
        // The copy is complete before anything here is released, so other may be a descendant of
        // this element, which MoveFrom destroys with the old children.
        LXMLElement copy(other);
        MoveFrom(copy);
    }
    return *this;
}

LXMLElement& LXMLElement::operator=(LXMLElement&& other) noexcept
{
    if (this != &other) MoveFrom(other);
    return *this;
}

LXMLElement::~LXMLElement()
{
    delete[] name;
    delete[] data;
}

void LXMLElement::CopyFrom(const LXMLElement& other)
{
    keepWhitespace = other.keepWhitespace;
    attributes = other.attributes;
    LListCopy(children, other.children);
    delete[] name;
    delete[] data;
    name = LXMLDuplicate(other.name);
    data = LXMLDuplicate(other.data);
}

// Takes over other's contents; the sibling link stays with each node.
void LXMLElement::MoveFrom(LXMLElement& other)
{
    keepWhitespace = other.keepWhitespace;
    attributes.tree.Clear();
    std::swap(attributes.tree.root, other.attributes.tree.root);
    children.Clear();
    children.head = other.children.head;
    other.children.head = nullptr;
    delete[] name;
    delete[] data;
    name = other.name;
    data = other.data;
    other.name = nullptr;
    other.data = nullptr;
}

void LXMLElement::SetName(const char* text)
{
    // The old name is freed before text is read, so text must not point into it. Null makes this a
    // nameless node, which the writer treats as text.
    delete[] name;
    name = LXMLDuplicate(text);
}

void LXMLElement::SetData(const char* text)
{
    delete[] data;
    data = LXMLDuplicate(text);
}

// Takes over child, whose old sibling link is discarded. The list is walked to its end on each
// call, so appending many children this way grows slower as they add up; LoadData keeps its own
// tail pointer instead.
LXMLElement* LXMLElement::AppendChild(LXMLElement* child)
{
    child->next = nullptr;
    LXMLElement** link = &children.head;
    while (*link) link = &(*link)->next;
    *link = child;
    return child;
}

LXMLElement* LXMLElement::AppendElement(const char* name_)
{
    LXMLElement* child = new LXMLElement;
    // A null name becomes an empty one, since a null name would make the child a text node.
    child->SetName(name_ ? name_ : "");
    child->keepWhitespace = keepWhitespace;
    return AppendChild(child);
}

LXMLElement* LXMLElement::AppendText(const char* text)
{
    LXMLElement* child = new LXMLElement;
    child->SetData(text ? text : "");
    child->keepWhitespace = keepWhitespace;
    return AppendChild(child);
}

// Looks at direct children, not deeper, and returns the first match; the comparison is
// case-sensitive. Text nodes are passed over because they have no name.
LXMLElement* LXMLElement::GetElement(const char* name_)
{
    if (!name_) return nullptr;
    for (LXMLElement* child = children.head; child; child = child->next)
        if (child->name && strcmp(child->name, name_) == 0) return child;
    return nullptr;
}

const LXMLElement* LXMLElement::GetElement(const char* name_) const
{
    // Casting const away is sound here because the search changes nothing.
    return const_cast<LXMLElement*>(this)->GetElement(name_);
}

// Gives the element's own data, else that of the first child, else an empty string, so the result
// is not null. Text that follows a child element is not found this way.
const char* LXMLElement::GetElementData() const
{
    if (data) return data;
    if (children.head && children.head->data) return children.head->data;
    return "";
}

// Comments, CDATA sections and document types: everything up to the end of the construct
// becomes the one text child.
void LXMLElement::ReadSpecial(LXMLLoaderTemplate<char>& loader)
{
    const bool comment = strcmp(name, "!--") == 0;
    const bool cdata = strcmp(name, "![CDATA[") == 0;
    const bool doctype = strcmp(name, "!DOCTYPE") == 0;
    std::string collected;
    bool inSubset = false;
    for (;;) {
        if (LXMLPollStop(loader)) break;
        const char c = loader.GetChar();
        if (!c) {
            loader.SetError(
                "(EOF) Element <%s> should be terminated with </%s>. Check you have terminated your element "
                "properly.",
                name, name);
            break;
        }
        if (c == '>') {
            const size_t n = collected.size();
            if (comment && n >= 2 && collected.compare(n - 2, 2, "--") == 0) {
                collected.resize(n - 2);
                break;
            }
            if (cdata && n >= 2 && collected.compare(n - 2, 2, "]]") == 0) {
                collected.resize(n - 2);
                break;
            }
            // A document type may hold declarations between "[" and "]" that have their own ">",
            // so the construct ends at a ">" outside the brackets.
            if (doctype && !inSubset) break;
        }
        if (doctype) {
            if (c == '[') inSubset = true;
            if (c == ']') inSubset = false;
        }
        collected += c;
    }
    AppendText(collected.c_str());
}

// Works on the last terminator: "/" marks the element as empty, ">" ends the tag, and anything
// else leads to the next attribute. For "<a b='1'/>" the space leads to b, "=" to its value 1, "/"
// sets empty, the next name is blank with ">", and the element ends without LoadData.
void LXMLElement::ReadStartTag(char terminator, LXMLLoaderTemplate<char>& loader)
{
    bool empty = false;
    for (;;) {
        if (loader.IsAbandoned()) return;
        if (terminator == '/') {
            empty = true;
        } else if (terminator == 0) {
            loader.SetError("Tag <%s> does not have a closing '>'", name);
            return;
        } else if (terminator == '>') {
            // Processing instructions, like empty elements, have no content and no end tag, so
            // nothing more is read for them.
            if (empty || name[0] == '!' || name[0] == '?') return;
            // Nested elements recurse through LoadData and the constructor, so this limit bounds
            // the use of the stack.
            if (loader.depth >= LXMLLoaderTemplate<char>::kMaxDepth) {
                // Fatal, so it replaces an earlier, lesser problem.
                loader.tooDeep = true;
                LXMLFormatInto(loader.error, LXMLLoaderTemplate<char>::kErrorSize,
                               "Ln %d, Col %d: Elements are nested deeper than %d levels.", int(loader.line),
                               int(loader.column), int(LXMLLoaderTemplate<char>::kMaxDepth));
                return;
            }
            ++loader.depth;
            LoadData(loader);
            --loader.depth;
            return;
        }
        char attribute[260];
        terminator = XMLLoadTag(loader, attribute);
        // In "b = 1" the name ends at the space, so the "=" is taken here. Without this, b would
        // be stored with an empty value and "=" would start another name.
        if (terminator == ' ' && loader.PeekChar() == '=') {
            loader.GetChar();
            terminator = '=';
        }
        LStringLongTemplate<char> value;
        if (terminator == '=') terminator = XMLLoadAttribute(loader, value);
        // Runs of spaces and line breaks, and the "/" of an empty tag, produce blank names that
        // are not attributes.
        if (!attribute[0]) continue;
        if (strcasecmp(attribute, "xml:space") == 0) {
            // Text and child elements read after this inherit the flag, which makes LoadData keep
            // their white space untrimmed.
            keepWhitespace = true;
            continue;
        }
        // The "?" that closes a processing instruction is not part of its last value.
        if (terminator == '>' && value.length && value.buffer[value.length - 1] == '?')
            value.buffer[--value.length] = 0;
        attributes.SetString(attribute, value.GetBuffer());
    }
}

// Reads content up to this element's end tag and replaces the children it had. A document is read
// by the same method but has no name, so for it the end of the input is the normal end, not an
// error.
void LXMLElement::LoadData(LXMLLoaderTemplate<char>& loader)
{
    children.Clear();
    LXMLElement* tail = nullptr;
    std::string text;
    text.reserve(32);
    auto append = [&](LXMLElement* child) {
        child->next = nullptr;
        if (tail)
            tail->next = child;
        else
            children.head = child;
        tail = child;
    };
    auto flush = [&] {
        if (text.empty()) return;
        if (!keepWhitespace) {
            // Trimming works in place on the string's own characters, so its length has to be
            // brought back to the new zero. Text that was nothing but formatting disappears here
            // and makes no node.
            LStringTrimFormatting(&text[0]);
            text.resize(strlen(text.c_str()));
        }
        if (!text.empty()) {
            LXMLElement* node = new LXMLElement;
            node->data = LXMLDuplicate(text.c_str());
            node->keepWhitespace = keepWhitespace;
            append(node);
        }
        text.clear();
    };
    for (;;) {
        if (LXMLPollStop(loader)) break;
        const char c = loader.GetChar();
        if (c == '<') {
            char tag[260];
            const char terminator = XMLLoadTag(loader, tag);
            if (tag[0]) {
                // The text before the tag is stored first, which keeps the children in document
                // order.
                flush();
                // The constructor returns once the child's end tag has been consumed, so this loop
                // goes on with what follows the child.
                append(new LXMLElement(tag, terminator, loader, keepWhitespace));
                continue;
            }
            // "</a>" arrives as a blank name ended by "/", and the name is then read separately.
            if (terminator == '/') {
                char end[260];
                const char endTerminator = XMLLoadTag(loader, end);
                if (!name)
                    loader.SetError("Misplaced </%s> which does not match a <%s>.", end, end);
                else if (strcmp(name, end) != 0)
                    loader.SetError(
                        "Element <%s> should be terminated with </%s>, was with %s. Check you have terminated "
                        "your element properly.",
                        name, name, end);
                // Skips whatever stands between the name and the ">" so that it does not become
                // text of the parent.
                if (endTerminator != '>' && endTerminator != 0) LXMLSkipTo(loader, '>');
                break;
            }
            loader.SetError("Misplaced < without name. Use &lt; instead of < if appropriate.");
            break;
        }
        if (!c) {
            if (name)
                loader.SetError(
                    "(EOF) Element <%s> should be terminated with </%s>. Check you have terminated your element "
                    "properly.",
                    name, name);
            break;
        }
        if (c == '&') {
            char decoded[8];
            XMLAmpChar(loader, decoded);
            text += decoded;
            continue;
        }
        text += c;
    }
    // Text after the last child, or up to the point where reading broke off, is still waiting
    // here.
    flush();
}

// --- Writer ---

static void LXMLAppendTabs(LStringLongTemplate<char>& out, int indent)
{
    // A negative indent, the writer's mode without line breaks, adds nothing.
    for (int i = 0; i < indent; ++i) out.Append('\t');
}

// Escapes the double quote, "&", "<" and ">"; with lineBreaks every CR, LF, CR LF or LF CR
// becomes one LF.
static void LXMLAppendEscaped(LStringLongTemplate<char>& out, const char* text, bool lineBreaks)
{
    const char* run = text;
    auto flushRun = [&](const char* end) {
        if (end > run) out.Append(run, uint64_t(end - run));
    };
    const char* p = text;
    for (; *p; ++p) {
        const char* replacement = nullptr;
        switch (*p) {
        case '"': replacement = "&quot;"; break;
        case '&': replacement = "&amp;"; break;
        case '<': replacement = "&lt;"; break;
        case '>': replacement = "&gt;"; break;
        case '\r':
        case '\n':
            if (!lineBreaks) continue;
            flushRun(p);
            out.Append('\n');
            // Skips the second half of CR LF or LF CR. Two equal characters are two line breaks,
            // so both are written.
            if ((p[1] == '\r' || p[1] == '\n') && p[1] != p[0]) ++p;
            run = p + 1;
            continue;
        default: continue;
        }
        flushRun(p);
        out.Append(replacement);
        run = p + 1;
    }
    flushRun(p);
}

static bool LXMLIsBlank(const char* text)
{
    // An empty text counts as blank too.
    for (; *text; ++text)
        if (*text != '\t' && *text != '\n' && *text != '\r' && *text != ' ') return false;
    return true;
}

// Appends the element and its subtree to out. An indent of 0 or more gives tabs and line breaks, a
// negative one neither. False means that a nameless element had no text worth writing and out is
// unchanged.
bool LXMLElement::SaveToBuffer(LStringLongTemplate<char>& out, int indent) const
{
    if (!name) {
        const char* text = data ? data : (children.head ? children.head->data : nullptr);
        if (!text || LXMLIsBlank(text)) return false;
        LXMLAppendEscaped(out, text, true);
        return true;
    }
    LXMLAppendTabs(out, indent);
    out.Append('<');
    out.Append(name);
    if (name[0] == '!') {
        // Written without escaping: ReadSpecial took this text literally, and "&lt;" inside a
        // comment or CDATA section would not be decoded again.
        for (const LXMLElement* child = children.head; child; child = child->next)
            if (child->data) out.Append(child->data);
        if (strcmp(name, "!--") == 0)
            out.Append("-->");
        else if (strcasecmp(name, "![CDATA[") == 0)
            out.Append("]]>");
        else
            out.Append('>');
        if (indent >= 0) out.Append('\n');
        return true;
    }
    // XML requires the version to come first in the declaration, while the attributes come in the
    // tree's order. It is therefore written by a pass of its own and left out of the general one.
    const bool declaration = strcasecmp(name, "?xml") == 0;
    if (declaration) {
        for (const auto* node = attributes.tree.GetFirst(); node; node = attributes.tree.GetNext(node)) {
            if (strcasecmp(node->key.GetBuffer(), "version") != 0 || !node->value || node->value->IsEmpty())
                continue;
            out.Append(" version=\"");
            out.Append(node->value->GetBuffer());
            out.Append('"');
            break;
        }
    }
    for (const auto* node = attributes.tree.GetFirst(); node; node = attributes.tree.GetNext(node)) {
        if (declaration && strcasecmp(node->key.GetBuffer(), "version") == 0) continue;
        out.Append(' ');
        out.Append(node->key.GetBuffer());
        out.Append("=\"");
        LXMLAppendEscaped(out, node->value ? node->value->GetBuffer() : "", false);
        out.Append('"');
    }
    // Comments and CDATA sections have names and so count as element children. Blank text counts
    // as neither kind, and an element holding nothing else is closed as empty.
    bool elementChild = false;
    bool textChild = false;
    for (const LXMLElement* child = children.head; child; child = child->next) {
        if (child->name)
            elementChild = true;
        else if (child->data && !LXMLIsBlank(child->data))
            textChild = true;
    }
    // -1 is passed down unchanged, so the whole subtree stays without line breaks.
    const int childIndent = indent >= 0 ? indent + 1 : -1;
    if (elementChild) {
        out.Append('>');
        if (indent >= 0) out.Append('\n');
        for (const LXMLElement* child = children.head; child; child = child->next)
            (void)child->SaveToBuffer(out, childIndent);
        LXMLAppendTabs(out, indent);
    } else if (textChild) {
        // No line break or tabs go around plain text, since they would become part of the content
        // when whitespace is kept on reading.
        out.Append('>');
        for (const LXMLElement* child = children.head; child; child = child->next)
            (void)child->SaveToBuffer(out, childIndent);
    } else {
        out.Append(name[0] == '?' ? "?>" : "/>");
        if (indent >= 0) out.Append('\n');
        return true;
    }
    out.Append("</");
    out.Append(name);
    out.Append('>');
    if (indent >= 0) out.Append('\n');
    return true;
}

// --- Documents ---

// Reads length bytes of text; a zero byte before their end is reported, not passed over.
static LProcessResult LXMLDocumentRead(LXMLDocument& doc, LProcessInterface& job, const char* text, uint64_t length,
                                       char* error)
{
    LXMLLoaderTemplate<char> loader(text, &job);
    // The constructor measured up to the first zero. The true length replaces that, so that a zero
    // byte inside the text can be noticed below.
    loader.length = length;
    doc.LoadData(loader);
    if (!loader.IsAbandoned() && loader.position < loader.length && loader.text[loader.position] == 0)
        loader.SetError("The text holds a zero byte.");
    // error must hold kErrorSize bytes. It is empty when nothing was reported, as the loader
    // starts with an empty message.
    memcpy(error, loader.error, LXMLLoaderTemplate<char>::kErrorSize);
    if (loader.stopped || job.IsToStop()) return LProcessResultStopped;
    if (loader.tooDeep) return LProcessResultFailure;
    // Problems in the text, such as a wrong end tag, are reported through error while the result
    // is still Success, so a caller has to look at both.
    return LProcessResultSuccess;
}

LProcessResult LXMLDocument::LoadFromText(LProcessInterface& job, const char* text, char* error)
{
    if (!text) text = "";
    return LXMLDocumentRead(*this, job, text, strlen(text), error);
}

// error must hold at least 260 bytes and the loader's kErrorSize. A stop before parsing begins
// leaves it empty and the document's present contents untouched.
LProcessResult LXMLDocument::LoadFromFile(LProcessInterface& job, const char* path, char* error)
{
    error[0] = 0;
    if (!path || !LFile::TestFileExists(path)) {
        LXMLFormatInto(error, 260, "File does not exist: %s", path ? path : "");
        return LProcessResultFailure;
    }
    struct stat st;
    const uint64_t size = stat(path, &st) == 0 && st.st_size > 0 ? uint64_t(st.st_size) : 0;
    // Refuses a file unless more than 20 times its size is free: one of 10 MB needs over 200 MB.
    // The product is taken in 128 bits so that a huge size cannot wrap. An empty file, or one
    // whose size cannot be read, skips the test.
    if (size && (unsigned __int128)size * 20 >= (unsigned __int128)LMemoryGetFreeHeapSize()) {
        LXMLFormatInto(error, 260, "Not enough memory available to load %s", path);
        return LProcessResultFailure;
    }
    if (job.IsToStop()) return LProcessResultStopped;
    LStringLongTemplate<char> text;
    if (!LLoadTextAutoChar(path, text)) {
        LXMLFormatInto(error, 260, "Cannot open xml file: %s", path);
        return LProcessResultFailure;
    }
    if (job.IsToStop()) return LProcessResultStopped;
    return LXMLDocumentRead(*this, job, text.GetBuffer(), text.length, error);
}

// --- Id map ---

static uint64_t LXMLHashKey(const char* key, uint64_t length)
{
    uint64_t hash = 14695981039346656037ull;
    for (uint64_t i = 0; i < length; ++i) {
        hash ^= (unsigned char)key[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

LMap<LStringLongTemplate<char>, LXMLElement>::~LMap()
{
    // Only the array is released here; the nodes belong to the nodes list, and the buckets merely
    // point at them.
    delete[] buckets;
}

LMap<LStringLongTemplate<char>, LXMLElement>::Node* LMap<LStringLongTemplate<char>, LXMLElement>::Find(
    const char* key, uint64_t length, uint64_t hash) const
{
    if (!bucketCount) return nullptr;
    // The mask replaces a division and works because bucketCount is a power of two. Comparing the
    // hash and length first means that the bytes are compared when a match is almost certain.
    for (Node* node = buckets[hash & (bucketCount - 1)]; node; node = node->bucketNext)
        if (node->hash == hash && node->key.length == length && memcmp(node->key.GetBuffer(), key, length) == 0)
            return node;
    return nullptr;
}

// Builds a larger array and links the nodes into it again from the nodes list. The count starts at
// 64 and doubles, so it stays a power of two: hash 200 sits in bucket 8 of 64 and moves to bucket
// 72 of 128. The nodes themselves do not move, so references from GetValue remain valid.
void LMap<LStringLongTemplate<char>, LXMLElement>::Grow()
{
    const uint64_t newCount = bucketCount ? bucketCount * 2 : 64;
    Node** fresh = new Node*[newCount]();
    for (Node* node = nodes.head; node; node = node->next) {
        Node** bucket = &fresh[node->hash & (newCount - 1)];
        node->bucketNext = *bucket;
        *bucket = node;
    }
    delete[] buckets;
    buckets = fresh;
    bucketCount = newCount;
}

// Replaces the element of a known key in place, otherwise adds a node. A null key is stored as an
// empty one. The element comes by value and is moved in, so a caller that passes a temporary saves
// a copy.
void LMap<LStringLongTemplate<char>, LXMLElement>::SetValue(const char* key, LXMLElement element)
{
    if (!key) key = "";
    const uint64_t length = strlen(key);
    const uint64_t hash = LXMLHashKey(key, length);
    if (Node* node = Find(key, length, hash)) {
        node->element = std::move(element);
        return;
    }
    // Must come before the bucket is chosen, since growing changes the mask. It also creates the
    // array on the first insertion, where both counts are 0; the 65th key takes it from 64 to 128.
    if (count >= bucketCount) Grow();
    Node* node = new Node;
    node->key = key;
    node->hash = hash;
    node->element = std::move(element);
    nodes.AddHead(node);
    Node** bucket = &buckets[hash & (bucketCount - 1)];
    node->bucketNext = *bucket;
    *bucket = node;
    ++count;
}

// Returns a reference into the map, or fallback itself for an unknown key. The reference lasts
// until Clear or the map's end, and a later SetValue for the same key changes what it shows.
LXMLElement& LMap<LStringLongTemplate<char>, LXMLElement>::GetValue(const LStringLongTemplate<char>& key,
                                                                    LXMLElement& fallback)
{
    Node* node = Find(key.GetBuffer(), key.length, LXMLHashKey(key.GetBuffer(), key.length));
    return node ? node->element : fallback;
}

const LXMLElement& LMap<LStringLongTemplate<char>, LXMLElement>::GetValue(const LStringLongTemplate<char>& key,
                                                                          const LXMLElement& fallback) const
{
    const Node* node = Find(key.GetBuffer(), key.length, LXMLHashKey(key.GetBuffer(), key.length));
    return node ? node->element : fallback;
}

void LMap<LStringLongTemplate<char>, LXMLElement>::Clear()
{
    nodes.Clear();
    // The nodes are gone, so their pointers must not stay behind. The array keeps its size for the
    // next filling.
    for (uint64_t i = 0; i < bucketCount; ++i) buckets[i] = nullptr;
    count = 0;
}
