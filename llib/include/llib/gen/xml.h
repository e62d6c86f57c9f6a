// A small, forgiving XML reader that builds a tree of LXMLElement nodes, and a writer that turns
// the tree back into indented text. Not validating: the first problem is recorded with its line
// and column and reading goes on; namespaces, DTD contents and the declared encoding are not
// interpreted.
#pragma once

#include <cstdint>

#include "llib/gen/hashtable.h"
#include "llib/gen/list.h"
#include "llib/gen/map.h"
#include "llib/gen/process.h"
#include "llib/gen/stringlong.h"

// The reader's cursor over a whole NUL-terminated UTF-8 text.
template <class C>
class LXMLLoaderTemplate {
public:
    enum : uint64_t { kErrorSize = 260 };
    enum : uint32_t { kMaxDepth = 256 };

    const C* text;             // not owned
    C error[kErrorSize];       // "" until the first problem
    uint64_t position = 0;     // byte index into text
    uint64_t line = 1;
    uint64_t column = 1;
    LProcessInterface* job;    // not owned; may be null

    uint64_t length;           // bytes of text before its terminator
    uint32_t depth = 0;        // elements open
    uint32_t sinceStopTest = 0;
    bool stopped = false;      // the job asked to stop: every level ends at once
    bool tooDeep = false;      // nesting beyond kMaxDepth: reading was abandoned

    LXMLLoaderTemplate(const C* text_, LProcessInterface* job_);

    // The byte at the position, advancing past it; the terminator is returned without advancing.
    // CR, LF, CR LF and LF CR each come back as one LF and count one line.
    C GetChar();
    // The byte at the position, unchanged.
    C PeekChar() const { return text[position]; }
    // Records "Ln %d, Col %d: " and the formatted message, when no problem was recorded yet.
    void SetError(const char* format, ...);
    // True when reading must end (a stop request or nesting too deep).
    bool IsAbandoned() const { return stopped || tooDeep; }
};

extern template class LXMLLoaderTemplate<char>;

// One node: an element (name, attributes, children), a text node (no name, its data), a
// comment ("!--"), a CDATA section ("![CDATA["), a document type ("!DOCTYPE") with one text
// child, or a processing instruction ("?xml", ...) with attributes.
class LXMLElement {
public:
    LXMLElement* next = nullptr;  // the following sibling
    bool keepWhitespace = false;  // inherited; set by an attribute "xml:space"
    LHashTable attributes;        // name to value, iterated in key order
    LList<LXMLElement> children;  // in document order
    char* name = nullptr;         // owned; null for a text node
    char* data = nullptr;         // owned; the text of a text node, null for an element

    LXMLElement() = default;
    // An element whose start-tag name has just been read; reads its attributes and content.
    LXMLElement(const char* name_, char terminator, LXMLLoaderTemplate<char>& loader, bool keepWhitespace_);
    LXMLElement(const LXMLElement& other);
    LXMLElement(LXMLElement&& other) noexcept;
    LXMLElement& operator=(const LXMLElement& other);
    LXMLElement& operator=(LXMLElement&& other) noexcept;
    ~LXMLElement();

    // Reads the content of this element (or of the document, up to the end of the text) into
    // its children, replacing the children it had.
    void LoadData(LXMLLoaderTemplate<char>& loader);

    // The first child whose name is name (case-sensitive), or null.
    LXMLElement* GetElement(const char* name_);
    const LXMLElement* GetElement(const char* name_) const;
    // This node's data, else its first child's, else "".
    const char* GetElementData() const;

    // Appends the node as indented text (a negative indent: no line structure). False for a
    // text node that holds only blanks (nothing is written); true otherwise.
    [[nodiscard]] bool SaveToBuffer(LStringLongTemplate<char>& out, int indent) const;

    // Building trees.
    void SetName(const char* text);
    void SetData(const char* text);
    // Takes ownership of child and appends it as the last child.
    LXMLElement* AppendChild(LXMLElement* child);
    // A new element child called name, appended last.
    LXMLElement* AppendElement(const char* name_);
    // A new text child, appended last.
    LXMLElement* AppendText(const char* text);

    bool IsText() const { return name == nullptr; }

private:
    void CopyFrom(const LXMLElement& other);
    void MoveFrom(LXMLElement& other);
    void ReadSpecial(LXMLLoaderTemplate<char>& loader);
    void ReadStartTag(char terminator, LXMLLoaderTemplate<char>& loader);
};

// The top-level nodes of a file. It has no name and keeps whitespace.
class LXMLDocument : public LXMLElement {
public:
    LXMLDocument() { keepWhitespace = true; }

    // Loads the file (its character set detected) and reads it. 0 with error "" on success;
    // 0 with a message in error when the text has problems (the tree holds what could be read);
    // 1 when stopped; 2 when the file cannot be read or is nested too deeply (the message is in
    // error). error holds 260 bytes.
    [[nodiscard]] LProcessResult LoadFromFile(LProcessInterface& job, const char* path, char* error);
    // Reads a UTF-8 text the same way.
    [[nodiscard]] LProcessResult LoadFromText(LProcessInterface& job, const char* text, char* error);
};

// --- Scanners ---

// Reads a name into a 260-byte buffer and returns the character that ended it: the end of the
// text, or outside quotes a tab, line break, space, "/", "=" or ">". Quotes are dropped,
// entities decoded; "!--", "!DOCTYPE" and "![CDATA[" end the name at once. A name longer than
// 259 bytes is cut and recorded as a problem.
char XMLLoadTag(LXMLLoaderTemplate<char>& loader, char* name);
// Reads an attribute value (after "=") into value and returns the character that ended it.
char XMLLoadAttribute(LXMLLoaderTemplate<char>& loader, LStringLongTemplate<char>& value);
// Decodes the entity after "&" into out (at least 8 bytes): the UTF-8 bytes of the character,
// "" on error.
template <class C>
void XMLAmpChar(LXMLLoaderTemplate<C>& loader, C* out);
extern template void XMLAmpChar<char>(LXMLLoaderTemplate<char>&, char*);

// --- Id map ---

// Elements by id, as the SVG reader keeps them. Nodes are listed newest first; lookups go
// through a hash index, so they take constant time whatever the number of ids.
template <>
class LMap<LStringLongTemplate<char>, LXMLElement> {
public:
    struct Node {
        Node* next = nullptr;
        Node* bucketNext = nullptr;  // the next node of the same hash bucket
        uint64_t hash = 0;
        LStringLongTemplate<char> key;
        LXMLElement element;
    };

    LList<Node> nodes;  // newest first

    LMap() = default;
    ~LMap();
    LMap(const LMap&) = delete;
    LMap& operator=(const LMap&) = delete;

    // The node with exactly this key gets the element; otherwise a node with it goes first.
    void SetValue(const char* key, LXMLElement element);
    // The element of key (same length and bytes), or fallback.
    LXMLElement& GetValue(const LStringLongTemplate<char>& key, LXMLElement& fallback);
    const LXMLElement& GetValue(const LStringLongTemplate<char>& key, const LXMLElement& fallback) const;
    uint64_t GetCount() const { return count; }
    // Deletes every node with its element.
    void Clear();

private:
    Node* Find(const char* key, uint64_t length, uint64_t hash) const;
    void Grow();

    Node** buckets = nullptr;  // owned array; the nodes belong to the list
    uint64_t bucketCount = 0;
    uint64_t count = 0;
};
