/*
 * Stores const object references by position in a shared storage object and offers list operations
 * over it. Lookups (indexOf, contains, remove, put) compare object addresses, not values.
 * Positions outside the storage make get return null and make set, removeAt and move do nothing;
 * move has one exception, described at that method. The reference-based inserts locate their
 * position with indexOf and then use the position-based versions. Enumerators get the storage
 * itself rather than a copy, so they see later changes to the array.
 */
#include "peru/CConstArray.h"

#include "CConstArrayEnum.h"
#include "arrayAlgorithms.h"
#include "peru/IArray.h"
#include "peru/IConstEnum.h"
#include "peru/createObject.h"

namespace peru {

P<CConstArray> CConstArray::create(const char* sourceFile, int sourceLine) {
    return createObject<CConstArray>(sourceFile, sourceLine);
}

// Storage is created once here and never replaced, so enumerators that share it stay tied to this
// array.
CConstArray::CConstArray() : m_storage(createObject<Storage>("CConstArray", 11, 10)) {}

CConstArray::~CConstArray() = default;

void CConstArray::add(const IBase* element) { m_storage->add(PC<IBase>(element)); }

// Passing -1 to insertAll is how addAll adds the elements.
void CConstArray::addAll(IConstEnum* elements) { insertAll(-1, elements); }

void CConstArray::insert(int position, const IBase* element) {
    m_storage->insert(detail::insertionPosition(position, getSize()), PC<IBase>(element));
}

void CConstArray::insertAll(int position, IConstEnum* elements) {
    detail::insertFromEnum(*m_storage, position, elements,
                           [](IConstEnum& e) { return e.nextConst(); });
}

void CConstArray::insertAll(int position, IConstArray* elements) {
    detail::insertFromArray(*m_storage, position, elements, this);
}

void CConstArray::insertAll(int position, IArray* elements) {
    detail::insertFromArray(*m_storage, position, elements, this);
}

void CConstArray::insertBefore(const IBase* reference, const IBase* element) {
    // If reference is not present, indexOf gives -1, the same position addAll passes to insertAll.
    insert(indexOf(reference), element);
}

void CConstArray::insertAllBefore(const IBase* reference, IConstEnum* elements) {
    insertAll(indexOf(reference), elements);
}

void CConstArray::insertAllBefore(const IBase* reference, IConstArray* elements) {
    insertAll(indexOf(reference), elements);
}

void CConstArray::insertAllBefore(const IBase* reference, IArray* elements) {
    insertAll(indexOf(reference), elements);
}

bool CConstArray::remove(const IBase* element) {
    // Only the first entry with the same address is removed; later duplicates stay.
    int position = indexOf(element);
    if (position < 0) return false;
    m_storage->removeAt(position);
    return true;
}

void CConstArray::removeAt(int position) {
    if (m_storage->isValidPosition(position)) m_storage->removeAt(position);
}

void CConstArray::removeAll(IConstEnum* elements) {
    if (!elements) return;
    while (elements->hasMoreElements()) remove(elements->nextConst());
}

void CConstArray::clear() { m_storage->clear(); }

void CConstArray::put(int position, const IBase* element) {
    // put never creates a duplicate: an element that is already present is moved to position
    // instead of being inserted again.
    int present = indexOf(element);
    if (present < 0) {
        insert(position, element);
    } else {
        move(position, present);
    }
}

void CConstArray::move(int toPosition, int fromPosition) {
    if (!m_storage->isValidPosition(fromPosition)) return;
    // An out-of-range target is clamped to the last position. For example, with 3 entries,
    // move(10, 0) moves the first entry to position 2.
    if (!m_storage->isValidPosition(toPosition)) toPosition = getSize() - 1;
    m_storage->move(toPosition, fromPosition);
}

int CConstArray::indexOf(const IBase* element) const { return indexOf(0, element); }

int CConstArray::indexOf(int start, const IBase* element) const {
    // A negative start returns -1 without searching; otherwise the search starts at start and
    // compares addresses.
    if (start < 0) return -1;
    return m_storage->findIf([element](const PC<IBase>& slot) { return slot.get() == element; },
                             start);
}

int CConstArray::getSize() const { return m_storage->getCount(); }

void CConstArray::setSize(int size) { m_storage->setCount(size); }

int CConstArray::getLength() const { return getSize(); }

const IBase* CConstArray::get(int position) const {
    return m_storage->isValidPosition(position) ? (*m_storage)[position].get() : nullptr;
}

void CConstArray::set(int position, const IBase* element) {
    if (m_storage->isValidPosition(position)) m_storage->set(position, PC<IBase>(element));
}

P<IConstEnum> CConstArray::createConstEnum() const {
    // The enumerator gets the storage pointer, not a snapshot, so it reads the array's current
    // contents.
    return createObject<CConstArrayEnum>("CConstArray", __LINE__, m_storage);
}

bool CConstArray::contains(const IBase* element) const { return indexOf(element) != -1; }

bool CConstArray::isEmpty() const { return getSize() == 0; }

void CConstArray::removeAllElements() { clear(); }

void CConstArray::compact() { m_storage->compact(); }

const IBase* CConstArray::getAt(int position) const { return get(position); }

void CConstArray::sort(CompareFunction compare, void* userData) {
    // A null compare function leaves the order unchanged.
    if (!compare) return;
    m_storage->sort([&](const PC<IBase>& a, const PC<IBase>& b) { return compare(a, b, userData); });
}

void CConstArray::sort(bool ascending) {
    if (ascending) {
        m_storage->sort([](const PC<IBase>& a, const PC<IBase>& b) {
            return detail::compareAscending(a.get(), b.get());
        });
    } else {
        m_storage->sort([](const PC<IBase>& a, const PC<IBase>& b) {
            return detail::compareDescending(a.get(), b.get());
        });
    }
}

int CConstArray::getCapacity() const { return m_storage->getCapacity(); }

} // namespace peru
