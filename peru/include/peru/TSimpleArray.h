#pragma once
// A growable array of values with an explicit growth step: the storage behind
// every other framework array. Growth is linear (capacity + step, never
// doubling) so that small arrays allocate little. Positions are 0-based; the
// caller keeps them inside 0 .. count (the array checks only what it cannot
// afford to get wrong: sizes are never negative).

#include <utility>

#include "peru/CObject.h"

namespace peru {

template <class T>
class TSimpleArray : public CObject {
public:
    static constexpr int DEFAULT_GROWTH_STEP = 10;

    // A growth step of 0 or less becomes DEFAULT_GROWTH_STEP.
    explicit TSimpleArray(int growthStep = DEFAULT_GROWTH_STEP)
        : m_growthStep(growthStep > 0 ? growthStep : DEFAULT_GROWTH_STEP) {}
    TSimpleArray(const TSimpleArray&) = delete;
    TSimpleArray& operator=(const TSimpleArray&) = delete;
    ~TSimpleArray() override { delete[] m_items; }

    int getCount() const { return m_count; }
    int getCapacity() const { return m_capacity; }
    int getGrowthStep() const { return m_growthStep; }
    T* getItems() { return m_items; }
    const T* getItems() const { return m_items; }
    T& operator[](int position) { return m_items[position]; }
    const T& operator[](int position) const { return m_items[position]; }

    // Reallocates to exactly n slots (none when n <= 0), keeping the first
    // min(count, n) elements. The new slots are allocated before anything
    // changes, so a failed allocation leaves the array as it was.
    void setCapacity(int n) {
        if (n < 0) n = 0;
        if (n == m_capacity) return;
        T* items = n > 0 ? new T[n]() : nullptr;
        int kept = m_count < n ? m_count : n;
        for (int i = 0; i < kept; ++i) items[i] = std::move(m_items[i]);
        T* old = m_items;
        m_items = items;
        m_capacity = n;
        m_count = kept;
        delete[] old;
    }

    void ensureCapacity(int needed) {
        if (m_capacity >= needed) return;
        int grown = m_capacity + m_growthStep;
        setCapacity(grown < needed ? needed : grown);
    }

    // Opens n slots at the position, moving the tail up. The gap's slots keep
    // whatever the move left in them until the caller overwrites them.
    void insertGap(int position, int n) {
        ensureCapacity(m_count + n);
        for (int i = m_count - 1; i >= position; --i) m_items[i + n] = std::move(m_items[i]);
        m_count += n;
    }

    // Moves n elements from source to destination; overlapping ranges are safe.
    void moveRange(int destination, int source, int n) {
        if (n <= 0 || destination == source) return;
        ensureCapacity(destination + n);
        if (destination < source) {
            for (int i = 0; i < n; ++i) m_items[destination + i] = std::move(m_items[source + i]);
        } else {
            for (int i = n - 1; i >= 0; --i) m_items[destination + i] = std::move(m_items[source + i]);
        }
    }

    void add(const T& value) {
        // Copied first: value may live in this array's own slots.
        T copy(value);
        ensureCapacity(m_count + 1);
        m_items[m_count] = std::move(copy);
        ++m_count;
    }

    // Position of the first element equal to value at or after start, or -1.
    int indexOf(const T& value, int start = 0) const {
        if (start < 0) start = 0;
        for (int i = start; i < m_count; ++i) {
            if (m_items[i] == value) return i;
        }
        return -1;
    }

    // Removes the element at the position, moving later ones down. The slot
    // past the new count keeps what the move left there.
    void removeAt(int position) {
        moveRange(position, position + 1, m_count - position - 1);
        --m_count;
    }

    // Removes the first element equal to value; false when there is none.
    bool remove(const T& value) {
        int position = indexOf(value);
        if (position < 0) return false;
        removeAt(position);
        return true;
    }

    // Sets the count, growing the capacity by the growth rule when needed.
    void setCount(int n) {
        if (n < 0) n = 0;
        ensureCapacity(n);
        m_count = n;
    }

    // In-place heap sort, ascending by cmp(a, b) (negative, 0, positive);
    // not stable. Elements are swapped, so references move with them.
    template <class Compare>
    void sort(Compare&& cmp) {
        // The heap is 1-based: the children of heap index i are 2i and 2i+1.
        auto at = [this](int heapIndex) -> T& { return m_items[heapIndex - 1]; };
        auto siftDown = [&](int parent, int last) {
            while (parent <= last / 2) {
                int child = 2 * parent;
                if (child + 1 <= last && cmp(at(child + 1), at(child)) > 0) ++child;
                if (cmp(at(parent), at(child)) >= 0) return;
                std::swap(at(parent), at(child));
                parent = child;
            }
        };
        for (int i = m_count / 2; i >= 1; --i) siftDown(i, m_count);
        for (int last = m_count; last > 1; --last) {
            std::swap(at(1), at(last));
            siftDown(1, last - 1);
        }
    }

private:
    T* m_items = nullptr;
    int m_capacity = 0;
    int m_count = 0;
    int m_growthStep;
};

} // namespace peru
