// LHashTable: a table of name and value strings. Despite its name it is an ordered red-black
// tree in byte order of the names, not a hash table.
#pragma once

#include "llib/gen/rbtree.h"
#include "llib/gen/stringlong.h"

class LHashTable {
public:
    LRBTree<LStringLongKey, LStringLongTemplate<char>> tree;

    LHashTable() = default;
    // Both copy every pair in name order through SetString, so repeated names collapse into one.
    LHashTable(const LHashTable& other);
    LHashTable& operator=(const LHashTable& other);

    // Replaces the value of name, or adds name with value. Returns the replaced value string,
    // or null when a node was added.
    LStringLongTemplate<char>* SetString(const char* name, const char* value);

    // The value text of name ("" for a value without text), or defaultValue itself when name is
    // absent.
    const char* GetString(const char* name, const char* defaultValue) const;
    const char* GetParm(const char* name, const char* defaultValue) const;

    // Adds the pairs of an application/x-www-form-urlencoded text. A name given twice is stored
    // twice; pairs with an empty name are dropped.
    void LoadHTTPStringUTF8(const char* text);
};
