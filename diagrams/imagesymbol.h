// The raster image symbol, which shows an image resource shared through the document's image
// list, and the vector image symbol, which owns its picture.
#pragma once

#include "documentmanager.h"
#include "llib/graphics/vectorimage.h"
#include "symbol.h"

class KDImageSymbol : public KDSymbol {
public:
    // Figure defaults, the 9 anchors (centre first), no resource.
    KDImageSymbol();

    int GetObjectType() const override { return kKDObjectTypeImage; }
    KDImageInstance* GetImageInstance() override { return &imgInstance; }
    KDSymbolFactory* GetFactory() const override;

    // The document's image bookkeeping holds and frees the resource, never the symbol.
    KDImageInstance imgInstance;
};

class KDVectorImageSymbol : public KDSymbol {
public:
    KDVectorImageSymbol();

    int GetObjectType() const override { return kKDObjectTypeVectorImage; }
    KDSymbolFactory* GetFactory() const override;

    LVectorImage vecImage;  // owned
    // The stored text of a picture whose markup was damaged, written back as it was read; the
    // picture shows what of it could be read. Empty for every other picture.
    LStringLongTemplate<char> keptSvg;
};

class KDPainter;
class LImageBuffer;

// The symbol's rectangle through its frame, widened by its stroke, with its text when drawText is
// set; the empty box for no symbol.
LBoundingBox2T<float> KDPictureSymbolBounds(const KDSymbol* symbol, bool drawText);
// The picture stretched over the symbol's rectangle under the symbol's frame times the view,
// plainly when the angle of its turn (in single precision) lies within tolerance of 0, which a
// NaN never does, turned otherwise; then the text over it when drawText is set. A null picture
// leaves the text alone.
void KDPaintPictureSymbol(KDPainter& painter, const KDSymbol* symbol, const LImageBuffer* picture, bool drawText,
                          const Mat2<float>& view, float tolerance);

class KDImageSymbolFactory : public KDSymbolFactory {
public:
    static KDImageSymbolFactory* Get();

    const char* GetName() const override { return "Image"; }
    KDSymbol* CreateSymbol() override { return new KDImageSymbol; }
    KDNode* CreateNode(KDSymbol* symbol) override;
};

class KDVectorImageFactory : public KDSymbolFactory {
public:
    static KDVectorImageFactory* Get();

    const char* GetName() const override { return "Vector Image"; }
    KDSymbol* CreateSymbol() override { return new KDVectorImageSymbol; }
    KDNode* CreateNode(KDSymbol* symbol) override;
};
