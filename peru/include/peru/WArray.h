#pragma once
// A typed value wrapper around one IArray: elements go in as T and come out as
// P<T>. Copying a WArray copies the reference, so copies share one array.

#include "peru/CArray.h"
#include "peru/IArray.h"
#include "peru/IEnum.h"
#include "peru/P.h"
#include "peru/cast.h"

namespace peru {

template <class T>
class WArray {
public:
    explicit WArray(int growthStep = 10) : m_array(CArray::create("WArray", 16, growthStep)) {}
    explicit WArray(const P<IArray>& array) : m_array(array) {}

    IArray* getArray() const { return m_array.get(); }

    int getSize() const { return m_array->getSize(); }
    bool isEmpty() const { return m_array->isEmpty(); }
    // The element at the position; CCastError when it is not a T.
    P<T> get(int position) const { return P<T>(cast<T>(m_array->get(position))); }
    P<T> operator[](int position) const { return get(position); }

    void add(T* element) { m_array->add(element); }
    void addAll(const WArray& other) { m_array->addAll(other.m_array.get()); }
    void insert(int position, T* element) { m_array->insert(position, element); }
    void set(int position, T* element) { m_array->set(position, element); }
    void put(int position, T* element) { m_array->put(position, element); }
    void move(int toPosition, int fromPosition) { m_array->move(toPosition, fromPosition); }
    bool remove(T* element) { return m_array->remove(element); }
    void removeAt(int position) { m_array->removeAt(position); }
    void clear() { m_array->clear(); }
    void setSize(int size) { m_array->setSize(size); }

    int indexOf(const T* element) const { return m_array->indexOf(element); }
    bool contains(const T* element) const { return m_array->contains(element); }

    P<IEnum> createEnum() const { return m_array->createEnum(); }
    P<IEnum> createReverseEnum() const { return m_array->createReverseEnum(); }
    void sort(bool ascending) { m_array->sort(ascending); }

private:
    P<IArray> m_array;
};

} // namespace peru
