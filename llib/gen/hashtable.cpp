/*
 * Keeps name and text pairs in a tree: SetString replaces or adds a value, GetString looks one up,
 * and copying rebuilds the tree through SetString. LoadHTTPStringUTF8 splits a query string and
 * adds the decoded pairs straight to the tree. A node may have no value object, which reads as an
 * empty text.
 */
#include "llib/gen/hashtable.h"

#include "llib/gen/stringtools.h"

LHashTable::LHashTable(const LHashTable& other)
{
    *this = other;
}

LHashTable& LHashTable::operator=(const LHashTable& other)
{
    // Without this test, self-assignment would clear the pairs before copying them.
    if (this == &other) return *this;
    tree.Clear();
    for (const auto* node = other.tree.GetFirst(); node; node = other.tree.GetNext(node))
        SetString(node->key.GetBuffer(), node->value ? node->value->GetBuffer() : "");
    return *this;
}

// Returns the value object when the name already existed and null when it was added, so null is
// not a failure.
LStringLongTemplate<char>* LHashTable::SetString(const char* name, const char* value)
{
    if (!value) value = "";
    if (auto* node = tree.FindNode(name)) {
        if (!node->value) node->value = new LStringLongTemplate<char>;
        *node->value = value;
        return node->value;
    }
    tree.Add(name, new LStringLongTemplate<char>(value));
    return nullptr;
}

const char* LHashTable::GetString(const char* name, const char* defaultValue) const
{
    const auto* node = tree.FindNode(name);
    if (!node) return defaultValue;
    return node->value ? node->value->GetBuffer() : "";
}

const char* LHashTable::GetParm(const char* name, const char* defaultValue) const
{
    return GetString(name, defaultValue);
}

// Decodes one URI component from text into scratch, up to one of stops; returns the
// characters consumed.
static uint64_t LHashTableDecode(LStringLongTemplate<char>& scratch, const char* text, const char* stops)
{
    scratch.length = 0;
    LStringLongTemplateWriter<char> writer(scratch);
    const uint64_t consumed = LURIDecodeToWriterDirect(writer, text, stops);
    scratch.buffer[scratch.length] = 0;
    return consumed;
}

void LHashTable::LoadHTTPStringUTF8(const char* text)
{
    if (!text) return;
    LStringLongTemplate<char> name;
    LStringLongTemplate<char> value;
    const char* p = text;
    while (*p) {
        // For "a=1&b" the passes give a with "1", then b with an empty value.
        p += LHashTableDecode(name, p, "=&");
        if (*p == '=') ++p;
        p += LHashTableDecode(value, p, "&");
        if (*p == '&') ++p;
        // Tested after the position has moved on, so "=x&" is skipped without looping.
        if (name.length == 0) continue;
        // The value is copied so that it holds exactly its text.
        tree.Add(name.GetBuffer(), new LStringLongTemplate<char>(value.GetBuffer()));
    }
}
