#pragma once
// Algorithms that CArray and CConstArray share over their storage: bulk
// insertion from an enumerator or another array, and the comparisons of the
// IComparable sort.

#include <climits>
#include <vector>

#include "peru/IBase.h"
#include "peru/IComparable.h"
#include "peru/TCleaningSimpleArray.h"
#include "peru/cast.h"

namespace peru::detail {

// An insertion position outside 0 .. count (including -1) means the end.
inline int insertionPosition(int position, int count) {
    return position < 0 || position > count ? count : position;
}

// Inserts n elements that fetch(i) yields at the position, making room once.
// When fetch throws, the slots it did not fill are removed again.
template <class E, class Fetch>
void insertFetched(TCleaningSimpleArray<E>& storage, int position, int n, Fetch&& fetch) {
    int oldCount = storage.getCount();
    storage.setCount(oldCount + n);
    storage.moveRange(position + n, position, oldCount - position);
    int filled = 0;
    try {
        for (; filled < n; ++filled) storage[position + filled] = fetch(filled);
    } catch (...) {
        storage.moveRange(position + filled, position + n, oldCount - position);
        storage.setCount(oldCount + filled);
        throw;
    }
}

// Inserts everything the enumerator yields. A known count makes room once and
// reads that many elements; an unknown one (or a count that cannot be
// right) inserts element by element while the enumerator has more.
template <class E, class Enum, class Next>
void insertFromEnum(TCleaningSimpleArray<E>& storage, int position, Enum* elements, Next&& next) {
    if (!elements) return;
    position = insertionPosition(position, storage.getCount());
    int n = elements->getCount();
    if (n >= 0 && n <= INT_MAX - storage.getCount()) {
        insertFetched(storage, position, n, [&](int) { return E(next(*elements)); });
        return;
    }
    while (elements->hasMoreElements()) {
        storage.insert(position, E(next(*elements)));
        if (position < storage.getCount()) ++position;
    }
}

// Inserts all elements of another array, read through getSize and get. An
// array inserted into itself is read from a snapshot.
template <class E, class Array>
void insertFromArray(TCleaningSimpleArray<E>& storage, int position, Array* other, const IBase* self) {
    if (!other) return;
    position = insertionPosition(position, storage.getCount());
    int n = other->getSize();
    if (n <= 0 || n > INT_MAX - storage.getCount()) return;
    if (static_cast<const IBase*>(other) != self) {
        insertFetched(storage, position, n, [&](int i) { return E(other->get(i)); });
        return;
    }
    std::vector<E> snapshot;
    snapshot.reserve(n);
    for (int i = 0; i < n; ++i) snapshot.emplace_back(other->get(i));
    insertFetched(storage, position, n, [&](int i) { return snapshot[i]; });
}

// Ascending order by IComparable with nulls first. Both elements must be
// comparable; CCastError names the first that is not.
inline int compareAscending(const IBase* a, const IBase* b) {
    if (!a) return b ? -1 : 0;
    if (!b) return 1;
    const IComparable* left = cast<IComparable>(a);
    (void)cast<IComparable>(b);
    return left->compareTo(b);
}

// Descending order with nulls last: the ascending comparison reversed.
inline int compareDescending(const IBase* a, const IBase* b) {
    int ascending = compareAscending(a, b);
    return ascending < 0 ? 1 : ascending > 0 ? -1 : 0;
}

} // namespace peru::detail
