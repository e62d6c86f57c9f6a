// Checks the Flowchart, Brainstorming Diagram and Annotations tests share beyond the per-kind
// fixture: the icon sheets in both themes and a save and load of every kind of a table.
#pragma once

#include <cstdlib>

#include "llib/gen/darktheme.h"
#include "pathkind_fixture.h"

#include "../../../llib/gen/tests/support/testsupport.h"
#include "../../tests/vgdtest.h"

// The theme is decided once a process: this one checks the light icons and runs the test named
// again in a child for the dark ones; check(dark) compares the sheets.
template <class Check>
void ExpectIconsInBothThemes(const char* test, Check check)
{
    const bool dark = getenv("VG_ICONS_DARK") != nullptr;
    if (!dark) {
        const VGTestChildResult child = VGTestRunWithVariable(test, "VG_ICONS_DARK", "1");
        EXPECT_TRUE(child.passed) << child.output;
    } else {
        LDarkThemeSetVariantReader([] { return true; });
    }
    const bool themed = LDarkThemeIsEnabledGlobal() == dark;
    LDarkThemeSetVariantReader(nullptr);
    if (!themed) {
        GTEST_SKIP() << "the theme of this process was decided before";
        return;
    }
    check(dark);
}

// One symbol of each kind, resized, placed and given its default fill, saved and read back:
// pair, geometry, anchors, styles (a stroke's colour with its alpha) and text survive, and saving
// what was read gives the same bytes.
class CatalogueFiles : public VgdFiles {
protected:
    void ExpectKindsSurviveSaveAndLoad(const std::vector<const PathKindExpect*>& kinds);
};

inline void CatalogueFiles::ExpectKindsSurviveSaveAndLoad(const std::vector<const PathKindExpect*>& kinds)
{
    const std::string path = Path("kinds.vgd"), again = Path("again.vgd");
    KDDocumentManager doc;
    float x = 10;
    for (const PathKindExpect* k : kinds) {
        KDSymbol* s = KDSymbolLibrary::GetFactory(k->catalogue, k->index)->CreateSymbol();
        s->vPosition = Vec2<float>(x, 20);
        x += 40;
        s->vHalfSize = Vec2<float>(k->w + 1.5f, k->h * 0.5f);  // a file's values win over the defaults
        s->SetDefaultFill();
        KDObject* o = s;
        doc.Append(&o, 1, nullptr);
    }
    ASSERT_TRUE(KDSaveDocumentFile(path.c_str(), &doc, nullptr));
    KDDocumentManager loaded;
    ASSERT_TRUE(KDLoadDocumentFile(path.c_str(), &loaded, nullptr, nullptr));
    const KDObject* a = doc.pFirstChild;
    const KDObject* b = loaded.pFirstChild;
    for (const PathKindExpect* k : kinds) {
        SCOPED_TRACE(KindName(*k));
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(b->GetObjectType(), kKDObjectTypeSymbol);
        const KDSymbol* before = static_cast<const KDSymbol*>(a);
        const KDSymbol* after = static_cast<const KDSymbol*>(b);
        EXPECT_EQ(dynamic_cast<const KDPlaceholderSymbol*>(after), nullptr);
        ASSERT_NE(after->GetFactory(), nullptr);
        EXPECT_EQ(after->GetFactory()->GetCatalogueIndex(), k->catalogue);
        EXPECT_EQ(after->GetFactory()->GetIndexInCatalogue(), k->index);
        EXPECT_EQ(after->vHalfSize, before->vHalfSize);
        EXPECT_EQ(after->vPosition, before->vPosition);
        ASSERT_EQ(after->pFillBrush != nullptr, before->pFillBrush != nullptr);
        if (after->pFillBrush) {
            EXPECT_EQ(after->pFillBrush->GetBrushType(), before->pFillBrush->GetBrushType());
        }
        ASSERT_EQ(after->pStroke != nullptr, before->pStroke != nullptr);
        if (after->pStroke) {
            ASSERT_EQ(after->pStroke->pBrush->GetBrushType(), kKDBrushSolid);
            EXPECT_EQ(static_cast<const KDSolidBrush*>(after->pStroke->pBrush)->colour,
                      static_cast<const KDSolidBrush*>(before->pStroke->pBrush)->colour);
            EXPECT_FLOAT_EQ(after->pStroke->fWidth, before->pStroke->fWidth);
        }
        ASSERT_EQ(after->pText != nullptr, before->pText != nullptr);
        if (after->pText) {
            EXPECT_STREQ(after->pText->text.text.GetBuffer(), before->pText->text.text.GetBuffer());
        }
        ASSERT_EQ(after->GetAnchorCount(), before->GetAnchorCount());
        for (unsigned i = 0; i < after->GetAnchorCount(); ++i) {
            EXPECT_EQ(after->GetAnchorPosition(i), before->GetAnchorPosition(i));
            EXPECT_EQ(after->GetAnchorDirection(i), before->GetAnchorDirection(i));
        }
        a = a->pNextSibling;
        b = b->pNextSibling;
    }
    EXPECT_EQ(b, nullptr);
    ASSERT_TRUE(KDSaveDocumentFile(again.c_str(), &loaded, nullptr));
    EXPECT_TRUE(ReadFile(path) == ReadFile(again));
}
