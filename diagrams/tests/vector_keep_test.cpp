// A diagram keeps its placed SVG pictures: every picture the project has, placed as a vector
// image symbol, saved and reopened again and again, and copied and pasted again and again, is
// stored the same from the second generation on and exports to the same PNG.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "clipboardstream.h"
#include "documentfile.h"
#include "imagesymbol.h"
#include "../../llib/gtk/tests/vector_compare.h"
#include "../../llib/gtk/tests/vector_model.h"
#include "../../llib/gtk/tests/vector_roundtrip.h"
#include "ui_export_fixture.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr int kGenerations = 6;
constexpr float kCell = 12;  // millimetres a picture's place takes in the grid

// The SVG files below folder, its subfolders too, sorted.
void CollectSVG(const std::string& folder, std::vector<std::string>& out)
{
    DIR* d = opendir(folder.c_str());
    if (!d) return;
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        names.push_back(e->d_name);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".svg") == 0)
            out.push_back(path);
        else
            CollectSVG(path, out);
    }
}

std::vector<std::string> ProjectPictures()
{
    const std::string top = std::string(VG_DIAGRAMS_DIR) + "/..";
    std::vector<std::string> files;
    for (const char* folder : {"llib/graphics/tests/data", "llib/gtk/tests/data", "llib/gui/tests/data",
                               "diagrams/tests/data", "resources/src"})
        CollectSVG(top + "/" + folder, files);
    return files;
}

Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The vector image symbols of a document, in document order.
std::vector<const KDVectorImageSymbol*> Pictures(const KDDocumentManager& document)
{
    std::vector<const KDVectorImageSymbol*> out;
    for (const KDObject* o = document.pFirstChild; o; o = o->pNextSibling)
        if (o->GetObjectType() == kKDObjectTypeVectorImage) out.push_back(static_cast<const KDVectorImageSymbol*>(o));
    return out;
}

// Each vector image symbol's model, in document order.
std::vector<std::string> Models(const KDDocumentManager& document)
{
    std::vector<std::string> out;
    for (const KDVectorImageSymbol* p : Pictures(document)) out.push_back(VGDescribeModel(p->vecImage));
    return out;
}

// Each vector image symbol's stored text, in document order.
std::vector<std::string> StoredTexts(const KDDocumentManager& document)
{
    std::vector<std::string> texts;
    for (const KDObject* o = document.pFirstChild; o; o = o->pNextSibling)
        if (o->GetObjectType() == kKDObjectTypeVectorImage)
            texts.push_back(VGWriteSVGText(static_cast<const KDVectorImageSymbol*>(o)->vecImage));
    return texts;
}

// The names of the pictures whose stored text changed from one generation to the next.
std::string Changed(const std::vector<std::string>& names, const std::vector<std::string>& before,
                    const std::vector<std::string>& after)
{
    std::string list;
    int count = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i < before.size() && i < after.size() && before[i] == after[i]) continue;
        if (++count <= 12) list += "\n  " + names[i];
    }
    if (count > 12) list += "\n  ... " + std::to_string(count - 12) + " more";
    return count ? std::to_string(count) + " of " + std::to_string(names.size()) + " changed:" + list : "";
}

