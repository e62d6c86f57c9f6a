// The vector image and its elements. The clip path of an element is a drawing-layer path.
#include "llib/graphics/vectorimage.h"

#include <cstring>

// Copies at most 259 characters and terminates.
static void LVectorImageCopyBounded(char* destination, const char* source)
{
    size_t n = 0;
    if (source)
        while (n < 259 && source[n]) {
            destination[n] = source[n];
            ++n;
        }
    destination[n] = 0;
}

static void LVectorImageCopyPoints(LList<LPointListableTemplate<float> >& destination,
                                   const LList<LPointListableTemplate<float> >& source)
{
    LPointListableTemplate<float>* tail = nullptr;
    for (const LPointListableTemplate<float>* p = source.head; p; p = p->next) {
        LPointListableTemplate<float>* copy = new LPointListableTemplate<float>(p->x, p->y);
        if (tail)
            tail->next = copy;
        else
            destination.head = copy;
        tail = copy;
    }
}

// --- Elements ---

LVectorImageElement::LVectorImageElement(LVectorImageElementType type_, const char* id_) : type(type_)
{
    SetId(id_);
}

LVectorImageElement::~LVectorImageElement() = default;  // the clip path frees its segments

void LVectorImageElement::SetId(const char* text)
{
    LVectorImageCopyBounded(id, text);
}

LVectorImageShape::~LVectorImageShape() = default;  // the stroke frees its dash array

LVectorImagePolygon::LVectorImagePolygon(const LList<LPointListableTemplate<float> >& source)
    : LVectorImageShape(LVectorImageElementTypePolygon, "")
{
    LVectorImageCopyPoints(points, source);
}

LVectorImagePolyline::LVectorImagePolyline(const LList<LPointListableTemplate<float> >& source)
    : LVectorImageShape(LVectorImageElementTypePolyline, "")
{
    LVectorImageCopyPoints(points, source);
}

void LVectorImagePath::Append(LVectorImagePathCommand* command)
{
    command->next = nullptr;
    if (last)
        last->next = command;
    else
        commands.head = command;
    last = command;
}

LVectorImageTextSegment::LVectorImageTextSegment(const char* text_, float x_, float y_, float rotation_)
    : LVectorImageShape(LVectorImageElementTypeTextSegment, ""), x(x_), y(y_), rotation(rotation_)
{
    LVectorImageCopyBounded(text, text_);
}

LVectorImageText::LVectorImageText(const LFontAttributes& font_, LVectorImageTextAnchorType anchor_)
    : LVectorImageShape(LVectorImageElementTypeText, ""), font(font_), anchor(anchor_)
{
}

LVectorImageText::~LVectorImageText()
{
    while (segments) {
        LVectorImageElement* segment = segments;
        segments = static_cast<LVectorImageTextSegment*>(segment->next);
        segment->next = nullptr;
        delete segment;
    }
    last = nullptr;
}

void LVectorImageText::Append(LVectorImageTextSegment* segment)
{
    segment->next = nullptr;
    if (last)
        last->next = segment;
    else
        segments = segment;
    last = segment;
}

LVectorImageTextArea::LVectorImageTextArea(const char* text_, const LBoundingBox2T<float>& box_,
                                           const LDrawTextFormat& format_, const LFontAttributes& font_, bool flag_)
    : LVectorImageShape(LVectorImageElementTypeTextArea, ""), text(text_ ? text_ : ""), box(box_), format(format_),
      font(font_), flag(flag_)
{
}

// --- The image ---

LVectorImage::~LVectorImage()
{
    while (first) {
        LVectorImageElement* element = first;
        first = element->next;
        element->next = nullptr;
        delete element;
    }
    last = nullptr;
}

void LVectorImage::Append(LVectorImageElement* element)
{
    element->next = nullptr;
    if (last)
        last->next = element;
    else
        first = element;
    last = element;
}
