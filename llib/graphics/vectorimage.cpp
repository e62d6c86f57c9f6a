// The vector image and its elements. The clip path of an element is a drawing-layer path.
#include "llib/graphics/vectorimage.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "llib/gen/memory.h"

// Copies at most 259 characters and terminates.
static void LVectorImageCopyBounded(char* destination, const char* source)
{
    size_t n = 0;
    // A null source gives an empty string. The terminator can land at index 259, so the
    // destination needs room for 260 characters.
    if (source)
        while (n < 259 && source[n]) {
            destination[n] = source[n];
            ++n;
        }
    destination[n] = 0;
}

// Deep copy in the source's order, keeping a tail so that each node is linked without walking the
// list. The destination must start empty, since its head is overwritten.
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

namespace {

// In front of every element: the slab it lies in, held, or null for a heap block of its own.
struct alignas(16) ElementHead {
    void* slab;
};

}  // namespace

void* LVectorImageElement::operator new(size_t bytes)
{
    // The caller gets the address just past the head, and operator delete steps back by one head
    // to find it.
    ElementHead* head = static_cast<ElementHead*>(::operator new(sizeof(ElementHead) + bytes));
    head->slab = nullptr;
    return head + 1;
}

void* LVectorImageElement::operator new(size_t bytes, LVectorImagePathStore& store)
{
    // Rounded up to 16: with a 16-byte head, a 100-byte element needs 116 and takes 128. The 8
    // bytes added in the call to Take cover the shift onto a 16-byte boundary, which is either 0
    // or 8 from an 8-aligned piece.
    const uint64_t whole = (uint64_t(sizeof(ElementHead)) + bytes + 15) & ~uint64_t(15);
    LVectorImagePathStore::Slab* slab = nullptr;
    // Slabs and their pieces are 8-aligned; the head is put on the next 16.
    void* memory = store.Take(whole + 8, slab);
    // Falls back to a heap block whose head has a null slab, so deletion needs no special case.
    if (!memory) return operator new(bytes);
    const uintptr_t at = (reinterpret_cast<uintptr_t>(memory) + 15) & ~uintptr_t(15);
    ElementHead* head = reinterpret_cast<ElementHead*>(at);
    head->slab = slab;
    return head + 1;
}

void LVectorImageElement::operator delete(void* memory)
{
    if (!memory) return;
    ElementHead* head = static_cast<ElementHead*>(memory) - 1;
    // The head alone decides how the memory goes back, so heap and store elements can be deleted
    // the same way, even after the store is gone.
    if (head->slab)
        LVectorImagePathStore::Release(static_cast<LVectorImagePathStore::Slab*>(head->slab));
    else
        ::operator delete(head);
}

// Called by the language when a constructor throws inside new (store).
void LVectorImageElement::operator delete(void* memory, LVectorImagePathStore&)
{
    operator delete(memory);
}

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

struct LVectorImagePathStore::Slab {
    // One hold for the store while this is its current slab, plus one for each piece handed out.
    // The slab is freed when the count reaches zero.
    std::atomic<uint64_t> holds;
};

LVectorImagePathStore::~LVectorImagePathStore()
{
    // Gives up only the store's own hold; pieces still in use keep the slab alive.
    if (slab) Release(slab);
}

void LVectorImagePathStore::Release(Slab* slab)
{
    // fetch_sub returns the old count, so 1 means this was the last hold. The acquire-release
    // order makes other threads' earlier work on the slab visible before it is freed.
    if (slab->holds.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        slab->~Slab();
        free(slab);
    }
}

// Hands out the next piece of the current slab and adds a hold that the caller must later Release.
// Sizes must be multiples of 8 to keep later pieces aligned. On failure it returns null and leaves
// held and the current slab untouched.
void* LVectorImagePathStore::Take(uint64_t bytes, Slab*& held)
{
    constexpr uint64_t kHead = (sizeof(Slab) + 7) & ~uint64_t(7);
    constexpr uint64_t kFirst = uint64_t(16) << 10, kLargest = uint64_t(16) << 20;
    if (!slab || bytes > size - used) {
        // Each slab four times the one before, up to 16 MB, which take huge pages.
        uint64_t grown = slab ? std::min(size * 4, kLargest) : kFirst;
        // A request too big for the planned slab gets one of exactly its size. With an 8-byte
        // head, a first request of 20000 bytes exceeds 16384 - 8 and makes a slab of 20008.
        if (bytes > grown - kHead) grown = kHead + bytes;
        void* memory = malloc(size_t(grown));
        if (!memory) return nullptr;
        LMemoryAdviseHugePages(memory, grown);
        // Dropped only once the new memory is in hand. Whatever was left at the end of the old
        // slab is never used.
        if (slab) Release(slab);
        slab = new (memory) Slab{{1}};
        used = kHead;
        size = grown;
    }
    // Relaxed is enough because the store's own hold keeps the count above zero here.
    slab->holds.fetch_add(1, std::memory_order_relaxed);
    held = slab;
    void* taken = reinterpret_cast<uint8_t*>(slab) + used;
    used += bytes;
    return taken;
}

