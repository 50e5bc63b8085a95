#pragma once
// A reference-counted array of P<IBase> elements handed between components.
// Positions are 0-based; -1 as an insertion position means the end. Element
// identity is pointer identity; only sort asks elements to compare themselves.
// Reading a position outside 0 .. size - 1 yields null, and changing one is
// ignored; an insertion position outside 0 .. size appends.

#include "peru/IBase.h"
#include "peru/P.h"

namespace peru {

class IEnum;
class IConstEnum;

class IArray : public virtual IBase {
public:
    // Negative, 0 or positive as a orders before, with or after b.
    using CompareFunction = int (*)(const P<IBase>& a, const P<IBase>& b, void* userData);

    virtual void add(IBase* element) = 0;
    // Appends everything the enumerator yields.
    virtual void addAll(IEnum* elements) = 0;
    virtual void addAll(IArray* elements) = 0;
    virtual void insert(int position, IBase* element) = 0;
    virtual void insertAll(int position, IEnum* elements) = 0;
    virtual void insertAll(int position, IArray* elements) = 0;
    // Inserts before the first occurrence of reference; appends when it is absent.
    virtual void insertBefore(IBase* reference, IBase* element) = 0;
    virtual void insertAllBefore(IBase* reference, IEnum* elements) = 0;
    virtual void insertAllBefore(IBase* reference, IArray* elements) = 0;
    // Removes the first occurrence; false when absent.
    virtual bool remove(IBase* element) = 0;
    virtual void removeAt(int position) = 0;
    // Removes one occurrence of each element the enumerator yields.
    virtual void removeAll(IEnum* elements) = 0;
    // Removes one occurrence of each element of the other array, last first.
    virtual void removeAll(IArray* elements) = 0;
    // Releases all elements; the capacity stays.
    virtual void clear() = 0;
    // Moves the element's first occurrence to the position when present,
    // otherwise inserts it there.
    virtual void put(int position, IBase* element) = 0;
    // The element at fromPosition ends up at toPosition; the others keep their order.
    virtual void move(int toPosition, int fromPosition) = 0;
    virtual int indexOf(const IBase* element) const = 0;
    // Searches from start; -1 when start is not inside the array.
    virtual int indexOf(int start, const IBase* element) const = 0;
    // Growing exposes null elements, shrinking releases the elements cut off.
    virtual void setSize(int size) = 0;
    virtual int getSize() const = 0;
    // The element without taking a reference.
    virtual IBase* get(int position) const = 0;
    virtual void set(int position, IBase* element) = 0;
    virtual int getLength() const = 0;
    virtual P<IEnum> createEnum() = 0;
    virtual P<IConstEnum> createConstEnum() const = 0;
    // From the last element to the first.
    virtual P<IEnum> createReverseEnum() = 0;
    virtual P<IConstEnum> createReverseConstEnum() const = 0;
    virtual bool contains(const IBase* element) const = 0;
    virtual bool isEmpty() const = 0;
    virtual void removeAllElements() = 0;
    // Shrinks the capacity to the size.
    virtual void compact() = 0;
    virtual IBase* getAt(int position) const = 0;
    // Heap sort, ascending by the caller's comparison; not stable.
    virtual void sort(CompareFunction compare, void* userData) = 0;
    // Sorts by IComparable: ascending with nulls first, or descending with
    // nulls last. Throws CCastError for an element that is not comparable.
    virtual void sort(bool ascending) = 0;
};

} // namespace peru
