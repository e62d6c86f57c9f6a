/*
 * Exercises the containers of llib/gen (growable vectors, plain arrays, linked lists and key maps)
 * mostly by counting live objects and checking what survives each operation. The small helper
 * types keep static counters, which tests usually set to zero before an inner block; when that
 * block ends and the container is destroyed, a counter that is not back at zero means a leak or a
 * double delete. Capacity rules, failed allocations, sort order, ownership and text that is too
 * long are each driven through the public operations, and the results are read straight from
 * public fields such as data, size and head.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "llib/gen/list.h"
#include "llib/gen/map.h"
#include "llib/gen/stringlistable.h"
#include "llib/gen/stringlong.h"

namespace {

// An element that counts its live instances and remembers a value.
struct Counted {
    static int live;
    int value = -1;
    Counted() { ++live; }
    Counted(const Counted& other) : value(other.value) { ++live; }
    // Leaves live alone, because assignment creates no object; only constructors and the
    // destructor may change the count.
    Counted& operator=(const Counted&) = default;
    ~Counted() { --live; }
};
int Counted::live = 0;

// An element that owns a resource made by its default constructor, like a tooltip holder:
// assignment from a kept element takes the resource over and hands back its own.
struct Resource {
    static int live;
    int id;
    explicit Resource(int id_) : id(id_) { ++live; }
    ~Resource() { --live; }
};
int Resource::live = 0;

struct ResourceHolder {
    static int made;
    // Each default construction draws a new id, so an element that was rebuilt instead of carried
    // over shows up as a changed id.
    Resource* resource = new Resource(++made);  // owned
    ResourceHolder() = default;
    ResourceHolder(const ResourceHolder&) = delete;
    ResourceHolder& operator=(const ResourceHolder&) = delete;
    // Swapping keeps both sides owning exactly one resource. The source's destructor then deletes
    // the one this holder was built with, so nothing leaks and nothing is deleted twice.
    ResourceHolder& operator=(ResourceHolder&& other) noexcept
    {
        std::swap(resource, other.resource);
        return *this;
    }
    ~ResourceHolder() { delete resource; }
};
int ResourceHolder::made = 0;

}  // namespace

// --- LVector ---

TEST(LVector, SetSizeGrowthRule)
{
    struct Case {
        const char* what;
        uint64_t capacity, newSize, expectCapacity;
    };
    // The expected capacity is the larger of the request and twice the old capacity, but only when
    // the request does not fit. From 10, a size of 11 gives 20, while 25 exceeds 20 and is taken
    // as is. From 0, doubling yields 0, so 3 is used.
    static const Case kCases[] = {
        {"one past doubles", 10, 11, 20},
        {"far past takes the size", 10, 25, 25},
        {"within capacity keeps it", 10, 7, 10},
        {"from empty takes the size", 0, 3, 3},
        {"exactly the capacity keeps it", 10, 10, 10},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        LVector<int> v;
        v.SetArrayCapacity(c.capacity);
        v.SetSize(c.newSize);
        EXPECT_EQ(v.size, c.newSize);
        EXPECT_EQ(v.capacity, c.expectCapacity);
    }
}

TEST(LVector, GrowingKeepsElements)
{
    LVector<int> v;
    for (int i = 0; i < 1000; ++i) {
        // Growing by one each time forces repeated reallocation, at capacities 1, 2, 4 and so on
        // up to 1024, and each move must carry the earlier values along.
        v.SetSize(uint64_t(i) + 1);
        v[uint64_t(i)] = i * 3;
    }
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(v[uint64_t(i)], i * 3);
}

TEST(LVector, ShrinkingCapacityKeepsTheFirstElements)
{
    LVector<int> v;
    v.SetSize(5);
    for (int i = 0; i < 5; ++i) v[uint64_t(i)] = 10 + i;
    // A capacity below the size pulls the size down with it: five elements become three, and 10,
    // 11 and 12 survive.
    v.SetArrayCapacity(3);
    EXPECT_EQ(v.size, 3u);
    EXPECT_EQ(v.capacity, 3u);
    EXPECT_EQ(v[0], 10);
    EXPECT_EQ(v[2], 12);

    v.SetSize(1);  // only lowers the size
    EXPECT_EQ(v.capacity, 3u);
    EXPECT_EQ(v[0], 10);

    v.SetArrayCapacity(0);
    EXPECT_EQ(v.data, nullptr);
    EXPECT_EQ(v.size, 0u);
}

// The number of constructed objects follows the capacity, not the size. Slots past the size are
// already live objects, so raising the size within the capacity constructs nothing.
TEST(LVector, ClassSlotsLiveExactlyWhileAllocated)
{
    Counted::live = 0;
    {
        LVector<Counted> v;
        v.SetArrayCapacity(4);
        EXPECT_EQ(Counted::live, 4);
        v.SetSize(3);
        for (int i = 0; i < 3; ++i) v[uint64_t(i)].value = i + 1;
        // The count must be 9 and not 13: the four old slots are destroyed once their values have
        // moved to the new array.
        v.SetArrayCapacity(9);
        EXPECT_EQ(Counted::live, 9);
        EXPECT_EQ(v[2].value, 3);
        v.SetArrayCapacity(2);
        EXPECT_EQ(Counted::live, 2);
        EXPECT_EQ(v[0].value, 1);
        EXPECT_EQ(v[1].value, 2);
        // Drops the contents and resets the size to 0, yet five default-built slots exist, which
        // is why slot 0 can be read below.
        v.SetArrayCapacityNoCopy(5);
        EXPECT_EQ(Counted::live, 5);
        EXPECT_EQ(v.size, 0u);
        EXPECT_EQ(v[0].value, -1);  // fresh slots

        LVector<Counted> copy(v);
        EXPECT_EQ(copy.capacity, 0u);  // a copy holds the elements in use only
        v.SetSize(2);
        v[1].value = 7;
        copy = v;
        EXPECT_EQ(copy.size, 2u);
        EXPECT_EQ(copy[1].value, 7);
        // The move takes over the array and leaves the source's data null. If both kept the
        // pointer, the elements would be destroyed twice and the final count would fall below
        // zero.
        LVector<Counted> moved(std::move(copy));
        EXPECT_EQ(copy.data, nullptr);
        EXPECT_EQ(moved[1].value, 7);
    }
    EXPECT_EQ(Counted::live, 0);
}

TEST(LVector, NoCopyAtSameCapacityStillGivesFreshSlots)
{
    LVector<Counted> v;
    v.SetSize(3);
    v[0].value = 42;
    // An unchanged capacity must not be treated as nothing to do, or slot 0 would still hold 42.
    v.SetArrayCapacityNoCopy(3);
    EXPECT_EQ(v.size, 0u);
    EXPECT_EQ(v.capacity, 3u);
    EXPECT_EQ(v[0].value, -1);
}

// ResourceHolder cannot be copied and has no move constructor, so kept elements reach a new array
// by move assignment onto default-built slots. The ids prove that the original resources travelled
// with them.
TEST(LVector, ReallocationKeepsOwnedResourcesOfKeptElements)
{
    Resource::live = 0;
    ResourceHolder::made = 0;
    {
        LVector<ResourceHolder> v;
        v.SetArrayCapacity(3);
        v.SetSize(3);
        const int first = v[0].resource->id;
        const int third = v[2].resource->id;
        v.SetArrayCapacity(8);  // grow: kept elements keep their own resources
        EXPECT_EQ(Resource::live, 8);
        EXPECT_EQ(v[0].resource->id, first);
        EXPECT_EQ(v[2].resource->id, third);
        v.SetArrayCapacity(2);  // shrink: the dropped element's resource goes
        EXPECT_EQ(Resource::live, 2);
        EXPECT_EQ(v[0].resource->id, first);
    }
    EXPECT_EQ(Resource::live, 0);
}

TEST(LVector, LargeOperationsReportFailureAndLeaveTheVectorEmpty)
{
    // With a 64-bit ptrdiff_t the last two values are both 2^63; with a 32-bit one the last is
    // 2^31. In either case the count exceeds what one array may span.
    static const uint64_t kImpossible[] = {
        ~uint64_t(0),
        uint64_t(1) << 63,
        uint64_t(PTRDIFF_MAX) + 1,
    };
    for (uint64_t n : kImpossible) {
        SCOPED_TRACE(n);
        LVector<unsigned char> v;
        // The vector is filled first to show that a failed call also gives up the old contents.
        // After a false result the earlier 100 bytes are gone, so callers cannot fall back on
        // them.
        ASSERT_TRUE(v.SetSizeLarge(100));
        memset(v.data, 7, 100);
        EXPECT_FALSE(v.SetSizeLarge(n));
        EXPECT_EQ(v.data, nullptr);
        EXPECT_EQ(v.size, 0u);
        EXPECT_EQ(v.capacity, 0u);

        // A failure does not spoil the vector for later use: the same object allocates again here
        // before the next refusal.
        ASSERT_TRUE(v.SetArrayCapacityLarge(10));
        EXPECT_FALSE(v.SetArrayCapacityLarge(n));
        EXPECT_EQ(v.data, nullptr);
        EXPECT_EQ(v.capacity, 0u);
    }

    // The byte size of a wider element is judged, not its count alone.
    LVector<uint64_t> wide;
    // With a 64-bit ptrdiff_t this is 2^61 - 1 elements of 8 bytes, or 2^64 - 8 bytes. The product
    // does not wrap, and the count alone is below the limit, so only a check on the byte size
    // refuses it.
    EXPECT_FALSE(wide.SetSizeLarge(uint64_t(PTRDIFF_MAX) / 4));
    EXPECT_EQ(wide.size, 0u);
}

TEST(LVector, LargeOperationsFollowTheOrdinaryRules)
{
    LVector<unsigned char> v;
    ASSERT_TRUE(v.SetSizeLarge(10));
    for (int i = 0; i < 10; ++i) v[uint64_t(i)] = (unsigned char)i;
    ASSERT_TRUE(v.SetSizeLarge(11));
    EXPECT_EQ(v.capacity, 20u);
    EXPECT_EQ(v[9], 9);
    ASSERT_TRUE(v.SetArrayCapacityLarge(4));
    EXPECT_EQ(v.size, 4u);
    EXPECT_EQ(v[3], 3);
    // Size zero counts as success; false is reserved for an allocation that could not be made.
    ASSERT_TRUE(v.SetSizeLarge(0));
    EXPECT_EQ(v.size, 0u);
}

// --- LVectorRef, LArray, LSizedArray ---

TEST(LVectorRef, ElementsStartDefault)
{
    // Raw pointers have to be initialised explicitly, since a plain array new would leave them
    // indeterminate.
    LVectorRef<int*> pointers(5);
    EXPECT_EQ(pointers.count, 5u);
    for (uint64_t i = 0; i < 5; ++i) EXPECT_EQ(pointers[i], nullptr);

    Counted::live = 0;
    {
        LVectorRef<Counted> objects(3);
        EXPECT_EQ(Counted::live, 3);
    }
    EXPECT_EQ(Counted::live, 0);
}

TEST(LArray, SetArraySizeGivesFreshElementsAndAssignMoves)
{
    Counted::live = 0;
    {
        LArray<Counted> a(3);
        EXPECT_EQ(Counted::live, 3);
        a[1].value = 5;
        // Unlike LVector's SetArrayCapacity, this carries nothing over: the 5 stored in slot 1 is
        // replaced by the default -1.
        a.SetArraySize(4);
        EXPECT_EQ(Counted::live, 4);
        EXPECT_EQ(a[1].value, -1);

        a[0].value = 9;
        LArray<Counted> b(2);
        // Ownership of a's array passes to b and b's own two elements are destroyed, so the count
        // drops from 6 to 4.
        b.Assign(a);
        EXPECT_EQ(a.data, nullptr);
        EXPECT_EQ(b[0].value, 9);
        EXPECT_EQ(Counted::live, 4);
        // Self-assignment has to leave the array in place; releasing the target first would
        // destroy the very elements being handed over.
        b.Assign(b);
        EXPECT_EQ(b[0].value, 9);
        a.SetArraySize(0);
        EXPECT_EQ(a.data, nullptr);
    }
    EXPECT_EQ(Counted::live, 0);
}

TEST(LArray, LargeAllocationReportsFailure)
{
    LArray<unsigned char> a;
    ASSERT_TRUE(a.SetArrayCapacityLarge(64));
    EXPECT_NE(a.data, nullptr);
    EXPECT_FALSE(a.SetArrayCapacityLarge(~uint64_t(0)));
    EXPECT_EQ(a.data, nullptr);
}

// LSizedArray constructs objects by capacity and merely stores size as a number. Changing the
// capacity leaves size untouched, while Assign transfers it and zeroes the source.
TEST(LSizedArray, CapacityAndSizeAreSetApart)
{
    Counted::live = 0;
    {
        LSizedArray<Counted> a(6, 2);
        EXPECT_EQ(Counted::live, 6);
        EXPECT_EQ(a.size, 2u);
        a.SetArrayCapacity(3);
        EXPECT_EQ(Counted::live, 3);
        EXPECT_EQ(a.size, 2u);  // the user sets it

        LSizedArray<Counted> b;
        b.Assign(a);
        EXPECT_EQ(a.data, nullptr);
        EXPECT_EQ(a.size, 0u);
        EXPECT_EQ(b.size, 2u);
        EXPECT_EQ(Counted::live, 3);
    }
    EXPECT_EQ(Counted::live, 0);

    // A size of 5 with no storage is accepted. After the failed allocation data is null but size
    // is still 5, so size says nothing about whether storage exists.
    LSizedArray<unsigned char> bytes(0, 5);
    EXPECT_FALSE(bytes.SetArrayCapacityLarge(uint64_t(1) << 63));
    EXPECT_EQ(bytes.data, nullptr);
    EXPECT_EQ(bytes.size, 5u);
    EXPECT_TRUE(bytes.SetArrayCapacityLarge(8));
    EXPECT_NE(bytes.data, nullptr);
}

// --- Comparators ---

TEST(LArrayCompare, AscendingAndDescendingSortWithQsort)
{
    // The largest unsigned value rules out comparing by subtraction: 0 - 0xFFFFFFFF wraps to 1 and
    // would put 0 after it.
    unsigned int values[] = {5, 1, 4, 1, 0xFFFFFFFFu, 0};
    qsort(values, 6, sizeof values[0], &LArrayAscendingCompare<unsigned int>);
    const unsigned int ascending[] = {0, 1, 1, 4, 5, 0xFFFFFFFFu};
    EXPECT_EQ(memcmp(values, ascending, sizeof values), 0);

    long signedValues[] = {-3, 7, 0, 7, -100};
    qsort(signedValues, 5, sizeof signedValues[0], &LArrayDescendingCompare<long>);
    const long descending[] = {7, 7, 0, -3, -100};
    EXPECT_EQ(memcmp(signedValues, descending, sizeof signedValues), 0);

    const unsigned int key = 4;
    // The search needs the array sorted by the same comparator, so it relies on values still being
    // in the ascending order made above.
    EXPECT_NE(bsearch(&key, values, 6, sizeof values[0], &LArrayAscendingCompare<unsigned int>), nullptr);
    const unsigned int missing = 3;
    EXPECT_EQ(bsearch(&missing, values, 6, sizeof values[0], &LArrayAscendingCompare<unsigned int>), nullptr);
}

TEST(LArrayCompare, PointersOrderByAddress)
{
    int objects[3];
    int* pointers[] = {&objects[2], &objects[0], &objects[1]};
    qsort(pointers, 3, sizeof pointers[0], &LArrayAscendingCompare<int*>);
    EXPECT_EQ(pointers[0], &objects[0]);
    EXPECT_EQ(pointers[2], &objects[2]);
    int* same = &objects[1];
    // The comparator receives the addresses of array slots. These two slots differ but hold the
    // same pointer, so 0 shows that the stored pointers are compared and not where they lie.
    EXPECT_EQ(LArrayAscendingCompare<int*>(&same, &pointers[1]), 0);
}

// NaN ranks above an ordinary number and equal to itself. If it compared equal to everything, 1
// and 2 would both equal NaN yet differ from each other, and qsort requires a consistent order.
TEST(LArrayCompare, FloatKeysStayConsistentWithNaN)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(LListCompareFloatKeys(0.25f, 0.25f), 0);
    EXPECT_EQ(LListCompareFloatKeys(0.25f, 0.5f), -1);
    EXPECT_EQ(LListCompareFloatKeys(0.5f, 0.25f), 1);
    EXPECT_EQ(LListCompareFloatKeys(nan, 1.0f), 1);
    EXPECT_EQ(LListCompareFloatKeys(1.0f, nan), -1);
    EXPECT_EQ(LListCompareFloatKeys(nan, nan), 0);
}

// --- LList ---

namespace {

struct Item {
    static int live;
    Item* next = nullptr;
    int key;
    int serial;
    Item(int key_, int serial_) : key(key_), serial(serial_) { ++live; }
    // The link is deliberately not copied: next stays null, so a copy starts outside any list.
    Item(const Item& other) : key(other.key), serial(other.serial) { ++live; }
    ~Item() { --live; }
};
int Item::live = 0;

// Returns the raw difference, so only its sign matters. The subtraction needs keys close enough
// not to overflow int; those used here run from -1 to 9.
int LListSortCompare(const Item& a, const Item& b)
{
    return a.key - b.key;
}

// Walks the keys backwards because AddHead puts each item in front, so the list reads in array
// order. The serial records the item's index in keys, and the list owns the new items.
void Fill(LList<Item>& list, const int* keys, int count)
{
    for (int i = count - 1; i >= 0; --i) list.AddHead(new Item(keys[i], i));
}

}  // namespace

TEST(LList, ClearDeletesEveryElement)
{
    Item::live = 0;
    {
        LList<Item> list;
        const int keys[] = {1, 2, 3, 4};
        Fill(list, keys, 4);
        EXPECT_EQ(Item::live, 4);
        list.Clear();
        EXPECT_EQ(list.head, nullptr);
        EXPECT_EQ(Item::live, 0);
        Fill(list, keys, 4);
    }
    EXPECT_EQ(Item::live, 0);  // the destructor clears
}

TEST(LList, ComparatorIsZeroForEqualKeysAndAntisymmetric)
{
    Item a(3, 0), b(3, 1), c(9, 2);
    Item* pa = &a;
    Item* pb = &b;
    Item* pc = &c;
    EXPECT_EQ((LListArrayComparePtr<Item*, Item>(&pa, &pb)), 0);
    EXPECT_EQ((LListArrayComparePtr<Item*, Item>(&pa, &pa)), 0);
    // The keys 3 and 9 differ by -6, but the wrapper reduces the result to -1.
    EXPECT_EQ((LListArrayComparePtr<Item*, Item>(&pa, &pc)), -1);
    EXPECT_EQ((LListArrayComparePtr<Item*, Item>(&pc, &pa)), 1);
}

TEST(LList, SortOrdersAndRelinks)
{
    struct Case {
        const char* what;
        int count;
        int keys[8];
    };
    static const Case kCases[] = {
        {"empty", 0, {}},
        {"one element", 1, {7}},
        {"two reversed", 2, {2, 1}},
        {"already sorted", 5, {1, 2, 3, 4, 5}},
        {"reversed", 5, {5, 4, 3, 2, 1}},
        {"all equal", 6, {4, 4, 4, 4, 4, 4}},
        {"mixed with repeats", 8, {3, -1, 3, 0, 8, -1, 3, 2}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Item::live = 0;
        {
            LList<Item> list;
            Fill(list, c.keys, c.count);
            Item* const oldHead = list.head;
            list.Sort();
            ASSERT_EQ(list.GetCount(), uint64_t(c.count));
            if (c.count == 1) {
                EXPECT_EQ(list.head, oldHead);
            }
            // The serials show that sorting only relinked the items: none may appear twice, and
            // together with the matching count that means none was lost. The order among equal
            // keys is not checked, as qsort does not promise to keep it.
            bool seen[8] = {};
            int previous = -1000;
            for (Item* e = list.head; e; e = e->next) {
                EXPECT_LE(previous, e->key);
                previous = e->key;
                EXPECT_FALSE(seen[e->serial]);
                seen[e->serial] = true;
                EXPECT_EQ(e->key, c.keys[e->serial]);
            }
        }
        EXPECT_EQ(Item::live, 0);
    }
}

TEST(LList, SortOfManyEqualKeysStaysInBounds)
{
    // Long runs of equal keys; run under the address sanitizer this shows qsort is never led
    // outside the array by a contradictory comparator.
    LList<Item> list;
    const int kCount = 20000;
    // The remainders cycle through 0, 2, 1, giving about 6,667 items for each of only three keys.
    for (int i = 0; i < kCount; ++i) list.AddHead(new Item((i * 7919) % 3, i));
    list.Sort();
    uint64_t count = 0;
    int previous = -1;
    for (Item* e = list.head; e; e = e->next, ++count) {
        ASSERT_LE(previous, e->key);
        previous = e->key;
    }
    EXPECT_EQ(count, uint64_t(kCount));
}

TEST(LList, StringListablesSortInByteOrder)
{
    LList<LStringListable> list;
    // Byte order puts "Alpha" before "alpha" (65 before 97). The last text begins with byte 0xC3,
    // which must count as 195 to sort after "beta"; as a signed char it would be -61 and come
    // first among the non-empty texts.
    static const char* const kTexts[] = {"beta", "Alpha", "alpha", "", "beta", "\xC3\xA9t\xC3\xA9"};
    for (const char* text : kTexts) {
        auto* e = new LStringListable;
        ASSERT_TRUE(e->SetText(text));
        list.AddHead(e);
    }
    list.Sort();
    static const char* const kSorted[] = {"", "Alpha", "alpha", "beta", "beta", "\xC3\xA9t\xC3\xA9"};
    const LStringListable* e = list.head;
    for (const char* expected : kSorted) {
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->text, expected);
        e = e->next;
    }
    EXPECT_EQ(e, nullptr);
}

TEST(LStringListable, TextThatDoesNotFitIsRefused)
{
    LStringListable e;
    ASSERT_TRUE(e.SetText("kept"));
    // The longest text accepted has 259 characters. One more is refused outright instead of being
    // cut, and the previous text stays. A null pointer is accepted and means empty text.
    const std::string fits(259, 'x');
    const std::string tooLong(260, 'y');
    EXPECT_FALSE(e.SetText(tooLong.c_str()));
    EXPECT_STREQ(e.text, "kept");
    EXPECT_TRUE(e.SetText(fits.c_str()));
    EXPECT_EQ(strlen(e.text), 259u);
    EXPECT_TRUE(e.SetText(nullptr));
    EXPECT_STREQ(e.text, "");
}

TEST(LListCopy, ReplacesDestinationWithCopiesInOrder)
{
    LList<LPointListableTemplate<float>> source;
    source.AddHead(new LPointListableTemplate<float>(3, 30));
    source.AddHead(new LPointListableTemplate<float>(2, 20));
    source.AddHead(new LPointListableTemplate<float>(1, 10));

    LList<LPointListableTemplate<float>> destination;
    destination.AddHead(new LPointListableTemplate<float>(99, 99));
    LListCopy(destination, source);
    ASSERT_EQ(destination.GetCount(), 3u);
    float x = 1;
    for (auto* p = destination.head; p; p = p->next, x += 1) {
        EXPECT_EQ(p->x, x);
        EXPECT_EQ(p->y, x * 10);
    }
    EXPECT_NE(destination.head, source.head);  // copies, not shared elements

    // Copying a list onto itself must keep its elements; clearing the destination first would
    // empty the source as well.
    LListCopy(source, source);
    EXPECT_EQ(source.GetCount(), 3u);
}

TEST(LListablePtr, ListDeletesOwnedObjects)
{
    Counted::live = 0;
    {
        LList<LListablePtr<Counted>> list;
        list.AddHead(new LListablePtr<Counted>(new Counted));
        list.AddHead(new LListablePtr<Counted>(new Counted));
        // The reference only points at the object and does not own it. If it deleted the object
        // too, the count would end at -1 instead of 0.
        LListableRef<Counted> ref(list.head->ptr);
        EXPECT_EQ(ref.ref, list.head->ptr);
        EXPECT_EQ(Counted::live, 2);
    }
    EXPECT_EQ(Counted::live, 0);
}

// --- LMap ---

TEST(LMap, ReplacingKeepsThePlaceAndNewKeysGoFirst)
{
    LMap<long, LStringLongTemplate<char>> map;
    ASSERT_TRUE(map.SetValue(1, "one"));
    ASSERT_TRUE(map.SetValue(2, "two"));
    ASSERT_TRUE(map.SetValue(3, "three"));
    // Replacing a value reuses the existing node, so key 2 stays in the middle instead of moving
    // to the front, and no second node appears.
    ASSERT_TRUE(map.SetValue(2, "TWO"));

    static const long kOrder[] = {3, 2, 1};
    static const char* const kValues[] = {"three", "TWO", "one"};
    const auto* node = map.nodes.head;
    for (int i = 0; i < 3; ++i, node = node->next) {
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->key, kOrder[i]);
        EXPECT_STREQ(node->value.GetBuffer(), kValues[i]);
    }
    EXPECT_EQ(node, nullptr);
    ASSERT_NE(map.Find(1), nullptr);
    EXPECT_STREQ(map.Find(1)->GetBuffer(), "one");
    EXPECT_EQ(map.Find(4), nullptr);
}

TEST(LMap, StringKeysAreCaseSensitiveAndPointerValuesOwned)
{
    // Declared outside the block so that it outlives the map, whose destruction still increments
    // it. Of the three objects, one goes on replacement and two go with the map.
    int deleted = 0;
    struct Tracked : LStringLongTemplate<char> {
        int* counter;
        Tracked(const char* text, int* counter_) : LStringLongTemplate<char>(text), counter(counter_) {}
        ~Tracked() { ++*counter; }
    };
    {
        LMap<LMapStringKeyTemplate<char>, LMapPtrValue<Tracked>> map;
        ASSERT_TRUE(map.SetValue("Key", new Tracked("a", &deleted)));
        ASSERT_TRUE(map.SetValue("key", new Tracked("b", &deleted)));
        EXPECT_EQ(map.nodes.GetCount(), 2u);
        ASSERT_TRUE(map.SetValue("Key", new Tracked("c", &deleted)));
        EXPECT_EQ(deleted, 1);  // the replaced object
        EXPECT_STREQ(map.Find("Key")->ptr->GetBuffer(), "c");
        EXPECT_STREQ(map.Find("key")->ptr->GetBuffer(), "b");
        EXPECT_EQ(map.Find("KEY"), nullptr);
    }
    EXPECT_EQ(deleted, 3);
}

TEST(LMap, KeyThatDoesNotFitIsRefused)
{
    int deleted = 0;
    struct Tracked {
        int* counter;
        explicit Tracked(int* counter_) : counter(counter_) {}
        ~Tracked() { ++*counter; }
    };
    // Destroyed before deleted, because locals go in reverse order; the last Tracked can therefore
    // still write to its counter.
    LMap<LMapStringKeyTemplate<char>, LMapPtrValue<Tracked>> map;
    // The two long keys differ only in their 260th character. Cutting them to 259 would make them
    // one key, and both would match the key that fits.
    const std::string longA = std::string(259, 'k') + "A";
    const std::string longB = std::string(259, 'k') + "B";
    const std::string fits(259, 'k');

    // SetValue takes ownership of the pointer even when it returns false, so a caller must not
    // delete the value after a refusal.
    EXPECT_FALSE(map.SetValue(longA.c_str(), new Tracked(&deleted)));
    EXPECT_EQ(deleted, 1);  // the refused value is not leaked
    EXPECT_FALSE(map.SetValue(longB.c_str(), new Tracked(&deleted)));
    EXPECT_EQ(map.nodes.head, nullptr);

    ASSERT_TRUE(map.SetValue(fits.c_str(), new Tracked(&deleted)));
    EXPECT_NE(map.Find(fits.c_str()), nullptr);
    EXPECT_EQ(map.Find(longA.c_str()), nullptr);  // no merge with the 259-character prefix
}
