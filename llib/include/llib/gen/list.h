// The in-house containers: growable and fixed arrays, the intrusive singly linked list with its
// sort, the small listable records, and the comparators handed to qsort and bsearch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

// Array allocation that reports failure by a null pointer instead of throwing. A count whose
// byte size no object could have is refused before the allocator is asked. 0 gives null.
template <class T>
T* LContainerAllocateLarge(uint64_t count)
{
    if (count == 0) return nullptr;
    if (count > uint64_t(PTRDIFF_MAX) / sizeof(T)) return nullptr;
    return new (std::nothrow) T[size_t(count)];
}

// --- LVector: growable array ---

// All capacity slots exist at all times: class elements are default-constructed when the
// array is allocated; plain elements are not cleared, so slots between the old and a new size
// hold whatever they held.
template <class T>
class LVector {
public:
    T* data = nullptr;      // owned; capacity slots
    uint64_t size = 0;      // elements in use
    uint64_t capacity = 0;  // elements allocated

    LVector() = default;
    ~LVector() { delete[] data; }

    // A copy holds exactly the elements in use.
    LVector(const LVector& other) { CopyFrom(other); }
    LVector& operator=(const LVector& other)
    {
        if (this != &other) {
            LVector copy(other);
            Swap(copy);
        }
        return *this;
    }
    LVector(LVector&& other) noexcept { Swap(other); }
    LVector& operator=(LVector&& other) noexcept
    {
        if (this != &other) {
            LVector old(std::move(*this));
            Swap(other);
        }
        return *this;
    }

    T& operator[](uint64_t index) { return data[index]; }
    const T& operator[](uint64_t index) const { return data[index]; }
    uint64_t GetSize() const { return size; }

    // Grows the capacity to max(2 x capacity, n) when it is below n; shrinking only lowers size.
    void SetSize(uint64_t n)
    {
        if (n == size) return;
        if (capacity < n) SetArrayCapacity(n > capacity * 2 ? n : capacity * 2);
        size = n;
    }

    // A new array of c slots receives the first min(size, c) elements; the old array is freed
    // with its elements. Kept elements are moved, so an element that owns a resource hands it on
    // and the old slot's destructor releases only what the new default slot brought.
    void SetArrayCapacity(uint64_t c)
    {
        if (c == capacity) return;
        Replace(c ? new T[size_t(c)] : nullptr, c, true);
    }

    // As SetArrayCapacity, but the storage is always replaced by c fresh slots, nothing is kept
    // and size becomes 0.
    void SetArrayCapacityNoCopy(uint64_t c) { Replace(c ? new T[size_t(c)] : nullptr, c, false); }

    // For buffers sized from outside input. When the allocation fails the vector becomes empty
    // (no array, capacity 0, size 0) and the old contents are released; the result says which.
    bool SetArrayCapacityLarge(uint64_t c)
    {
        if (c == capacity) return true;
        T* fresh = LContainerAllocateLarge<T>(c);
        if (c && !fresh) {
            Release();
            return false;
        }
        Replace(fresh, c, true);
        return true;
    }

    // As SetSize with the non-throwing allocation; on failure size is left 0 and false returned.
    bool SetSizeLarge(uint64_t n)
    {
        if (n == size) return true;
        if (capacity < n && !SetArrayCapacityLarge(n > capacity * 2 ? n : capacity * 2)) return false;
        size = n;
        return true;
    }

private:
    void Swap(LVector& other) noexcept
    {
        std::swap(data, other.data);
        std::swap(size, other.size);
        std::swap(capacity, other.capacity);
    }
    void CopyFrom(const LVector& other)
    {
        if (other.size == 0) return;
        data = new T[size_t(other.size)];
        for (uint64_t i = 0; i < other.size; ++i) data[i] = other.data[i];
        size = capacity = other.size;
    }
    void Replace(T* fresh, uint64_t c, bool keep)
    {
        const uint64_t kept = keep ? (size < c ? size : c) : 0;
        for (uint64_t i = 0; i < kept; ++i) fresh[i] = std::move(data[i]);
        delete[] data;
        data = fresh;
        size = kept;
        capacity = c;
    }
    void Release()
    {
        delete[] data;
        data = nullptr;
        size = capacity = 0;
    }
};