class VectorKeepTest : public ExportTest {
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        host.imageDialog = [](KDExportImageDialog& d) {
            d.resolution = 100;
            d.margin = 0;
            d.colourBackground = true;
            d.colour[0] = d.colour[1] = d.colour[2] = 0xFF00;
            return true;
        };
    }

    // Places every picture that reads in a grid, each scaled into its cell as a placed picture
    // keeps its proportions.
    void PlaceAll()
    {
        const std::vector<std::string> files = ProjectPictures();
        ASSERT_GE(files.size(), 80u);
        const int columns = 20;
        int placed = 0;
        for (const std::string& file : files) {
            auto* vector = new KDVectorImageSymbol;
            LProcessInterfaceVoid job;
            if (LVectorImageLoadSVG(job, file.c_str(), vector->vecImage, 96) != LProcessResultSuccess ||
                !(vector->vecImage.width > 0) || !(vector->vecImage.height > 0)) {
                delete vector;
                continue;
            }
            const float w = vector->vecImage.width, h = vector->vecImage.height;
            const float fit = (kCell - 2) / 2 / std::max(w, h);
            vector->SetHalfSize(Vec2<float>(std::max(w * fit, 0.1f), std::max(h * fit, 0.1f)));
            vector->vPosition = Vec2<float>(kCell * float(placed % columns) + kCell / 2,
                                            kCell * float(placed / columns) + kCell / 2);
            KDObject* o = vector;
            Document().Append(&o, 1, nullptr);
            names.push_back(file.substr(file.rfind("/..") + 4));
            ++placed;
        }
        window->editor.UpdateDocument();
        ASSERT_GE(placed, 80);
    }

    // The current window's diagram exported as PNG.
    Bytes Export(const std::string& name)
    {
        const std::string path = Out(name);
        if (!KDExportImage(host, path.c_str(), "", "")) return Bytes();
        return ReadBytes(path);
    }

    // Places the picture read from svg in cell number place of the grid; null when it does not read.
    KDVectorImageSymbol* Place(const std::string& svg, int place)
    {
        auto* vector = new KDVectorImageSymbol;
        if (VGReadSVGText(svg, vector->vecImage) != LProcessResultSuccess) {
            delete vector;
            return nullptr;
        }
        const float w = std::max(vector->vecImage.width, 1.0f), h = std::max(vector->vecImage.height, 1.0f);
        const float fit = (kCell - 2) / 2 / std::max(w, h);
        vector->SetHalfSize(Vec2<float>(std::max(w * fit, 0.1f), std::max(h * fit, 0.1f)));
        vector->vPosition = Vec2<float>(kCell * float(place % 8) + kCell / 2, kCell * float(place / 8) + kCell / 2);
        KDObject* o = vector;
        Document().Append(&o, 1, nullptr);
        return vector;
    }

    std::vector<std::string> names;  // of the placed pictures, in document order
};

TEST_F(VectorKeepTest, SavedAndReopenedPicturesStayTheSame)
{
    PlaceAll();
    const Bytes firstPicture = Export("first.png");
    ASSERT_FALSE(firstPicture.empty());

    std::vector<Bytes> files;
    std::vector<std::vector<std::string>> texts{StoredTexts(Document())};
    std::vector<Bytes> pictures;
    KDDocumentWindow* current = window;
    std::vector<KDDocumentWindow*> reopened;
    for (int g = 1; g <= kGenerations; ++g) {
        const std::string path = Path("generation" + std::to_string(g) + ".vgd");
        ASSERT_TRUE(KDSaveDocumentFile(path.c_str(), current->editor.document, current->editor.view));
        files.push_back(ReadBytes(path));
        auto* next = new KDDocumentWindow(&main);
        reopened.push_back(next);
        ASSERT_TRUE(KDLoadDocumentFile(path.c_str(), next->editor.document, next->editor.view, nullptr));
        next->editor.UpdateDocument();
        texts.push_back(StoredTexts(*next->editor.document));
        ASSERT_EQ(texts.back().size(), names.size());
        for (const KDVectorImageSymbol* p : Pictures(*next->editor.document))
            EXPECT_TRUE(p->keptSvg.IsEmpty()) << "a picture the writer wrote reads as damaged";
        host.window = next;
        pictures.push_back(Export("generation" + std::to_string(g) + ".png"));
        ASSERT_FALSE(pictures.back().empty());
        current = next;
    }
    host.window = window;

    // The first save stores the writer's text of the pictures as they were read from their files;
    // what the second save stores, every later one stores again.
    for (int g = 2; g <= kGenerations; ++g) {
        SCOPED_TRACE("generation " + std::to_string(g));
        EXPECT_EQ(Changed(names, texts[size_t(g - 1)], texts[size_t(g)]), "");
        if (g > 2) EXPECT_TRUE(files[size_t(g - 1)] == files[1]) << "the file differs from the second save's";
        EXPECT_TRUE(pictures[size_t(g - 1)] == pictures[0]) << "the export differs from the first reopened one's";
    }
    // The reopened diagram shows what the placed one showed.
    LImageBuffer before, after;
    ASSERT_TRUE(VGLoadAsBGRA(Out("first.png"), before));
    ASSERT_TRUE(VGLoadAsBGRA(Out("generation1.png"), after));
    EXPECT_TRUE(VGSamePicture(before, after)) << "the reopened diagram's export differs from the first";
    for (KDDocumentWindow* w : reopened) delete w;
}

