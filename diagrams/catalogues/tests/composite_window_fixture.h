// Composites in the started main window: a kind placed in its blank document, a child picked on
// its own, and what Delete, Cut and Copy do with a picked child.
#pragma once

#include <functional>

#include "../../tests/ui_edit_testing.h"
#include "blob_fixture.h"
#include "uml_fixture.h"

class CompositeWindow : public EditTest {
protected:
    // A new symbol of the kind at (x, y), laid out.
    KDSymbol* AddKind(unsigned catalogue, unsigned index, float x, float y)
    {
        KDSymbol* s = KDSymbolLibrary::GetFactory(catalogue, index)->CreateSymbol();
        s->vPosition = Vec2<float>(x, y);
        KDObject* o = s;
        Doc().Append(&o, 1, nullptr);
        Editor().UpdateDocument();
        return s;
    }
    // The view's node of an object at any depth.
    static KDNode* NodeIn(KDSceneNode* node, const KDObject* object)
    {
        for (KDSceneNode* c = node->firstChild; c; c = c->next) {
            if (static_cast<KDNode*>(c)->object == object) return static_cast<KDNode*>(c);
            if (KDNode* n = NodeIn(c, object)) return n;
        }
        return nullptr;
    }
    // The child alone selected, as a click on it in its selected composite leaves it.
    void Pick(const KDObject* child)
    {
        KDNode* n = NodeIn(Editor().view->root, child);
        ASSERT_NE(n, nullptr);
        Editor().SetSelection(&n, 1);
        window->EnableControls();
    }
    // With the child picked, Delete and Cut leave the composite as it was and cut nothing; Copy
    // copies the whole composite, whose pasted copy (of the same kind, with as many children
    // and the same texts) goes to the check.
    void ExpectPickedChildCopiesItsComposite(MainDialog* w, KDSymbol& composite, const KDSymbol* child,
                                             const std::function<void(const KDSymbol& copy)>& check)
    {
        const size_t children = Children(composite).size();
        const std::vector<std::string> texts = Texts(composite);
        Pick(child);
        w->CmDelete();
        Pick(child);
        w->CmCut();
        ASSERT_EQ(TopLevel().size(), 1u);
        EXPECT_EQ(Children(composite).size(), children);
        EXPECT_EQ(Texts(composite), texts);
        PointAt(Vec2<float>(150, 160));
        w->CmPaste();
        EXPECT_EQ(TopLevel().size(), 1u) << "the cut put something on the clipboard";
        Pick(child);
        w->CmCopy();
        w->CmPaste();
        const std::vector<KDObject*> all = TopLevel();
        ASSERT_EQ(all.size(), 2u);
        ASSERT_EQ(all.back()->GetObjectType(), kKDObjectTypeSymbol);
        const KDSymbol& copy = *static_cast<const KDSymbol*>(all.back());
        EXPECT_EQ(copy.GetFactory(), composite.GetFactory());
        EXPECT_EQ(Children(copy).size(), children);
        EXPECT_EQ(Texts(copy), texts);
        GraphExpectChildrenOnce(copy);
        check(copy);
    }
    // The texts of the children in list order.
    static std::vector<std::string> Texts(const KDSymbol& composite)
    {
        std::vector<std::string> out;
        for (KDObject* c : Children(composite)) out.push_back(::TextOf(static_cast<const KDSymbol*>(c)));
        return out;
    }
};
