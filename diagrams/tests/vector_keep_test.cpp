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

}  // namespace
