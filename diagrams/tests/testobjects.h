// Small objects of every type code and a painter that records its calls, shared by the
// document tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "connector.h"
#include "documentmanager.h"
#include "llib/gui/graphicspath.h"
#include "painter.h"
#include "symbol.h"

// A symbol of any type code; counts its ComputeLayout and LayoutText hooks.
class TestSymbol : public KDSymbol {
public:
    explicit TestSymbol(int type_ = kKDObjectTypeSymbol, const char* name_ = "") : type(type_), name(name_) {}
    int GetObjectType() const override { return type; }
    KDSymbolFactory* GetFactory() const override { return nullptr; }
    void ComputeLayout() override { ++layouts; }
    void CustomLayoutText() override { ++textLayouts; }
    KDImageInstance* GetImageInstance() override { return type == kKDObjectTypeImage ? &image : nullptr; }
    KDLink** GetLinkSlot() override { return type == kKDObjectTypeText ? &link : nullptr; }

    int type;
    std::string name;
    int layouts = 0;
    int textLayouts = 0;
    KDImageInstance image;
    KDLink* link = nullptr;  // not owned
};

// A named connector.
class TestConnector : public KDConnector {
public:
    explicit TestConnector(const char* name_ = "") : name(name_) {}

    // Attaches the text at the head of the list.
    KDLink* Attach(TestSymbol* text)
    {
        KDLink* l = new KDLink;
        l->pConnector = this;
        l->pTextSymbol = text;
        l->pNext = pFirstLink;
        pFirstLink = l;
        text->link = l;
        return l;
    }

    std::string name;
};

// A symbol with one anchor whose scene point is at, leaving by mask, appended to the root.
inline TestSymbol* AddAnchoredSymbol(KDDocumentManager& doc, const Vec2<float>& at, unsigned mask)
{
    TestSymbol* s = new TestSymbol;
    // The anchor sits on the edge the mask names, so the symbol lies behind it.
    Vec2<float> normalised(0, 0);
    if (mask == kKDAnchorLeft) normalised = Vec2<float>(-1, 0);
    if (mask == kKDAnchorRight) normalised = Vec2<float>(1, 0);
    if (mask == kKDAnchorTop) normalised = Vec2<float>(0, -1);
    if (mask == kKDAnchorBottom) normalised = Vec2<float>(0, 1);
    s->vPosition = at - normalised;
    const KDAnchor anchor(normalised.x, normalised.y, mask);
    s->SetAnchors(&anchor, 1);
    KDObject* o = s;
    doc.Append(&o, 1, nullptr);
    return s;
}

// A connector of the type between two symbols (either may be null), appended to the root.
inline KDConnector* AddConnector(KDDocumentManager& doc, KDConnectorType type, KDSymbol* a, KDSymbol* b)
{
    KDConnector* k = new KDConnector;
    doc.SetConnectorType(k, type);
    k->nArrowB = kKDArrowNone;
    doc.SetConnectionA(k, a, 0);
    doc.SetConnectionB(k, b, 0);
    KDObject* o = k;
    doc.Append(&o, 1, nullptr);
    return k;
}

inline std::vector<Vec2<float>> Points(const KDConnector* k)
{
    return std::vector<Vec2<float>>(k->arPoints.data, k->arPoints.data + k->arPoints.size);
}

inline std::string Describe(const std::vector<Vec2<float>>& points)
{
    std::string out;
    char buffer[64];
    for (const Vec2<float>& p : points) {
        snprintf(buffer, sizeof buffer, "(%g, %g)", double(p.x), double(p.y));
        if (!out.empty()) out += " ";
        out += buffer;
    }
    return out;
}

