// JSON values and a lenient reader that builds a value tree from UTF-8 text.
#pragma once

#include <cstdint>

#include "llib/gen/list.h"
#include "llib/gen/process.h"
#include "llib/gen/stringlong.h"

template <class C>
class LJSONValueNamedTemplate;

// One value. It owns its members (named children, object members) and its items (unnamed
// children: array elements). Moving a value hands its contents on and leaves it empty (type 0).
template <class C>
class LJSONValueTemplate {
public:
    enum Type : int32_t {
        kTypeEmpty = 0,  // its contents were moved away
        kTypeNull = 1,
        kTypeNumber = 2,
        kTypeString = 3,
        kTypeBoolean = 4,
        kTypeArray = 5,
        kTypeObject = 6,
    };
    enum NumberKind : int32_t {
        kNumberFloat = 1,
        kNumberInteger = 2,
    };

    int32_t type = kTypeObject;
    int32_t numberKind = 0;  // for kTypeNumber
    union {
        double floating;  // kNumberFloat
        int64_t integer;  // kNumberInteger
        bool boolean;     // kTypeBoolean
    } scalar;
    LStringLongTemplate<C> text;                  // kTypeString
    LList<LJSONValueNamedTemplate<C>> members;   // in order of first appearance
    LVector<LJSONValueTemplate<C>> items;        // in order

    LJSONValueTemplate() { scalar.integer = 0; }
    ~LJSONValueTemplate() = default;
    LJSONValueTemplate(const LJSONValueTemplate&) = delete;
    LJSONValueTemplate& operator=(const LJSONValueTemplate&) = delete;
    LJSONValueTemplate(LJSONValueTemplate&& other) noexcept;
    LJSONValueTemplate& operator=(LJSONValueTemplate&& other) noexcept;

    // Moves child's contents to the end of the items (child is left empty). The storage grows
    // geometrically, so appending n items costs time linear in n.
    LJSONValueTemplate* AddChild(LJSONValueTemplate& child);
    // Takes item index out (later items move down); the caller owns the result. Null when the
    // index is negative or not below the number of items.
    LJSONValueTemplate* DetachChild(int index);
    // Releases this value's members and items and takes over source's contents; source is left
    // empty (type 0).
    void Assign(LJSONValueTemplate& source);

    // The member called name (exact comparison), or the error value when there is none.
    const LJSONValueTemplate& GetMember(const C* name) const;
    // Item index, or the error value when there is none.
    const LJSONValueTemplate& GetItem(uint64_t index) const;
    uint64_t GetItemCount() const { return items.size; }

    bool IsString() const { return type == kTypeString; }
    bool IsNumber() const { return type == kTypeNumber; }
    // The number as a double or as an integer, whichever kind it was read as.
    double GetDouble() const;
    int64_t GetInteger() const;
    const C* GetText() const { return text.GetBuffer(); }

private:
    void MoveFrom(LJSONValueTemplate& source);
};

// A member of an object: a value with its name.
template <class C>
class LJSONValueNamedTemplate : public LJSONValueTemplate<C> {
public:
    enum : uint64_t { kNameSize = 260 };

    LJSONValueNamedTemplate* next = nullptr;  // the following member of the same object
    C name[kNameSize];                        // at most 259 bytes

    LJSONValueNamedTemplate() { name[0] = 0; }
};

// The value returned by failed look-ups: one process-wide instance of type 0.
template <class C>
class LJSONErrorTemplate : public LJSONValueTemplate<C> {
public:
    static const LJSONValueTemplate<C>& GetErrorInstance();
};

// Reads JSON text as a job. Lenient: an array may be closed by "}" and an object by "]", and a
// repeated member name reuses the member. Nesting deeper than kMaxDepth levels fails.
template <class C>
class LJSONValueReaderTemplate {
public:
    enum : uint64_t { kErrorSize = 260 };
    enum : uint32_t { kMaxDepth = 256 };

    const C* position = nullptr;  // not owned: the reader's place in the text
    C error[kErrorSize];          // the last problem found

    LJSONValueReaderTemplate() { error[0] = 0; }

    // 0 success (root holds the one top-level value), 1 stopped, 2 failure: the job's SetError
    // has then received "Error near(line:column): text".
    [[nodiscard]] LProcessResult Read(LProcessInterface& job, LJSONValueNamedTemplate<C>& root, const C* text);

    // Reads the children of one array (inArray) or object; the position is just after its
    // opening bracket, or at the start of the text.
    [[nodiscard]] LProcessResult ReadRecursive(LProcessInterface& job, LJSONValueTemplate<C>& value, bool inArray);
    [[nodiscard]] LProcessResult ReadRecursive(LProcessInterface& job, LJSONValueNamedTemplate<C>& value,
                                               bool inArray);

    // Turns the text of one scalar (a quoted string, true, false, null or a number) into value.
    [[nodiscard]] bool ParseValue(const C* text, LJSONValueTemplate<C>& value);
    [[nodiscard]] bool ParseValue(const C* text, LJSONValueNamedTemplate<C>& value);

    // Resolves the backslash escapes of a string in place; a pair of \u escapes that form a
    // surrogate pair becomes one character.
    [[nodiscard]] bool UnescapeString(LStringLongTemplate<C>& text);

private:
    void SetErrorText(const char* text);
    [[nodiscard]] bool ReadRawString(LStringLongTemplate<C>& raw);
    [[nodiscard]] bool ReadToken(LStringLongTemplate<C>& token);
    LJSONValueTemplate<C>* MemberFor(LJSONValueTemplate<C>& value, const C* name);
    LProcessResult ReadLevel(LProcessInterface& job, LJSONValueTemplate<C>& value, bool inArray);

    uint32_t depth = 0;
};

extern template class LJSONValueTemplate<char>;
extern template class LJSONErrorTemplate<char>;
extern template class LJSONValueReaderTemplate<char>;
