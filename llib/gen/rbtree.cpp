/*
 * Keeps owned values in a red-black tree ordered by string key, so a search or insertion takes
 * logarithmic time. Add hangs a red node at a leaf position, then Rebalance recolours and rotates
 * from there towards the root until no red node has a red parent. Parent links must stay correct
 * through each rotation, because Rebalance climbs by them and GetNext uses them to walk in key
 * order without a stack. Clear, which the destructor also runs, frees nodes and values together.
 */
#include "llib/gen/rbtree.h"

#include <cstring>

// The sign follows node key against sought key, so a negative result sends a search to the right.
// strcmp compares bytes, so case matters, and a null key counts as empty.
static int LRBTreeCompare(const LStringLongKey& nodeKey, const char* key)
{
    return strcmp(nodeKey.GetBuffer(), key ? key : "");
}

template <class Key, class Value>
LRBTree<Key, Value>::~LRBTree()
{
    Clear();
}

// With duplicate keys this returns the match nearest the root, which need not be the first one
// inserted.
template <class Key, class Value>
typename LRBTree<Key, Value>::Node* LRBTree<Key, Value>::FindNode(const char* key)
{
    Node* node = root;
    while (node) {
        const int order = LRBTreeCompare(node->key, key);
        if (order == 0) return node;
        node = order < 0 ? node->right : node->left;
    }
    return nullptr;
}

template <class Key, class Value>
const typename LRBTree<Key, Value>::Node* LRBTree<Key, Value>::FindNode(const char* key) const
{
    return const_cast<LRBTree*>(this)->FindNode(key);
}

// The tree takes ownership of value: DeleteNodeTree deletes it with the node.
template <class Key, class Value>
void LRBTree<Key, Value>::Add(const char* key, Value* value)
{
    Node* node = new Node;
    node->key = LStringLongKey(key);
    node->value = value;
    node->colour = Node::kRed;

    Node* parent = nullptr;
    Node** link = &root;
    while (*link) {
        parent = *link;
        // Equal keys go right, so duplicates are kept and GetNext visits them in insertion order;
        // rotations don't disturb that order.
        link = LRBTreeCompare(parent->key, key) <= 0 ? &parent->right : &parent->left;
    }
    node->parent = parent;
    *link = node;
    Rebalance(node);
}

template <class Key, class Value>
void LRBTree<Key, Value>::Rebalance(Node* node)
{
    while (node != root && node->parent->colour == Node::kRed) {
        Node* parent = node->parent;
        Node* grand = parent->parent;  // a red parent is never the root
        if (parent == grand->left) {
            Node* uncle = grand->right;
            // With a red uncle, recolouring keeps the black count on the paths below and moves a
            // possible red-red pair up to grand.
            if (uncle && uncle->colour == Node::kRed) {
                parent->colour = uncle->colour = Node::kBlack;
                grand->colour = Node::kRed;
                node = grand;
                continue;
            }
            // An inner grandchild is first rotated to the outside, since a single rotation at
            // grand can't fix that shape.
            if (node == parent->right) {
                node = parent;
                RotateLeft(node);
                parent = node->parent;
            }
            parent->colour = Node::kBlack;
            grand->colour = Node::kRed;
            RotateRight(grand);
        } else {
            Node* uncle = grand->left;
            if (uncle && uncle->colour == Node::kRed) {
                parent->colour = uncle->colour = Node::kBlack;
                grand->colour = Node::kRed;
                node = grand;
                continue;
            }
            if (node == parent->left) {
                node = parent;
                RotateRight(node);
                parent = node->parent;
            }
            parent->colour = Node::kBlack;
            grand->colour = Node::kRed;
            // Adding a, b, c in order ends here: c and b are both red, so b turns black, a turns
            // red, and b becomes the root above a and c.
            RotateLeft(grand);
        }
    }
    // Recolouring may have left the root red. Making it black keeps the rule that a red parent has
    // a parent of its own.
    root->colour = Node::kBlack;
    root->parent = nullptr;
}

template <class Key, class Value>
void LRBTree<Key, Value>::RotateLeft(Node* node)
{
    // The right child must exist. Its left subtree lies between node and pivot in key order, so it
    // can become node's right subtree.
    Node* pivot = node->right;
    node->right = pivot->left;
    if (pivot->left) pivot->left->parent = node;
    pivot->parent = node->parent;
    if (!node->parent)
        root = pivot;
    else if (node == node->parent->left)
        node->parent->left = pivot;
    else
        node->parent->right = pivot;
    pivot->left = node;
    node->parent = pivot;
}

template <class Key, class Value>
void LRBTree<Key, Value>::RotateRight(Node* node)
{
    Node* pivot = node->left;
    node->left = pivot->right;
    if (pivot->right) pivot->right->parent = node;
    pivot->parent = node->parent;
    if (!node->parent)
        root = pivot;
    else if (node == node->parent->right)
        node->parent->right = pivot;
    else
        node->parent->left = pivot;
    pivot->right = node;
    node->parent = pivot;
}

template <class Key, class Value>
void LRBTree<Key, Value>::DeleteNodeTree(Node* node)
{
    // The depth is bounded by the tree's balance (at most twice the logarithm of the count).
    if (!node) return;
    DeleteNodeTree(node->left);
    DeleteNodeTree(node->right);
    delete node->value;
    delete node;
}

template <class Key, class Value>
void LRBTree<Key, Value>::Clear()
{
    DeleteNodeTree(root);
    root = nullptr;
}

template <class Key, class Value>
typename LRBTree<Key, Value>::Node* LRBTree<Key, Value>::GetFirst() const
{
    Node* node = root;
    while (node && node->left) node = node->left;
    return node;
}

template <class Key, class Value>
typename LRBTree<Key, Value>::Node* LRBTree<Key, Value>::GetNext(const Node* node)
{
    if (!node) return nullptr;
    if (node->right) {
        Node* next = node->right;
        while (next->left) next = next->left;
        return next;
    }
    // Without a right subtree, the successor is the first ancestor reached from its left side.
    // Climbing past the root gives null, which ends the walk.
    const Node* child = node;
    Node* parent = node->parent;
    while (parent && child == parent->right) {
        child = parent;
        parent = parent->parent;
    }
    return parent;
}

// The member bodies live in this source file, so another key and value pair needs its own
// instantiation here to link.
template class LRBTree<LStringLongKey, LStringLongTemplate<char>>;