// --- LVectorRef: array of a count fixed at construction ---

// Every element is value-initialised: class elements default-constructed, pointers null.
template <class T>
class LVectorRef {
public:
    T* data;         // owned
    uint64_t count;  // never changes

    explicit LVectorRef(uint64_t n) : data(n ? new T[size_t(n)]() : nullptr), count(n) {}
    ~LVectorRef() { delete[] data; }
    LVectorRef(const LVectorRef&) = delete;
    LVectorRef& operator=(const LVectorRef&) = delete;

    T& operator[](uint64_t index) { return data[index]; }
    const T& operator[](uint64_t index) const { return data[index]; }
};

// --- LArray: owned array whose length its user knows ---

template <class T>
class LArray {
public:
    T* data = nullptr;  // owned; null when empty

    LArray() = default;
    explicit LArray(uint64_t n) : data(n ? new T[size_t(n)] : nullptr) {}
    ~LArray() { delete[] data; }
    LArray(const LArray&) = delete;
    LArray& operator=(const LArray&) = delete;

    T& operator[](uint64_t index) { return data[index]; }
    const T& operator[](uint64_t index) const { return data[index]; }

    // Destroys every element, then allocates n fresh default elements; nothing is kept.
    void SetArraySize(uint64_t n)
    {
        delete[] data;
        data = nullptr;
        if (n) data = new T[size_t(n)];
    }

    // Takes over other's array (a move, not a copy); other is left empty.
    void Assign(LArray& other)
    {
        if (this == &other) return;
        delete[] data;
        data = other.data;
        other.data = nullptr;
    }

    // For buffers sized from outside input: frees the old array and allocates n elements
    // without throwing; false (and a null pointer) when that fails.
    bool SetArrayCapacityLarge(uint64_t n)
    {
        delete[] data;
        data = LContainerAllocateLarge<T>(n);
        return n == 0 || data != nullptr;
    }
};

// --- LSizedArray: owned array with a size its user sets ---

template <class T>
class LSizedArray {
public:
    T* data = nullptr;  // owned; null when empty
    uint64_t size = 0;  // elements in use, set by the user; the allocated length is set apart

    LSizedArray() = default;
    LSizedArray(uint64_t capacity, uint64_t size_) : data(capacity ? new T[size_t(capacity)] : nullptr), size(size_) {}
    ~LSizedArray() { delete[] data; }
    LSizedArray(const LSizedArray&) = delete;
    LSizedArray& operator=(const LSizedArray&) = delete;

    T& operator[](uint64_t index) { return data[index]; }
    const T& operator[](uint64_t index) const { return data[index]; }
    uint64_t GetSize() const { return size; }

    // Destroys the old elements and allocates n fresh default ones; size is left as it was.
    void SetArrayCapacity(uint64_t n)
    {
        delete[] data;
        data = nullptr;
        if (n) data = new T[size_t(n)];
    }

    // Takes over other's array and size; other is left with no array and size 0.
    void Assign(LSizedArray& other)
    {
        if (this == &other) return;
        delete[] data;
        data = other.data;
        size = other.size;
        other.data = nullptr;
        other.size = 0;
    }

    // For buffers sized from outside input: frees the old array and allocates n elements
    // without throwing; false (and a null pointer) when that fails. size is left as it was.
    bool SetArrayCapacityLarge(uint64_t n)
    {
        delete[] data;
        data = LContainerAllocateLarge<T>(n);
        return n == 0 || data != nullptr;
    }
};

// --- Comparators for qsort and bsearch ---

// Key order of the array comparators: -1 when a < b, 0 when equal, 1 otherwise. Element types
// with another order provide an overload of their own beside the type.
template <class T>
int LArrayCompareKeys(const T& a, const T& b)
{
    if (a < b) return -1;
    return a == b ? 0 : 1;
}

// Object pointers order by address.
template <class T>
int LArrayCompareKeys(T* const& a, T* const& b)
{
    const uintptr_t x = reinterpret_cast<uintptr_t>(a);
    const uintptr_t y = reinterpret_cast<uintptr_t>(b);
    return x < y ? -1 : (x == y ? 0 : 1);
}

