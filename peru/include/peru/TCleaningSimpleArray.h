#pragma once
// A TSimpleArray for elements that hold a reference (P<>, PC<>, PFrail<>,
// String): every slot that falls out of use is released and reset to its empty
// value, so no reference lingers past the element count.
// Invariant: every slot from count to capacity - 1 holds the empty value.
//
// The operations release elements only after the array is consistent again,
// so an element's destructor may call back into the array.

#include <algorithm>
#include <utility>

#include "peru/CObject.h"
#include "peru/TSimpleArray.h"

namespace peru {

template <class T>
class TCleaningSimpleArray : public CObject {
public:
    explicit TCleaningSimpleArray(int growthStep = TSimpleArray<T>::DEFAULT_GROWTH_STEP)
        : m_array(growthStep) {}
    TCleaningSimpleArray(const TCleaningSimpleArray&) = delete;
    TCleaningSimpleArray& operator=(const TCleaningSimpleArray&) = delete;

    int getCount() const { return m_array.getCount(); }
    int getCapacity() const { return m_array.getCapacity(); }
    int getGrowthStep() const { return m_array.getGrowthStep(); }
    bool isValidPosition(int position) const { return position >= 0 && position < getCount(); }
    T& operator[](int position) { return m_array[position]; }
    const T& operator[](int position) const { return m_array[position]; }

    void setCapacity(int n) { m_array.setCapacity(n); }
    void ensureCapacity(int needed) { m_array.ensureCapacity(needed); }
    // Shrinks the capacity to the count when it is larger.
    void compact() {
        if (getCapacity() > getCount()) setCapacity(getCount());
    }

    void add(const T& value) { m_array.add(value); }

    // Inserts before the element at the position (0 .. count).
    void insert(int position, const T& value) {
        T copy(value);
        m_array.insertGap(position, 1);
        m_array[position] = std::move(copy);
    }
    void insertGap(int position, int n) { m_array.insertGap(position, n); }
    void moveRange(int destination, int source, int n) { m_array.moveRange(destination, source, n); }

    // Replaces the element at the position; the old one is released last.
    void set(int position, const T& value) {
        [[maybe_unused]] T old(std::move(m_array[position]));
        m_array[position] = value;
    }

    int indexOf(const T& value, int start = 0) const { return m_array.indexOf(value, start); }
    // Position of the first element at or after start that matches, or -1.
    template <class Predicate>
    int findIf(Predicate&& matches, int start = 0) const {
        for (int i = start < 0 ? 0 : start; i < getCount(); ++i) {
            if (matches(m_array[i])) return i;
        }
        return -1;
    }

    // Removes the element at the position (0 .. count - 1) and cleans the
    // slot that falls out of use.
    void removeAt(int position) {
        [[maybe_unused]] T removed(std::move(m_array[position]));
        m_array.removeAt(position);
        cleanUnusedSlots(1);
    }
    bool remove(const T& value) {
        int position = indexOf(value);
        if (position < 0) return false;
        removeAt(position);
        return true;
    }

    // Moves the element at from to the position to (both 0 .. count - 1);
    // the others keep their order. Never allocates.
    void move(int to, int from) {
        T* items = m_array.getItems();
        if (from < to) {
            std::rotate(items + from, items + from + 1, items + to + 1);
        } else if (from > to) {
            std::rotate(items + to, items + from, items + from + 1);
        }
    }

    // Sets the count; growing exposes empty slots, shrinking releases the
    // elements past the new count.
    void setCount(int n) {
        int oldCount = getCount();
        m_array.setCount(n);
        if (getCount() < oldCount) releaseSlots(getCount(), oldCount);
    }

    // Releases every element; the capacity stays.
    void clear() {
        int oldCount = getCount();
        m_array.setCount(0);
        releaseSlots(0, oldCount);
    }

    // Releases and empties up to n slots past the count, never beyond the capacity.
    void cleanUnusedSlots(int n) {
        int unused = getCapacity() - getCount();
        releaseSlots(getCount(), getCount() + (n < unused ? n : unused));
    }

    template <class Compare>
    void sort(Compare&& cmp) { m_array.sort(std::forward<Compare>(cmp)); }

private:
    // Empties the slots [begin, end) bounded by the capacity. Each old value
    // is moved out and released after its slot already reads empty.
    void releaseSlots(int begin, int end) {
        if (end > getCapacity()) end = getCapacity();
        for (int i = begin; i < end; ++i) {
            // A released element's destructor may have changed the array.
            if (i < getCount() || i >= getCapacity()) continue;
            [[maybe_unused]] T old(std::move(m_array[i]));
            m_array[i] = T();
        }
    }

    TSimpleArray<T> m_array;
};

} // namespace peru
