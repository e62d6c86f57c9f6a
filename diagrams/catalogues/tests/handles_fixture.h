// The real edit operation over symbols of one catalogue: a kind placed at the origin of the
// editor's document, and the view points of points of its frame, where its handles are.
#pragma once

#include <gtest/gtest.h>

#include "symbollib.h"

#include "../../tests/editfiguretest.h"

template <unsigned Catalogue>
class CatalogueHandles : public ::testing::Test, public EditFigureFixture {
protected:
    void SetUp() override { KDSymbolLibrary::Init(); }
    void TearDown() override { KDSymbolLibrary::Shutdown(); }

    // A new symbol of the kind at the origin, laid out.
    template <class Symbol = KDSymbol>
    Symbol* Place(unsigned index)
    {
        return static_cast<Symbol*>(PlaceSized(index, nullptr));
    }
    // The same with the half-size given.
    KDSymbol* Place(unsigned index, Vec2<float> size) { return PlaceSized(index, &size); }
    // The view point of a point of the symbol's frame.
    Vec2<float> Handle(const KDSymbol& s, float x, float y) const
    {
        const Vec2<float> p = s.GetFigureMatrix().Transform(Vec2<float>(x, y));
        return P(p.x, p.y);
    }

private:
    KDSymbol* PlaceSized(unsigned index, const Vec2<float>* size)
    {
        KDSymbol* s = KDSymbolLibrary::GetFactory(Catalogue, index)->CreateSymbol();
        s->vPosition = Vec2<float>(0, 0);
        if (size) s->vHalfSize = *size;
        KDObject* o = s;
        doc->Append(&o, 1, nullptr);
        editor->UpdateDocument();
        return s;
    }
};
