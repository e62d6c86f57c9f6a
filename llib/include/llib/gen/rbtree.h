// LRBTree: a red-black tree of owned string keys and owned values, in byte order of the keys.
#pragma once

#include <cstdint>

#include "llib/gen/stringlong.h"

// The key of a tree node: an owned string; a null buffer compares as "".
class LStringLongKey : public LStringLongTemplate<char> {
public:
    LStringLongKey() = default;
    explicit LStringLongKey(const char* text) : LStringLongTemplate<char>(text ? text : "") {}
};

template <class Key, class Value>
struct LRBTreeNodeItem {
    enum : uint8_t { kBlack = 0, kRed = 1 };

    Key key;
    Value* value = nullptr;  // owned
    uint8_t colour = kRed;
    LRBTreeNodeItem* parent = nullptr;  // not owned
    LRBTreeNodeItem* left = nullptr;    // owned
    LRBTreeNodeItem* right = nullptr;   // owned
};

template <class Key, class Value>
class LRBTree {
public:
    typedef LRBTreeNodeItem<Key, Value> Node;

    Node* root = nullptr;  // owned, with the whole tree

    LRBTree() = default;
    ~LRBTree();
    LRBTree(const LRBTree&) = delete;
    LRBTree& operator=(const LRBTree&) = delete;

    // A node whose key equals key (null reads as ""), or null.
    Node* FindNode(const char* key);
    const Node* FindNode(const char* key) const;

    // Adds a node with a copy of key and takes over value. Equal keys go to the right of the
    // ones already there, so a key may be present more than once.
    void Add(const char* key, Value* value);

    // Deletes the subtree below and including node, with its keys and values.
    void DeleteNodeTree(Node* node);
    // Deletes every node.
    void Clear();

    // In-order walk: the leftmost node, then each node's successor; null at the end.
    Node* GetFirst() const;
    static Node* GetNext(const Node* node);

private:
    void Rebalance(Node* node);
    void RotateLeft(Node* node);
    void RotateRight(Node* node);
};

extern template class LRBTree<LStringLongKey, LStringLongTemplate<char>>;
