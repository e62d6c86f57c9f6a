// Fills of document objects: a solid colour or a linear or radial gradient whose geometry is
// relative to the half-size of the figure it fills, turned into a painter's brush description.
#pragma once

#include <cstdint>

#include "llib/gen/list.h"
#include "llib/graphics/brushinfo.h"
#include "object.h"

class KDPainter;
class LGraphicsPath;

enum : int {
    kKDBrushSolid = 1,
    kKDBrushLinear = 2,
    kKDBrushRadial = 3,
};

// The painter's description takes 20 stops: at most 18 of the brush, framed by one at 0 and
// one at 1.
constexpr unsigned kKDMaxGradientStops = 18;

struct KDGradientStop {
    KDGradientStop* next = nullptr;  // owned by the list
    float position = 0;              // 0 ... 1
    LGuiColorAlpha colour;

    KDGradientStop() = default;
    KDGradientStop(float position_, const LGuiColorAlpha& colour_) : position(position_), colour(colour_) {}
};

// Stops sort by position.
int LListSortCompare(const KDGradientStop& a, const KDGradientStop& b);

class KDBrush {
public:
    KDBrush() = default;
    virtual ~KDBrush() = default;
    KDBrush(const KDBrush&) = delete;
    KDBrush& operator=(const KDBrush&) = delete;

    virtual int GetBrushType() const = 0;
    // A new brush of the same class with equal fields; the caller owns it.
    virtual KDBrush* MakeClone() const = 0;
    virtual void FillPath(KDPainter& painter, const LGraphicsPath& path, const Vec2<float>& halfSize) const = 0;
    // Fills a copy of the path scaled by (sx, sy) about the origin.
    virtual void FillPath(KDPainter& painter, const LGraphicsPath& path, const Vec2<float>& halfSize, float sx,
                          float sy) const = 0;
    // FillPath of the rectangle of halfSize about the origin.
    virtual void FillRectangle(KDPainter& painter, const Vec2<float>& halfSize) const;
    virtual void DrawPath(KDPainter& painter, const LGraphicsPath& path, const Vec2<float>& halfSize, float width,
                          const LLineStyle* style) const = 0;
};

class KDSolidBrush : public KDBrush {
public:
    KDSolidBrush() = default;
    explicit KDSolidBrush(const LGuiColorAlpha& colour_) : colour(colour_) {}

    int GetBrushType() const override { return kKDBrushSolid; }
    KDBrush* MakeClone() const override { return new KDSolidBrush(colour); }
    void FillPath(KDPainter& painter, const LGraphicsPath& path, const Vec2<float>& halfSize) const override;
    void FillPath(KDPainter& painter, const LGraphicsPath& path, const Vec2<float>& halfSize, float sx,
                  float sy) const override;
    void FillRectangle(KDPainter& painter, const Vec2<float>& halfSize) const override;
    void DrawPath(KDPainter& painter, const LGraphicsPath& path, const Vec2<float>& halfSize, float width,
                  const LLineStyle* style) const override;

    void ComputeGraphicsBrush(LBrushInfo& info) const;

    LGuiColorAlpha colour;
};

class KDGradientBrush : public KDBrush {
public:
    KDGradientBrush() = default;

    // Copies the geometry and replaces the target's stops by copies of these, in order.
    void CopyTo(KDGradientBrush* target) const;
    // Appends a stop at the end of the list (the list is in display order).
    void AppendStop(float position, const LGuiColorAlpha& colour);

    // The description for a figure of the given half-size.
    virtual void ComputeGraphicsBrush(LBrushInfo& info, const Vec2<float>& halfSize) const = 0;

    void FillPath(KDPainter& painter, const LGraphicsPath& path, const Vec2<float>& halfSize) const override;
    void FillPath(KDPainter& painter, const LGraphicsPath& path, const Vec2<float>& halfSize, float sx,
                  float sy) const override;
    void DrawPath(KDPainter& painter, const LGraphicsPath& path, const Vec2<float>& halfSize, float width,
                  const LLineStyle* style) const override;

    // Linear: start (x, y), end (x, y); radial: centre (x, y), second point (x, y). Normalised
    // figure coordinates: -1 ... +1 spans the half-size.
    float geometry[4] = {0, 0.5f, 1, 0.5f};
    LList<KDGradientStop> lstStops;  // owned, in display order
};

class KDLinearGradientBrush : public KDGradientBrush {
public:
    int GetBrushType() const override { return kKDBrushLinear; }
    KDBrush* MakeClone() const override;
    void ComputeGraphicsBrush(LBrushInfo& info, const Vec2<float>& halfSize) const override;
};

class KDRadialGradientBrush : public KDGradientBrush {
public:
    int GetBrushType() const override { return kKDBrushRadial; }
    KDBrush* MakeClone() const override;
    void ComputeGraphicsBrush(LBrushInfo& info, const Vec2<float>& halfSize) const override;
};

// Fills the description's stops from the list: the first 18 stops, framed by an entry at 0 in
// the first one's colour and an entry at 1 in the last used one's colour. An empty list leaves
// the description as it is.
void KDMakeStopPoints(LBrushInfo& info, const LList<KDGradientStop>& stops);
