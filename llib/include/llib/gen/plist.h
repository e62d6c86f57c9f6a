// Property lists: reference-counted values (strings, numbers, booleans, dates, data, arrays and
// dictionaries) read from and written to XML property-list files, with small owning wrappers
// that take and give UTF-8 text.
#pragma once

#include <cstdint>

#include "llib/gen/list.h"
#include "llib/gen/stringlong.h"

// A value: a borrowed or owned reference to one of the objects below. Null is no value.
typedef const void* LCFTypeRef;

enum LCFTypeKind : int {
    kLCFTypeNone = -1,
    kLCFTypeString = 0,
    kLCFTypeInteger,
    kLCFTypeReal,
    kLCFTypeBoolean,
    kLCFTypeDate,  // "YYYY-MM-DDTHH:MM:SSZ"
    kLCFTypeData,
    kLCFTypeArray,
    kLCFTypeDictionary,
};

// Another owner of value / one owner less (the last frees it). Both accept null.
void LCFRetain(LCFTypeRef value);
void LCFRelease(LCFTypeRef value);
LCFTypeKind LCFGetTypeKind(LCFTypeRef value);

// Property-list files are outside input: larger files are refused, deeper nesting is malformed.
constexpr uint64_t kLPlistMaximumSize = 16u << 20;
constexpr int kLPlistMaximumDepth = 256;

// Parses an XML property list. root receives the root value (the caller owns it); false, with
// root null, for malformed, truncated, too deep or too large input.
[[nodiscard]] bool LCFPropertyListCreateFromXMLData(const void* data, uint64_t size, LCFTypeRef& root);
// The XML property-list text of root; false when root is null.
[[nodiscard]] bool LCFPropertyListCreateXMLData(LCFTypeRef root, LStringLongTemplate<char>& xml);

// One owned reference; assigning another releases the one held, destruction releases it.
template <class T>
class LMacSafeRelease {
public:
    LMacSafeRelease() = default;
    explicit LMacSafeRelease(T owned) : ref(owned) {}
    ~LMacSafeRelease() { LCFRelease(ref); }
    LMacSafeRelease(const LMacSafeRelease&) = delete;
    LMacSafeRelease& operator=(const LMacSafeRelease&) = delete;

    LMacSafeRelease& operator=(T owned)
    {
        LCFRelease(ref);
        ref = owned;
        return *this;
    }
    T Get() const { return ref; }
    // Hands the reference to the caller.
    T Detach()
    {
        T held = ref;
        ref = nullptr;
        return held;
    }

    T ref = nullptr;  // owned
};

// A string value made from UTF-8 text.
class LCFString {
public:
    LCFString() = default;
    explicit LCFString(const char* text) { SetString(text); }
    LCFString(const LCFString& other);
    LCFString& operator=(const LCFString& other);

    // Bytes that are not valid UTF-8 are converted leniently (never refused); null is "".
    void SetString(const char* text);
    // out becomes the text ("" when none is held).
    void GetString(LStringLongTemplate<char>& out) const;
    // The text cut on a character boundary to fit size bytes with the terminator.
    void GetString(char* out, unsigned long size) const;
    LCFTypeRef Get() const { return string.Get(); }

private:
    LMacSafeRelease<LCFTypeRef> string;
};

// The root of a property-list file, held as read.
class LCFDictionary {
public:
    // Releases what it holds, then reads and parses the file; false when the path does not fit
    // a path buffer or the file cannot be read or parsed.
    [[nodiscard]] bool CreateFromFullPath(const char* path);
    LCFTypeRef GetRoot() const { return root.Get(); }

private:
    LMacSafeRelease<LCFTypeRef> root;
};

// Elements read by index from an array the caller owns; the caller gives the count.
template <class T>
class LArrayRef {
public:
    LArrayRef(const T* elements) : data(elements) {}
    LArrayRef(const LVector<T>& vector) : data(vector.data) {}
    const T& operator[](uint64_t index) const { return data[index]; }

    const T* data;  // not owned
};

// A mutable dictionary of values under UTF-8 keys, read from and written to XML property-list
// files. A copy is a new dictionary sharing the values.
class LPlist {
public:
    LPlist();
    LPlist(const LPlist& other);
    LPlist& operator=(const LPlist& other);
    ~LPlist();

    // Replaces the dictionary by a copy of the file's root dictionary; false (the dictionary
    // kept) when the file is missing, malformed or holds no dictionary at its root.
    [[nodiscard]] bool CreateFromFile(const char* path);
    // Writes the dictionary as an XML property list, atomically (the old file stays when the
    // write fails). mode applies to a new file.
    [[nodiscard]] bool WriteToFile(const char* path, unsigned int mode = 0600) const;

    bool TestKeyExists(const char* key) const;
    // The borrowed value under key; false when the key is absent.
    [[nodiscard]] bool GetValue(const char* key, LCFTypeRef& value) const;
    // Stores value (the dictionary takes its own reference) under key, replacing any value.
    void SetValue(const char* key, LCFTypeRef value);
    // Stores under key a new array built from count items: strings (an unset string counts as
    // empty) or copies of dictionaries.
    template <class T>
    void SetValue(const char* key, const LArrayRef<T>& items, unsigned long count);

    // A new string value (owned by the caller) from UTF-8 text; false for null text.
    [[nodiscard]] static bool ConvertToValue(const char* text, LCFTypeRef& value);
    // The UTF-8 text of a string value; false, out unchanged, for any other value.
    [[nodiscard]] static bool ConvertFromValue(LStringLongTemplate<char>& out, const LCFTypeRef& value);
    // The same into a 260-byte buffer, cut to 259 bytes on a character boundary.
    [[nodiscard]] static bool ConvertFromValue(char* out, const LCFTypeRef& value);

    LCFTypeRef GetDictionary() const { return dictionary; }

private:
    LCFTypeRef dictionary;  // owned
};

template <>
void LPlist::SetValue<LStringLongTemplate<char>>(const char* key, const LArrayRef<LStringLongTemplate<char>>& items,
                                                 unsigned long count);
template <>
void LPlist::SetValue<LPlist>(const char* key, const LArrayRef<LPlist>& items, unsigned long count);