// Equal within the document tolerance, point by point.
inline ::testing::AssertionResult SameRoute(const std::vector<Vec2<float>>& actual,
                                            const std::vector<Vec2<float>>& expected)
{
    bool same = actual.size() == expected.size();
    for (size_t i = 0; same && i < actual.size(); ++i)
        same = std::fabs(actual[i].x - expected[i].x) <= 1e-3f && std::fabs(actual[i].y - expected[i].y) <= 1e-3f;
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "route " << Describe(actual) << ", expected " << Describe(expected);
}

// The names of a parent's children in list order, checked against the links both ways.
inline std::string ChildNames(const KDObject* parent)
{
    std::string out;
    const KDObject* last = nullptr;
    for (const KDObject* c = parent->pFirstChild; c; c = c->pNextSibling) {
        if (!out.empty()) out += ",";
        if (const TestSymbol* s = dynamic_cast<const TestSymbol*>(c))
            out += s->name;
        else if (const TestConnector* k = dynamic_cast<const TestConnector*>(c))
            out += k->name;
        else
            out += "?";
        if (c->pParent != parent) out += "(bad parent)";
        last = c;
    }
    if (parent->pLastChild != last) out += " (bad last child)";
    return out;
}

// Records what reaches the painter.
class RecordingPainter : public KDPainter {
public:
    struct Call {
        std::string what;
        LBrushInfo brush;
        LBoundingBox2T<float> bounds;  // of the path, untransformed; an image's box
        std::vector<LPointTemplate<float>> points;  // of the path, every segment's in order
        float width = 0;
        bool hasStyle = false;
        LLineStyle style;
        LMatrix<float> transform;
        std::string text;
    };

    void Transform(const LMatrix<float>& m) override { Add("Transform").transform = m; }
    void TransformReset(const LMatrix<float>& m) override { Add("TransformReset").transform = m; }
    void DrawPath(const LBrushInfo& brush, const LGraphicsPath& path, float width, const LLineStyle* style) override
    {
        Call& c = Add("DrawPath");
        c.brush = brush;
        c.bounds = path.GetBounds();
        c.points = Points(path);
        c.width = width;
        c.hasStyle = style != nullptr;
        if (style) c.style = *style;
    }
    void FillPath(const LBrushInfo& brush, const LGraphicsPath& path) override
    {
        Call& c = Add("FillPath");
        c.brush = brush;
        c.bounds = path.GetBounds();
        c.points = Points(path);
    }
    void SetFont(const LFontAttributes&) override { Add("SetFont"); }
    void SetTextColor(LGuiColorRef) override { Add("SetTextColor"); }
    void SetTextColor(LGuiColorAlpha) override { Add("SetTextColor"); }
    void DrawText(const char* text, unsigned long, LPointTemplate<float>) override { Add("DrawText").text = text; }
    void DrawImage(const LImageBuffer&, float x, float y, float w, float h) override
    {
        Add("DrawImage").bounds = LBoundingBox2T<float>(x, y, x + w, y + h);
    }
    void DrawImage(const LVectorImage&, float, float, float, float) override { Add("DrawVectorImage"); }
    void DrawRotatedImage(const LImageBuffer&, float x, float y, float w, float h) override
    {
        Add("DrawRotatedImage").bounds = LBoundingBox2T<float>(x, y, x + w, y + h);
    }

    int Count(const std::string& what) const
    {
        int n = 0;
        for (const Call& c : calls) n += c.what == what;
        return n;
    }
    const Call* First(const std::string& what) const
    {
        for (const Call& c : calls)
            if (c.what == what) return &c;
        return nullptr;
    }

    std::vector<Call> calls;

private:
    static std::vector<LPointTemplate<float>> Points(const LGraphicsPath& path)
    {
        std::vector<LPointTemplate<float>> out;
        for (const LGraphicsPathSegment* s = path.first; s; s = s->next)
            for (uint64_t i = 0; i < s->pointCount; ++i) out.push_back(s->points[i]);
        return out;
    }
    Call& Add(const char* what)
    {
        calls.emplace_back();
        calls.back().what = what;
        return calls.back();
    }
};