TEST_F(VectorKeepTest, CopiedAndPastedPicturesStayTheSame)
{
    PlaceAll();
    std::vector<Bytes> streams;
    std::vector<std::vector<std::string>> texts{StoredTexts(Document())};
    KDDocumentManager* from = &Document();
    std::vector<KDDocumentManager*> pastedInto;
    for (int g = 1; g <= kGenerations; ++g) {
        uint64_t count = 0;
        for (KDObject* o = from->pFirstChild; o; o = o->pNextSibling) ++count;
        LSizedArray<KDObject*> objects(count, count);
        count = 0;
        for (KDObject* o = from->pFirstChild; o; o = o->pNextSibling) objects[count++] = o;
        LSizedArray<unsigned char> bytes;
        WriteSelectedObjectsToBuffer(from, objects, bytes);
        ASSERT_GT(bytes.size, 0u);
        streams.emplace_back(bytes.data, bytes.data + bytes.size);
        auto* to = new KDDocumentManager;
        pastedInto.push_back(to);
        LSizedArray<KDObject*> pasted;
        ASSERT_EQ(KDPasteObjectsFromBuffer(to, bytes.data, bytes.size, Vec2<float>(), pasted), kKDPasteDone);
        texts.push_back(StoredTexts(*to));
        ASSERT_EQ(texts.back().size(), names.size());
        from = to;
    }
    for (int g = 2; g <= kGenerations; ++g) {
        SCOPED_TRACE("paste " + std::to_string(g));
        EXPECT_EQ(Changed(names, texts[size_t(g - 1)], texts[size_t(g)]), "");
        if (g > 2) EXPECT_TRUE(streams[size_t(g - 1)] == streams[1]) << "the copied stream differs from the second copy's";
    }
    for (KDDocumentManager* d : pastedInto) delete d;
}

