/*
 * Fills red-black trees and checks them through their public node links. A recursive walk tests
 * colours, parent links, key order and black height, while the tests check iteration order and
 * lookup through the tree's own calls. Keys are inserted in several orders, with duplicates and
 * with null, since each stresses rebalancing or comparison differently.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "llib/gen/rbtree.h"

namespace {

typedef LRBTree<LStringLongKey, LStringLongTemplate<char>> Tree;
typedef Tree::Node Node;

struct Check {
    uint64_t count = 0;
    int height = 0;
    // Only ever goes from true to false, so one broken rule anywhere in the walk survives to the
    // end.
    bool ok = true;
};

// Walks the subtree and checks every red-black rule; returns its black height.
int Verify(const Node* node, const Node* parent, Check& check, int depth)
{
    if (!node) {
        // The root has depth 0, so at a null child the depth equals the number of nodes on the
        // path above it.
        if (depth > check.height) check.height = depth;
        return 1;
    }
    ++check.count;
    if (node->parent != parent) check.ok = false;
    if (node->colour == Node::kRed) {
        if ((node->left && node->left->colour == Node::kRed) || (node->right && node->right->colour == Node::kRed))
            check.ok = false;  // a red node has black children
    }
    // Equal keys are accepted on both sides, because a rotation can move a duplicate to either
    // one.
    if (node->left && strcmp(node->left->key.GetBuffer(), node->key.GetBuffer()) > 0) check.ok = false;
    if (node->right && strcmp(node->right->key.GetBuffer(), node->key.GetBuffer()) < 0) check.ok = false;
    const int left = Verify(node->left, node, check, depth + 1);
    const int right = Verify(node->right, node, check, depth + 1);
    if (left != right) check.ok = false;  // every path holds as many black nodes
    return left + (node->colour == Node::kBlack ? 1 : 0);
}

void ExpectBalanced(const Tree& tree, uint64_t count)
{
    // Stops here for an empty tree, which the following lines would dereference.
    ASSERT_NE(tree.root, nullptr);
    EXPECT_EQ(tree.root->colour, Node::kBlack);
    EXPECT_EQ(tree.root->parent, nullptr);
    Check check;
    Verify(tree.root, nullptr, check, 0);
    EXPECT_TRUE(check.ok);
    EXPECT_EQ(check.count, count);
    // The limit for a red-black tree is 2*log2(n+1): 33 levels for 100000 nodes, 11 for 50.
    EXPECT_LE(check.height, int(2 * std::log2(double(count) + 1)));
}

void Key(char* text, size_t size, int i)
{
    // Zero padding makes byte order agree with number order: "key00000009" sorts before
    // "key00000010".
    snprintf(text, size, "key%08d", i);
}

}  // namespace

TEST(LRBTree, StaysBalancedForAscendingDescendingAndScatteredKeys)
{
    const int kCount = 100000;
    struct Case {
        const char* what;
        int (*order)(int i);
    };
    // Each order yields every number below kCount once. 7919 shares no factor with 100000, so the
    // scattered one never repeats; 13 gives 102947 % 100000 = 2947.
    static const Case kCases[] = {
        {"ascending", [](int i) { return i; }},
        {"descending", [](int i) { return kCount - 1 - i; }},
        {"scattered", [](int i) { return int((int64_t(i) * 7919) % kCount); }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Tree tree;
        char text[32];
        for (int i = 0; i < kCount; ++i) {
            Key(text, sizeof text, c.order(i));
            tree.Add(text, new LStringLongTemplate<char>(text));
        }
        ExpectBalanced(tree, kCount);

        // In-order walk gives every key once, in byte order.
        int expected = 0;
        for (const Node* n = tree.GetFirst(); n; n = Tree::GetNext(n), ++expected) {
            Key(text, sizeof text, expected);
            ASSERT_STREQ(n->key.GetBuffer(), text);
        }
        // Catches a walk that ends early, which the comparisons inside the loop cannot see.
        EXPECT_EQ(expected, kCount);

        for (int i = 0; i < kCount; i += 997) {
            Key(text, sizeof text, i);
            const Node* n = tree.FindNode(text);
            ASSERT_NE(n, nullptr);
            EXPECT_STREQ(n->value->GetBuffer(), text);
        }
        // "key" sorts before every stored key and "zzz" after them, so the searches run off
        // opposite ends.
        EXPECT_EQ(tree.FindNode("key"), nullptr);
        EXPECT_EQ(tree.FindNode("zzz"), nullptr);
    }
}

TEST(LRBTree, EqualKeysAreAllKept)
{
    Tree tree;
    for (int i = 0; i < 50; ++i) {
        char value[16];
        snprintf(value, sizeof value, "%d", i);
        tree.Add(i % 2 ? "b" : "a", new LStringLongTemplate<char>(value));
    }
    ExpectBalanced(tree, 50);
    int a = 0, b = 0;
    for (const Node* n = tree.GetFirst(); n; n = Tree::GetNext(n)) {
        if (strcmp(n->key.GetBuffer(), "a") == 0) {
            ++a;
            EXPECT_EQ(b, 0);  // every "a" comes before every "b"
        } else {
            ++b;
        }
    }
    EXPECT_EQ(a, 25);
    EXPECT_EQ(b, 25);
    // Which of the 25 equal nodes is returned is left open.
    EXPECT_NE(tree.FindNode("a"), nullptr);
}

TEST(LRBTree, NullAndEmptyKeysCompareAsEmpty)
{
    Tree tree;
    tree.Add(nullptr, new LStringLongTemplate<char>("x"));
    tree.Add("m", nullptr);
    const Node* n = tree.FindNode("");
    ASSERT_NE(n, nullptr);
    EXPECT_STREQ(n->value->GetBuffer(), "x");
    // Null and "" have to lead to the same node, not just to equal values.
    EXPECT_EQ(tree.FindNode(nullptr), n);
    EXPECT_EQ(tree.GetFirst(), n);

    tree.Clear();
    EXPECT_EQ(tree.root, nullptr);
    EXPECT_EQ(tree.GetFirst(), nullptr);
}
