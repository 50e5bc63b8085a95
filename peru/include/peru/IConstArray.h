/*
 * Holds elements as const IBase pointers, so the array's order and contents can change but the
 * elements themselves are only read through it. Elements arrive singly, from an IConstEnum, or in
 * bulk from another IConstArray or an IArray, and leave through get, getAt or a forward const
 * enumerator.
 */
#pragma once
// A reference-counted array of read-only PC<IBase> elements. The operations
// behave as their namesakes in IArray; there is no addAll of a whole array and
// no reverse enumerator.

#include "peru/IBase.h"
#include "peru/P.h"

namespace peru {

class IArray;
class IConstEnum;

class IConstArray : public virtual IBase {
public:
    using CompareFunction = int (*)(const PC<IBase>& a, const PC<IBase>& b, void* userData);

    virtual void add(const IBase* element) = 0;
    virtual void addAll(IConstEnum* elements) = 0;
    virtual void insert(int position, const IBase* element) = 0;
    virtual void insertAll(int position, IConstEnum* elements) = 0;
    virtual void insertAll(int position, IConstArray* elements) = 0;
    // A modifiable array can feed a read-only one, but IArray has no insertAll taking an
    // IConstArray, so elements cannot flow back that way.
    virtual void insertAll(int position, IArray* elements) = 0;
    virtual void insertBefore(const IBase* reference, const IBase* element) = 0;
    virtual void insertAllBefore(const IBase* reference, IConstEnum* elements) = 0;
    virtual void insertAllBefore(const IBase* reference, IConstArray* elements) = 0;
    virtual void insertAllBefore(const IBase* reference, IArray* elements) = 0;
    virtual bool remove(const IBase* element) = 0;
    virtual void removeAt(int position) = 0;
    virtual void removeAll(IConstEnum* elements) = 0;
    virtual void clear() = 0;
    virtual void put(int position, const IBase* element) = 0;
    virtual void move(int toPosition, int fromPosition) = 0;
    virtual int indexOf(const IBase* element) const = 0;
    virtual int indexOf(int start, const IBase* element) const = 0;
    virtual int getSize() const = 0;
    // As in IArray, growing exposes null elements and shrinking releases the elements cut off.
    virtual void setSize(int size) = 0;
    virtual int getLength() const = 0;
    virtual const IBase* get(int position) const = 0;
    virtual void set(int position, const IBase* element) = 0;
    virtual P<IConstEnum> createConstEnum() const = 0;
    virtual bool contains(const IBase* element) const = 0;
    virtual bool isEmpty() const = 0;
    virtual void removeAllElements() = 0;
    virtual void compact() = 0;
    virtual const IBase* getAt(int position) const = 0;
    virtual void sort(CompareFunction compare, void* userData) = 0;
    virtual void sort(bool ascending) = 0;
};

} // namespace peru
