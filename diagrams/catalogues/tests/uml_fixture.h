// What the UML catalogue's tests share: the catalogue's factories, a symbol's text, points of its
// frame, the edits the handles make, and the nested streams a composite writes and reads.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "llib/gen/sdf.h"
#include "llib/gui/richtextarea.h"
#include "symbollib.h"

#include "../../tests/vgdtest.h"
#include "blob_fixture.h"

// The registry's factory of a UML kind.
inline KDSymbolFactory* Kind(unsigned index)
{
    return KDSymbolLibrary::GetFactory(2, index);
}

// The symbol's plain text, empty without one.
inline std::string TextOf(const KDSymbol* s)
{
    return s && s->pText && s->pText->text.text.GetBuffer() ? s->pText->text.text.GetBuffer() : std::string();
}

// The point (x, y) of the symbol's own frame in document coordinates.
inline Vec2<float> At(const KDSymbol& s, float x, float y)
{
    return s.GetFigureMatrix().Transform(Vec2<float>(x, y));
}

// What a resize by the handles does to a figure's half-size.
inline void Resize(KDSymbol& s, float w, float h)
{
    s.SetHalfSize(Vec2<float>(w, h));
    s.nFigureStates |= kKDFigureStateResized;
    s.nStates |= kKDStateChanged | kKDStateTextChanged;
}

// What a turn by the rotation handle does.
inline void Rotate(KDSymbol& s, float degrees)
{
    const float r = degrees * float(M_PI) / 180;
    ASSERT_TRUE(s.SetRotation(Rot2<float>(std::cos(r), std::sin(r))));
    s.nStates |= kKDStateChanged;
    s.nFigureStates |= kKDFigureStateRotated;
}

// The nested stream a symbol's Save writes, and a symbol of the kind read from one (null when
// the stream does not open).
inline std::vector<unsigned char> Blob(const KDSymbol& s)
{
    return CompositeBlob(s);
}

inline KDSymbol* Read(unsigned index, const std::vector<unsigned char>& blob)
{
    return CompositeRead(Kind(index), blob);
}

// The top-level chunk ids of a nested stream, in order.
inline std::vector<uint16_t> ChunkIds(const std::vector<unsigned char>& blob)
{
    return BlobChunkIds(blob);
}

// The children of a composite in list order.
inline std::vector<KDObject*> Children(const KDObject& o)
{
    std::vector<KDObject*> out;
    for (KDObject* c = o.pFirstChild; c; c = c->pNextSibling) out.push_back(c);
    return out;
}
