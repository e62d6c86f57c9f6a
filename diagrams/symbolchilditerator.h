// The figures beneath an object: a pre-order walk that returns only figure-type objects.
#pragma once

#include "object.h"

// Start with current = the root; each Next() moves on to the next figure-type descendant, and
// the walk has ended when current is null. Objects of other types are passed over while their
// siblings after them, and anything beneath them, are still visited.
struct SymbolChildIterator {
    explicit SymbolChildIterator(KDObject* root) : current(root) {}
    void Next();

    int depth = 0;
    KDObject* parent = nullptr;   // not owned
    KDObject* current = nullptr;  // not owned
};