template <class T>
int LArrayAscendingCompare(const void* a, const void* b)
{
    return LArrayCompareKeys(*static_cast<const T*>(a), *static_cast<const T*>(b));
}

template <class T>
int LArrayDescendingCompare(const void* a, const void* b)
{
    return -LArrayCompareKeys(*static_cast<const T*>(a), *static_cast<const T*>(b));
}

// Ascending order of float keys that stays consistent for every value: NaN sorts after all
// numbers and equals only NaN, so qsort is never handed a contradictory order.
inline int LListCompareFloatKeys(float a, float b)
{
    const bool aNaN = a != a;
    const bool bNaN = b != b;
    if (aNaN || bNaN) return aNaN == bNaN ? 0 : (aNaN ? 1 : -1);
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The comparator LList::Sort hands to qsort over an array of element pointers (P is T*): 1
// when a's element sorts after b's, -1 when before, 0 for equal keys. The key order comes from
// an overload int LListSortCompare(const T&, const T&) declared beside the element type.
template <class P, class T>
int LListArrayComparePtr(const void* a, const void* b)
{
    const T& x = **static_cast<const P*>(a);
    const T& y = **static_cast<const P*>(b);
    const int order = LListSortCompare(x, y);
    return order > 0 ? 1 : (order < 0 ? -1 : 0);
}

// --- LList: intrusive singly linked list ---

// T carries its own link, a public member "T* next". The list owns its elements; an element
// belongs to one list at a time.
template <class T>
class LList {
public:
    T* head = nullptr;  // owned, with every element linked from it

    LList() = default;
    ~LList() { Clear(); }
    LList(const LList&) = delete;
    LList& operator=(const LList&) = delete;

    // Unlinks the head and deletes it until the list is empty.
    void Clear()
    {
        while (head) {
            T* element = head;
            head = element->next;
            element->next = nullptr;
            delete element;
        }
    }

    // Sorts with qsort and LListArrayComparePtr; equal keys come out in no fixed order.
    void Sort()
    {
        uint64_t count = 0;
        for (T* e = head; e; e = e->next) ++count;
        if (count < 2) return;
        T** items = new T*[size_t(count)];
        uint64_t i = 0;
        for (T* e = head; e; e = e->next) items[i++] = e;
        qsort(items, size_t(count), sizeof(T*), &LListArrayComparePtr<T*, T>);
        for (i = 0; i + 1 < count; ++i) items[i]->next = items[i + 1];
        items[count - 1]->next = nullptr;
        head = items[0];
        delete[] items;
    }

    // Takes ownership of element and puts it first.
    void AddHead(T* element)
    {
        element->next = head;
        head = element;
    }

    uint64_t GetCount() const
    {
        uint64_t count = 0;
        for (const T* e = head; e; e = e->next) ++count;
        return count;
    }
};

// Deletes every element of destination, then appends a copy of each source element in order.
template <class T>
void LListCopy(LList<T>& destination, const LList<T>& source)
{
    if (&destination == &source) return;
    destination.Clear();
    T* tail = nullptr;
    for (const T* e = source.head; e; e = e->next) {
        T* copy = new T(*e);
        copy->next = nullptr;
        if (tail)
            tail->next = copy;
        else
            destination.head = copy;
        tail = copy;
    }
}

// --- Listable records ---

// Holds an owned pointer.
template <class T>
struct LListablePtr {
    LListablePtr* next = nullptr;
    T* ptr = nullptr;  // owned

    LListablePtr() = default;
    explicit LListablePtr(T* ptr_) : ptr(ptr_) {}
    ~LListablePtr() { delete ptr; }
    LListablePtr(const LListablePtr&) = delete;
    LListablePtr& operator=(const LListablePtr&) = delete;
};

// Refers to an object it does not own.
template <class T>
struct LListableRef {
    LListableRef* next = nullptr;
    T* ref = nullptr;  // not owned

    LListableRef() = default;
    explicit LListableRef(T* ref_) : ref(ref_) {}
};

// One point of a point list.
template <class T>
struct LPointListableTemplate {
    LPointListableTemplate* next = nullptr;
    T x = 0;
    T y = 0;

    LPointListableTemplate() = default;
    LPointListableTemplate(T x_, T y_) : x(x_), y(y_) {}
};