struct LVectorImagePath::Block {
    Block* next;
    uint64_t count;
    LVectorImagePathStore::Slab* slab;  // held; null: the block is a heap block of its own
    LVectorImagePathCommand* Commands() { return reinterpret_cast<LVectorImagePathCommand*>(this + 1); }
    bool Holds(const LVectorImagePathCommand* c)
    {
        return c >= Commands() && c < Commands() + count;
    }
};

LVectorImagePath::~LVectorImagePath()
{
    // First pass: commands appended singly are deleted, while those inside a block are only
    // stepped over. The blocks must stay until this walk ends, because it reads next from their
    // commands.
    LVectorImagePathCommand* c = commands.head;
    commands.head = nullptr;
    while (c) {
        LVectorImagePathCommand* next = c->next;
        bool held = false;
        for (Block* b = blocks; b && !held; b = b->next) held = b->Holds(c);
        if (!held) {
            c->next = nullptr;
            delete c;
        }
        c = next;
    }
    while (blocks) {
        Block* b = blocks;
        blocks = b->next;
        LVectorImagePathCommand* held = b->Commands();
        for (uint64_t i = 0; i < b->count; ++i) {
            held[i].parameters.data = nullptr;  // in the block
            held[i].~LVectorImagePathCommand();
        }
        // Read before the block is destroyed, since the block itself lies in the memory about to
        // be released.
        LVectorImagePathStore::Slab* slab = b->slab;
        b->~Block();
        if (slab)
            LVectorImagePathStore::Release(slab);
        else
            ::operator delete(b);
    }
}

// Puts a whole run in one allocation: block head, then the commands, then their values. Values are
// read end to end, so sizes 2, 7, 0 take the first two floats, the next seven and none. The
// parameters pointer may be null if the sizes add up to zero.
void LVectorImagePath::AppendCommands(const LVectorImagePathCommandType* types, const uint8_t* sizes, uint64_t count,
                                      const float* parameters, LVectorImagePathStore* store)
{
    if (count == 0) return;
    uint64_t values = 0;
    for (uint64_t i = 0; i < count; ++i) values += sizes[i];
    static_assert(sizeof(Block) % alignof(LVectorImagePathCommand) == 0, "commands follow the block's head");
    static_assert(sizeof(LVectorImagePathCommand) % alignof(float) == 0, "values follow the commands");
    const uint64_t bytes =
        (sizeof(Block) + count * sizeof(LVectorImagePathCommand) + values * sizeof(float) + 7) & ~uint64_t(7);
    LVectorImagePathStore::Slab* slab = nullptr;
    void* memory = store ? store->Take(bytes, slab) : nullptr;
    if (!memory) memory = ::operator new(size_t(bytes));
    Block* block = new (memory) Block{blocks, count, slab};
    // Blocks are chained newest first; drawing order comes from the command list, not from this
    // chain.
    blocks = block;
    LVectorImagePathCommand* held = block->Commands();
    float* value = reinterpret_cast<float*>(held + count);
    if (values) memcpy(value, parameters, values * sizeof(float));
    for (uint64_t i = 0; i < count; ++i) {
        LVectorImagePathCommand* c = new (held + i) LVectorImagePathCommand;
        c->type = types[i];
        if (sizes[i]) {
            c->parameters.data = value;
            c->parameters.size = sizes[i];
            value += sizes[i];
        }
        // Linked through the same list as single commands, so both kinds can be mixed in any
        // order.
        Append(c);
    }
}

void LVectorImagePath::Append(LVectorImagePathCommand* command)
{
    // The path takes ownership, so a command passed in singly must come from new and belong to no
    // other list.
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
        // The cast holds because Append accepts nothing but text segments.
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
    // Each element is unlinked before it is deleted, and its own head says whether a slab or the
    // heap gets the memory back.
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
    // Any old link is cut, so a chain of elements must be appended one at a time. The image
    // deletes the element later.
    element->next = nullptr;
    if (last)
        last->next = element;
    else
        first = element;
    last = element;
}
