// What the tests of the bitmap kinds share: every palette entry that shows a numbered picture,
// a test picture of known pixels, handing pictures to the entries and taking them back, and a
// painter that remembers the picture it was given.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catalogues/symbol_network.h"
#include "catalogues/symbol_wireframe.h"
#include "llib/graphics/image.h"
#include "symbollib.h"

#include "../../tests/testobjects.h"

// A palette entry and the picture the panel hands it.
struct BitmapEntry {
    unsigned catalogue, slot;
    int picture;
};

// Every entry of catalogues 15, 18, 20 (slots 22 to 66) and 33: 170, the Icons catalogue's
// first 45 holding iOS kinds.
inline std::vector<BitmapEntry> BitmapEntries()
{
    std::vector<BitmapEntry> out;
    for (unsigned s = 0; s <= 18; ++s) out.push_back({15, s, 350 + int(s)});
    for (unsigned s = 0; s <= 44; ++s) out.push_back({18, s, 369 + int(s)});
    for (unsigned s = 22; s <= 66; ++s) out.push_back({20, s, 586 + int(s)});
    for (unsigned s = 0; s <= 60; ++s) out.push_back({33, s, 608 + int(s)});
    return out;
}

inline std::string EntryName(const BitmapEntry& e)
{
    KDSymbolFactory* f = KDSymbolLibrary::GetFactory(e.catalogue, e.slot);
    return std::to_string(e.catalogue) + "/" + std::to_string(e.slot) + " " + (f ? f->GetName() : "(none)");
}

// A picture of w x h with a different colour in every pixel and a fully transparent top-left
// corner of 2 x 2.
struct TestPicture {
    TestPicture(int w = 12, int h = 8) : buffer(LImageFormat(B8G8R8A8, w, h, false), true)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = buffer.GetData() + uint64_t(y) * buffer.rowBytes + 4 * uint64_t(x);
                p[0] = uint8_t(20 * x), p[1] = uint8_t(30 * y), p[2] = uint8_t(x + y), p[3] = 255;
                if (x < 2 && y < 2) p[0] = p[1] = p[2] = p[3] = 0;
            }
    }
    LImageBuffer buffer;
};

// Same size and the same bytes in every row.
inline bool SamePixels(const LImageBuffer& a, const LImageBuffer& b)
{
    if (a.widthPixels != b.widthPixels || a.heightPixels != b.heightPixels) return false;
    if (!a.IsValid() || !b.IsValid()) return a.IsValid() == b.IsValid();
    for (int y = 0; y < a.heightPixels; ++y)
        if (memcmp(a.GetData() + uint64_t(y) * a.rowBytes, b.GetData() + uint64_t(y) * b.rowBytes,
                   4 * uint64_t(a.widthPixels)) != 0)
            return false;
    return true;
}

// Every bitmap entry shows the picture (null: none) while it lives; the entries forget it after.
class HandedPicture {
public:
    explicit HandedPicture(LImageBuffer* picture) { Hand(picture); }
    ~HandedPicture() { Hand(nullptr); }
    HandedPicture(const HandedPicture&) = delete;
    HandedPicture& operator=(const HandedPicture&) = delete;

private:
    static void Hand(LImageBuffer* picture)
    {
        for (const BitmapEntry& e : BitmapEntries())
            if (KDSymbolFactory* f = KDSymbolLibrary::GetFactory(e.catalogue, e.slot)) f->SaveImageBuffer(picture);
    }
};

// Remembers where and which picture a node drew.
struct PictureRecorder : RecordingPainter {
    void DrawImage(const LImageBuffer& image, float x, float y, float w, float h) override
    {
        RecordingPainter::DrawImage(image, x, y, w, h);
        picture = &image;
    }
    void DrawRotatedImage(const LImageBuffer& image, float x, float y, float w, float h) override
    {
        RecordingPainter::DrawRotatedImage(image, x, y, w, h);
        picture = &image;
    }
    using RecordingPainter::DrawImage;
    const LImageBuffer* picture = nullptr;
};
