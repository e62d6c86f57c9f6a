// Small objects of every type code and a painter that records its calls, shared by the
// document tests.
#pragma once

#include <string>
#include <vector>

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

// A connector as far as the tree sees it: an object with a list of attached texts.
class TestConnector : public KDObject {
public:
    explicit TestConnector(const char* name_ = "") : name(name_) {}
    ~TestConnector() override
    {
        while (pFirstLink) {
            KDLink* l = pFirstLink;
            pFirstLink = l->pNext;
            delete l;
        }
    }
    int GetObjectType() const override { return kKDObjectTypeConnector; }
    KDLink** GetLinkListHead() override { return &pFirstLink; }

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
    KDLink* pFirstLink = nullptr;  // owned
};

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
        LBoundingBox2T<float> bounds;  // of the path, untransformed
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
        c.width = width;
        c.hasStyle = style != nullptr;
        if (style) c.style = *style;
    }
    void FillPath(const LBrushInfo& brush, const LGraphicsPath& path) override
    {
        Call& c = Add("FillPath");
        c.brush = brush;
        c.bounds = path.GetBounds();
    }
    void SetFont(const LFontAttributes&) override { Add("SetFont"); }
    void SetTextColor(LGuiColorRef) override { Add("SetTextColor"); }
    void SetTextColor(LGuiColorAlpha) override { Add("SetTextColor"); }
    void DrawText(const char* text, unsigned long, LPointTemplate<float>) override { Add("DrawText").text = text; }
    void DrawImage(const LImageBuffer&, float, float, float, float) override { Add("DrawImage"); }
    void DrawImage(const LVectorImage&, float, float, float, float) override { Add("DrawVectorImage"); }
    void DrawRotatedImage(const LImageBuffer&, float, float, float, float) override { Add("DrawRotatedImage"); }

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
    Call& Add(const char* what)
    {
        calls.emplace_back();
        calls.back().what = what;
        return calls.back();
    }
};