// A picture of each property the model holds, saved in a real file and opened again, is the same
// model field by field from the first save on and paints the same pixels; copied and pasted too.
TEST_F(VectorKeepTest, EveryPropertySurvivesTheFirstSaveAndPaste)
{
    const std::vector<VGModelCase> cases = VGModelCases();
    for (size_t i = 0; i < cases.size(); ++i) ASSERT_NE(Place(cases[i].svg, int(i)), nullptr) << cases[i].name;
    window->editor.UpdateDocument();
    const std::vector<std::string> before = Models(Document());
    ASSERT_EQ(before.size(), cases.size());
    const Bytes placed = Export("placed.png");
    ASSERT_FALSE(placed.empty());

    const std::string path = Path("properties.vgd");
    ASSERT_TRUE(KDSaveDocumentFile(path.c_str(), window->editor.document, window->editor.view));
    KDDocumentWindow reopened(&main);
    ASSERT_TRUE(KDLoadDocumentFile(path.c_str(), reopened.editor.document, reopened.editor.view, nullptr));
    reopened.editor.UpdateDocument();
    const std::vector<std::string> after = Models(*reopened.editor.document);
    ASSERT_EQ(after.size(), cases.size());
    for (const KDVectorImageSymbol* p : Pictures(*reopened.editor.document)) EXPECT_TRUE(p->keptSvg.IsEmpty());
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(before[i], after[i]) << cases[i].name << "\n" << VGFirstDifference(before[i], after[i]);
    host.window = &reopened;
    const Bytes opened = Export("opened.png");
    host.window = window;
    EXPECT_TRUE(opened == placed) << "the reopened diagram paints other pixels";

    uint64_t count = 0;
    for (KDObject* o = Document().pFirstChild; o; o = o->pNextSibling) ++count;
    LSizedArray<KDObject*> objects(count, count);
    count = 0;
    for (KDObject* o = Document().pFirstChild; o; o = o->pNextSibling) objects[count++] = o;
    LSizedArray<unsigned char> bytes;
    WriteSelectedObjectsToBuffer(&Document(), objects, bytes);
    KDDocumentManager pastedInto;
    LSizedArray<KDObject*> pasted;
    ASSERT_EQ(KDPasteObjectsFromBuffer(&pastedInto, bytes.data, bytes.size, Vec2<float>(), pasted), kKDPasteDone);
    const std::vector<std::string> copied = Models(pastedInto);
    ASSERT_EQ(copied.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(before[i], copied[i]) << cases[i].name;
}

// A picture whose stored text is damaged (no picture element, cut or broken markup, bytes that
// are no text) does not stop the file from opening: every other object opens as it was saved, and
// the damaged picture is kept, its stored text written back as it was.
TEST_F(VectorKeepTest, DamagedPictureIsKeptAsStored)
{
    AddRectangle(2, 2, 10, 8);
    ASSERT_NE(Place(VGModelSvg("<circle cx='60' cy='45' r='30' fill='#3a3'/>"), 1), nullptr);
    ASSERT_NE(Place(VGModelSvg("<rect x='1' y='2' width='33.25' height='44' fill='#c03'/>"), 2), nullptr);
    window->editor.UpdateDocument();
    const std::vector<std::string> before = Models(Document());
    const std::string path = Path("damaged.vgd");
    ASSERT_TRUE(KDSaveDocumentFile(path.c_str(), window->editor.document, window->editor.view));
    const Bytes saved = ReadBytes(path);
    const std::string text(saved.begin(), saved.end());
    // The second picture's text, found by its rect.
    const size_t rect = text.find("<rect x='1.000000' y='2.000000' width='33.250000'");
    ASSERT_NE(rect, std::string::npos) << "the picture's text is not stored as it is written";
    const size_t start = text.rfind("<svg ", rect), end = text.find("</svg>", rect);
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    const struct {
        const char* what;
        size_t at;
        const char* with;
    } damages[] = {
        {"no svg element", start, "<svX "},
        {"cut markup", end, "</sv "},
        {"a broken attribute", rect, "<rect x='1.000000' y=\"2.000000' width='33.250000'"},
        {"bytes that are no text", rect, "\x01\xff\xfe\x80<<<&&;;"},
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.what);
        Bytes damaged = saved;
        std::copy(d.with, d.with + strlen(d.with), damaged.begin() + long(d.at));
        const std::string stored(damaged.begin() + long(start), damaged.begin() + long(end + 6));
        const std::string damagedPath = Path("damaged-" + std::to_string(&d - damages) + ".vgd");
        std::ofstream(damagedPath, std::ios::binary)
            .write(reinterpret_cast<const char*>(damaged.data()), std::streamsize(damaged.size()));
        KDDocumentWindow reopened(&main);
        ASSERT_TRUE(KDLoadDocumentFile(damagedPath.c_str(), reopened.editor.document, reopened.editor.view, nullptr));
        reopened.editor.UpdateDocument();
        int symbols = 0;
        for (const KDObject* o = reopened.editor.document->pFirstChild; o; o = o->pNextSibling)
            if (o->GetObjectType() != kKDObjectTypeVectorImage) ++symbols;
        EXPECT_EQ(symbols, 1) << "the rectangle is kept";
        const std::vector<const KDVectorImageSymbol*> pictures = Pictures(*reopened.editor.document);
        ASSERT_EQ(pictures.size(), 2u);
        EXPECT_EQ(VGDescribeModel(pictures[0]->vecImage), before[0]) << "the undamaged picture is kept";
        EXPECT_TRUE(pictures[0]->keptSvg.IsEmpty());
        // The damaged one paints what of it reads, and is saved again as it was stored.
        host.window = &reopened;
        EXPECT_FALSE(Export("damaged.png").empty());
        host.window = window;
        const std::string again = Path("saved-again.vgd");
        ASSERT_TRUE(KDSaveDocumentFile(again.c_str(), reopened.editor.document, reopened.editor.view));
        const Bytes resaved = ReadBytes(again);
        EXPECT_NE(std::string(resaved.begin(), resaved.end()).find(stored), std::string::npos)
            << "the damaged text is not stored again as it was";
    }
}

}  // namespace
