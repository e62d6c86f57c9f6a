/*
 * Steps an ObjectChildIterator on from the present position until it reaches a figure-type object
 * or the end.
 */
#include "symbolchilditerator.h"

void SymbolChildIterator::Next()
{
    ObjectChildIterator walk(current);
    walk.depth = depth;
    walk.parent = parent;
    do {
        walk.Next();
    } while (walk.current && !KDIsFigureType(walk.current->GetObjectType()));
    depth = walk.depth;
    parent = walk.parent;
    current = walk.current;
}
