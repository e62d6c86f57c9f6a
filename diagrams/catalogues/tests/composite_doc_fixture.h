// A composite in a document of its own, made by a factory or read elsewhere, seen as its own
// class, with the node of each of its objects after a sync.
#pragma once

#include <vector>

#include "pathkind_fixture.h"

// A symbol made elsewhere (read from a stream), for a document to take.
struct MadeComposite {
    KDSymbol* symbol;
};

template <class Symbol>
struct CompositeDoc : CompositeObject {
    explicit CompositeDoc(KDSymbolFactory* factory, Vec2<float> at = Vec2<float>(40, 30)) : CompositeObject(factory)
    {
        s = dynamic_cast<Symbol*>(symbol);
        if (symbol) symbol->vPosition = at;
    }
    explicit CompositeDoc(MadeComposite made) : CompositeObject(nullptr)
    {
        symbol = made.symbol;
        s = dynamic_cast<Symbol*>(symbol);
        if (!symbol) return;
        KDObject* o = symbol;
        doc.Append(&o, 1, nullptr);
    }
    // The node of an object of the composite; null for one without.
    KDFigureNode* NodeOf(const KDSymbol* o) const
    {
        const std::vector<KDSymbol*> all = Objects();
        for (size_t i = 0; i < all.size() && i < nodes.size(); ++i)
            if (all[i] == o) return nodes[i];
        return nullptr;
    }
    Symbol* s = nullptr;  // owned by the document
};

// After a sync, every child of the composite has a node that edits its text and gives an edit
// operation, and a stroked child paints its line: each is drawn and editable, and the tree owns it.
inline void ExpectEveryChildDrawnAndEditable(CompositeObject& d, size_t children)
{
    d.Sync();
    ASSERT_EQ(d.nodes.size(), children + 1);
    for (size_t i = 1; i < d.nodes.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(d.nodes[i], nullptr);
        EXPECT_TRUE(d.nodes[i]->IsTextEditable());
        KDOperation* op = d.nodes[i]->CreateEditOperation();
        EXPECT_NE(op, nullptr);
        delete op;
        const KDSymbol* child = d.Objects()[i];
        if (!child->pStroke) continue;  // a missing record leaves it bare
        RecordingPainter painter;
        d.nodes[i]->Paint(painter, Mat2<float>(), nullptr);
        EXPECT_GT(painter.Count("DrawPath"), 0);
    }
}
