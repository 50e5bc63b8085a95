/*
 * A growable list of IBase pointers kept in a shared Storage object, which does the actual
 * holding, moving and sorting. Lookups compare pointer identity and find only the first match.
 * Position arguments are checked: get returns null and set, removeAt and move do nothing when the
 * position is out of range. Every enumerator gets the same Storage instead of a copy, so it reads
 * the array live as it changes.
 */
#include "peru/CArray.h"

#include "CArrayEnum.h"
#include "arrayAlgorithms.h"
#include "peru/IEnum.h"
#include "peru/createObject.h"

namespace peru {

P<CArray> CArray::create(const char* sourceFile, int sourceLine, int growthStep) {
    return createObject<CArray>(sourceFile, sourceLine, growthStep);
}

// The Storage is created once, with the growth step, and stays for the object's whole life;
// enumerators keep it alive even after the array is gone.
CArray::CArray(int growthStep) : m_storage(createObject<Storage>("CArray", __LINE__, growthStep)) {}

CArray::~CArray() = default;

void CArray::add(IBase* element) { m_storage->add(P<IBase>(element)); }

// Passes -1 as the position, so the placement is whatever detail::insertionPosition makes of -1.
void CArray::addAll(IEnum* elements) { insertAll(-1, elements); }

void CArray::addAll(IArray* elements) { insertAll(-1, elements); }

void CArray::insert(int position, IBase* element) {
    m_storage->insert(detail::insertionPosition(position, getSize()), P<IBase>(element));
}

void CArray::insertAll(int position, IEnum* elements) {
    detail::insertFromEnum(*m_storage, position, elements, [](IEnum& e) { return e.next(); });
}

void CArray::insertAll(int position, IArray* elements) {
    detail::insertFromArray(*m_storage, position, elements, this);
}

// A reference that is not in the array gives indexOf's -1, which goes to insert just like the
// position addAll uses.
void CArray::insertBefore(IBase* reference, IBase* element) { insert(indexOf(reference), element); }

void CArray::insertAllBefore(IBase* reference, IEnum* elements) {
    insertAll(indexOf(reference), elements);
}

void CArray::insertAllBefore(IBase* reference, IArray* elements) {
    insertAll(indexOf(reference), elements);
}

bool CArray::remove(IBase* element) {
    // Only the first occurrence is removed; later duplicates of the same pointer stay.
    int position = indexOf(element);
    if (position < 0) return false;
    m_storage->removeAt(position);
    return true;
}

void CArray::removeAt(int position) {
    if (m_storage->isValidPosition(position)) m_storage->removeAt(position);
}

void CArray::removeAll(IEnum* elements) {
    if (!elements) return;
    while (elements->hasMoreElements()) remove(elements->next());
}

void CArray::removeAll(IArray* elements) {
    if (!elements) return;
    // Walks the argument from last to first, and each call removes one occurrence, so a pointer
    // listed twice in elements removes two occurrences here.
    for (int i = elements->getSize() - 1; i >= 0; --i) remove(elements->get(i));
}

void CArray::clear() { m_storage->clear(); }

// Either inserts a pointer not yet present or moves the existing one, so put never creates a
// duplicate.
void CArray::put(int position, IBase* element) {
    int present = indexOf(element);
    if (present < 0) {
        insert(position, element);
    } else {
        move(position, present);
    }
}

void CArray::move(int toPosition, int fromPosition) {
    if (!m_storage->isValidPosition(fromPosition)) return;
    // An out-of-range target is clamped to the last slot: with 3 elements, move(10, 0) moves the
    // first element to position 2.
    if (!m_storage->isValidPosition(toPosition)) toPosition = getSize() - 1;
    m_storage->move(toPosition, fromPosition);
}

int CArray::indexOf(const IBase* element) const { return indexOf(0, element); }

int CArray::indexOf(int start, const IBase* element) const {
    // A negative start is reported as not found instead of being passed to the search.
    if (start < 0) return -1;
    return m_storage->findIf([element](const P<IBase>& slot) { return slot.get() == element; }, start);
}

void CArray::setSize(int size) { m_storage->setCount(size); }

int CArray::getSize() const { return m_storage->getCount(); }

IBase* CArray::get(int position) const {
    return m_storage->isValidPosition(position) ? (*m_storage)[position].get() : nullptr;
}

void CArray::set(int position, IBase* element) {
    if (m_storage->isValidPosition(position)) m_storage->set(position, P<IBase>(element));
}

int CArray::getLength() const { return getSize(); }

// Forward and reverse, const and non-const enumerators all share m_storage; the flag selects the
// direction.
P<IEnum> CArray::createEnum() { return createObject<CArrayEnum>("CArray", __LINE__, m_storage, false); }

P<IConstEnum> CArray::createConstEnum() const {
    return createObject<CArrayEnum>("CArray", __LINE__, m_storage, false);
}

P<IEnum> CArray::createReverseEnum() {
    return createObject<CArrayEnum>("CArray", __LINE__, m_storage, true);
}

P<IConstEnum> CArray::createReverseConstEnum() const {
    return createObject<CArrayEnum>("CArray", __LINE__, m_storage, true);
}

bool CArray::contains(const IBase* element) const { return indexOf(element) != -1; }

bool CArray::isEmpty() const { return getSize() == 0; }

void CArray::removeAllElements() { clear(); }

void CArray::compact() { m_storage->compact(); }

IBase* CArray::getAt(int position) const { return get(position); }

void CArray::sort(CompareFunction compare, void* userData) {
    // A null compare function leaves the order as it is.
    if (!compare) return;
    m_storage->sort([&](const P<IBase>& a, const P<IBase>& b) { return compare(a, b, userData); });
}

void CArray::sort(bool ascending) {
    if (ascending) {
        m_storage->sort([](const P<IBase>& a, const P<IBase>& b) {
            return detail::compareAscending(a.get(), b.get());
        });
    } else {
        m_storage->sort([](const P<IBase>& a, const P<IBase>& b) {
            return detail::compareDescending(a.get(), b.get());
        });
    }
}

int CArray::getCapacity() const { return m_storage->getCapacity(); }

} // namespace peru
