// LMap: a linear key-value list, newest key first.
#pragma once

#include <cstdint>

#include "llib/gen/list.h"

// A key text held inline, compared byte for byte (case-sensitive).
template <class C>
struct LMapStringKeyTemplate {
    enum : uint64_t { kSize = 260 };

    C text[kSize];

    LMapStringKeyTemplate() { text[0] = 0; }

    // Copies t (null reads as ""). A text longer than 259 characters does not fit and is
    // refused, so two long keys never merge into one.
    [[nodiscard]] bool SetText(const C* t)
    {
        static const C kEmpty[1] = {0};
        if (!t) t = kEmpty;
        uint64_t length = 0;
        while (t[length]) {
            if (++length >= kSize) return false;
        }
        for (uint64_t i = 0; i <= length; ++i) text[i] = t[i];
        return true;
    }

    bool Equals(const C* t) const
    {
        static const C kEmpty[1] = {0};
        if (!t) t = kEmpty;
        uint64_t i = 0;
        for (; i < kSize && text[i]; ++i)
            if (text[i] != t[i]) return false;
        return i < kSize && t[i] == 0;
    }
};

// An owned pointer value: replacing it or destroying it deletes the pointed object.
template <class V>
class LMapPtrValue {
public:
    V* ptr = nullptr;  // owned

    LMapPtrValue() = default;
    ~LMapPtrValue() { delete ptr; }
    LMapPtrValue(const LMapPtrValue&) = delete;
    LMapPtrValue& operator=(const LMapPtrValue&) = delete;

    LMapPtrValue& operator=(V* p)
    {
        if (p != ptr) {
            delete ptr;
            ptr = p;
        }
        return *this;
    }
};

// How a key is given, stored and compared. Integer keys compare with ==.
template <class Key>
struct LMapKeyTraits {
    typedef Key Arg;
    static bool Assign(Key& key, Arg given)
    {
        key = given;
        return true;
    }
    static bool Equals(const Key& key, Arg given) { return key == given; }
};

template <class C>
struct LMapKeyTraits<LMapStringKeyTemplate<C>> {
    typedef const C* Arg;
    static bool Assign(LMapStringKeyTemplate<C>& key, Arg given) { return key.SetText(given); }
    static bool Equals(const LMapStringKeyTemplate<C>& key, Arg given) { return key.Equals(given); }
};

template <class Key, class Value>
class LMap {
public:
    typedef typename LMapKeyTraits<Key>::Arg KeyArg;

    struct Node {
        Node* next = nullptr;
        Key key{};
        Value value{};
    };

    LList<Node> nodes;  // newest key first

    // The first node with key gets the value (a string value is assigned from the text, an
    // owned pointer value deletes its old object); otherwise a new node goes first. False when
    // the key does not fit; a pointer value given then is deleted.
    template <class V>
    [[nodiscard]] bool SetValue(KeyArg key, const V& value)
    {
        if (Node* node = FindNode(key)) {
            node->value = value;
            return true;
        }
        Node* node = new Node;
        node->value = value;
        if (!LMapKeyTraits<Key>::Assign(node->key, key)) {
            delete node;
            return false;
        }
        nodes.AddHead(node);
        return true;
    }

    Node* FindNode(KeyArg key)
    {
        for (Node* node = nodes.head; node; node = node->next)
            if (LMapKeyTraits<Key>::Equals(node->key, key)) return node;
        return nullptr;
    }
    const Node* FindNode(KeyArg key) const { return const_cast<LMap*>(this)->FindNode(key); }

    // The value of key, or null when the key is absent.
    Value* Find(KeyArg key)
    {
        Node* node = FindNode(key);
        return node ? &node->value : nullptr;
    }
    const Value* Find(KeyArg key) const
    {
        const Node* node = FindNode(key);
        return node ? &node->value : nullptr;
    }

    void Clear() { nodes.Clear(); }
};
