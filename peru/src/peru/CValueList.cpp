/*
 * Maps names to values in a hash table whose key is the name, lower-cased when the list is
 * case-insensitive, and whose entry keeps the name as first given. Typed setters wrap numbers in
 * value objects; typed getters look the value up and convert it or fall back to a default. Name
 * enumerators share the table and compare its change count, raised on each add, removal and clear,
 * to find their place again by key before reading. Copying enumerates another list's names and
 * sets each value.
 */
#include "peru/CValueList.h"

#include "peru/CArray.h"
#include "peru/CBool.h"
#include "peru/CDouble.h"
#include "peru/CEndOfEnumError.h"
#include "peru/CFloat.h"
#include "peru/CInt.h"
#include "peru/CInt64.h"
#include "peru/IArray.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "peru/numberConversion.h"

namespace peru {

// The hash table of a list with what its name enumerators need: the chains
// by bucket index and a count of the changes that add or remove entries, by
// which an enumerator notices that the nodes it holds may be gone.
class CValueList::CTable : public CValueList::Table {
public:
    using Node = Table::Entry;

    // Bucket heads and chain links are stored as base entries and cast back to nodes here.
    const Node* firstInBucket(unsigned int bucket) const {
        return static_cast<const Node*>(getChain(bucket));
    }
    static const Node* nextInChain(const Node* node) { return static_cast<const Node*>(node->next); }
    // A node's bucket is its stored hash modulo the current bucket count.
    unsigned int bucketOf(const Node* node) const { return node->hash % getBucketCount(); }

    uint64_t getChangeCount() const { return m_changeCount; }
    // Only adding, removing and clearing call this; replacing a value leaves nodes in place and
    // does not.
    void noteChange() { ++m_changeCount; }

private:
    uint64_t m_changeCount = 0;
};

// Starts positioned on the first name, if there is one.
CValueList::CNameEnum::CNameEnum(const P<CTable>& table) : m_table(table) {
    reset();
}

CValueList::CNameEnum::~CNameEnum() = default;

bool CValueList::CNameEnum::hasMoreElements() {
    followChanges();
    return m_current != nullptr;
}

int CValueList::CNameEnum::getCount() {
    // No count is given; callers step with hasMoreElements instead.
    return -1;
}

PC<IBase> CValueList::CNameEnum::nextConst() {
    followChanges();
    if (!m_current) throw CEndOfEnumError(this);
    // Yields the name as stored, in its original spelling, not the lower-cased key.
    PC<IBase> name(static_cast<const IBase*>(m_current->value.name.get()));
    advance();
    return name;
}

void CValueList::CNameEnum::reset() {
    m_changeCount = m_table->getChangeCount();
    m_bucketCount = m_table->getBucketCount();
    // Bucket -1 makes advance begin its scan at bucket 0.
    m_bucket = -1;
    m_current = nullptr;
    advance();
}

void CValueList::CNameEnum::advance() {
    // Continues along the current chain, then scans later buckets for a non-empty one; the key is
    // kept so followChanges can find the node again, and it is null at the end.
    const CTable::Node* node = m_current ? CTable::nextInChain(m_current) : nullptr;
    while (!node && m_bucket + 1 < static_cast<int64_t>(m_bucketCount)) {
        ++m_bucket;
        node = m_table->firstInBucket(static_cast<unsigned int>(m_bucket));
    }
    m_current = node;
    m_currentKey = node ? node->key : String(null);
}

// The node held may have been freed: it is found again by its key, never
// read through the old pointer.
void CValueList::CNameEnum::followChanges() {
    // An unchanged count means the held node is still live.
    if (m_table->getChangeCount() == m_changeCount) return;
    m_changeCount = m_table->getChangeCount();
    m_bucketCount = m_table->getBucketCount();
    // A finished enumerator stays finished.
    if (!m_current) return;
    const CTable::Node* node = m_table->findEntry(m_currentKey);
    m_current = node;
    if (node) {
        m_bucket = m_table->bucketOf(node);
    } else {
        m_bucket = m_bucketCount;
        m_currentKey = null;
    }
}

CValueList::CValueList(bool caseSensitive)
    : m_caseSensitive(caseSensitive), m_table(createObject<CTable>(__FILE__, __LINE__)) {}

// Takes the other list's case rule, then copies its entries.
CValueList::CValueList(const IValueList& other)
    : m_caseSensitive(other.isCaseSensitive()), m_table(createObject<CTable>(__FILE__, __LINE__)) {
    copyFrom(other);
}

CValueList::CValueList(const CValueList& other)
    : CValueList(static_cast<const IValueList&>(other)) {}

CValueList& CValueList::operator=(const CValueList& other) {
    // Self-assignment returns early inside copyFrom; the case rule is taken from the other list.
    copyFrom(other);
    return *this;
}

// Enumerators may keep the table: the values go now, with the list.
CValueList::~CValueList() {
    // The qualified call avoids virtual dispatch in the destructor; the change it records makes
    // enumerators that still hold the table end instead of reading freed nodes.
    CValueList::clear();
}

bool CValueList::isCaseSensitive() const {
    return m_caseSensitive;
}

String CValueList::keyOf(const String& name) const {
    // In a case-insensitive list "Name" and "NAME" share one key and one entry.
    if (m_caseSensitive) return name;
    return String(name->toLowerCase());
}

const CValueList::Entry* CValueList::findEntry(const String& name) const {
    // An empty table with no buckets answers at once, before any lower-casing.
    if (m_table->getBucketCount() == 0) return nullptr;
    return m_table->find(keyOf(name));
}

IBase* CValueList::findValue(const String& name) const {
    const Entry* entry = findEntry(name);
    return entry ? entry->value.get() : nullptr;
}

bool CValueList::hasValue(const String& name) const {
    return findEntry(name) != nullptr;
}

P<IBase> CValueList::getValue(const String& name) const {
    return findValue(name);
}

bool CValueList::getBool(const String& name, bool defaultValue) const {
    // The value found, or null when absent, goes to the shared conversion helper together with the
    // default.
    return peru::getBool(findValue(name), defaultValue);
}

int32_t CValueList::getInt(const String& name, int32_t defaultValue) const {
    return peru::getInt(findValue(name), defaultValue);
}

int64_t CValueList::getInt64(const String& name, int64_t defaultValue) const {
    return peru::getInt64(findValue(name), defaultValue);
}

float CValueList::getFloat(const String& name, float defaultValue) const {
    return peru::getFloat(findValue(name), defaultValue);
}

double CValueList::getDouble(const String& name, double defaultValue) const {
    return peru::getDouble(findValue(name), defaultValue);
}

String CValueList::getString(const String& name, const String& defaultValue) const {
    IString* text = tryCast<IString>(findValue(name));
    // A value that is not a string, or is a null string, gives the default.
    if (!text || text->isNull()) return defaultValue;
    return String(text);
}

P<IValueList> CValueList::getValueList(const String& name,
                                       const P<IValueList>& defaultValue) const {
    IValueList* list = tryCast<IValueList>(findValue(name));
    return list ? P<IValueList>(list) : defaultValue;
}

// Returns a new array: empty when the name is absent or its value is not an array; null elements
// are kept, and any other element that is not a value list throws a cast error.
P<IArray> CValueList::getValueListArray(const String& name) const {
    P<CArray> lists = CArray::create(__FILE__, __LINE__, 10);
    P<IArray> stored(tryCast<IArray>(findValue(name)));
    if (!stored) return lists;
    for (int i = 0; i < stored->getSize(); ++i) {
        IBase* element = stored->get(i);
        if (element && !tryCast<IValueList>(element)) throwCastError(element, typeid(IValueList));
        lists->add(element);
    }
    return lists;
}

bool CValueList::setValue(const String& name, const P<IBase>& value) {
    String key = keyOf(name);
    // Replacing keeps the node, so the name spelled as first stored stays, and the change count is
    // not raised; returns false.
    if (Table::Entry* node = m_table->findEntry(key)) {
        // The new value is taken before the old one is released.
        node->value.value = value;
        return false;
    }
    // A new entry stores the caller's spelling and raises the change count; returns true.
    m_table->put(key, Entry{name, value});
    m_table->noteChange();
    return true;
}

bool CValueList::setInt(const String& name, int32_t value) {
    return setValue(name, createObject<CInt>(__FILE__, __LINE__, value));
}

bool CValueList::setInt64(const String& name, int64_t value) {
    return setValue(name, createObject<CInt64>(__FILE__, __LINE__, value));
}

bool CValueList::setBool(const String& name, bool value) {
    return setValue(name, createObject<CBool>(__FILE__, __LINE__, value));
}

bool CValueList::setDouble(const String& name, double value) {
    return setValue(name, createObject<CDouble>(__FILE__, __LINE__, value));
}

bool CValueList::setFloat(const String& name, float value) {
    return setValue(name, createObject<CFloat>(__FILE__, __LINE__, value));
}

bool CValueList::setString(const String& name, const String& value) {
    // The string object itself is stored as the value.
    return setValue(name, P<IBase>(value.get()));
}

bool CValueList::setValueList(const String& name, const P<IValueList>& value) {
    return setValue(name, P<IBase>(value));
}

// Stores a fresh array: elements that are not value lists become null, and a null argument stores
// an empty array.
bool CValueList::setValueListArray(const String& name, const P<IArray>& value) {
    P<CArray> lists = CArray::create(__FILE__, __LINE__, 10);
    if (value) {
        for (int i = 0; i < value->getSize(); ++i) lists->add(dynamic_cast<IValueList*>(value->get(i)));
    }
    return setValue(name, P<IBase>(lists));
}

bool CValueList::remove(const String& name) {
    if (m_table->getBucketCount() == 0) return false;
    String key = keyOf(name);
    // An absent name returns false without raising the change count.
    if (!m_table->containsKey(key)) return false;
    // Counted first: the value's destructor runs inside the removal.
    m_table->noteChange();
    return m_table->remove(key);
}

void CValueList::clear() {
    m_table->noteChange();
    m_table->clear();
}

P<IConstEnum> CValueList::getNames() const {
    return createObject<CNameEnum>(__FILE__, __LINE__, m_table);
}

P<IValueList> CValueList::clone() const {
    return createObject<CValueList>(__FILE__, __LINE__, static_cast<const IValueList&>(*this));
}

void CValueList::copyFrom(const IValueList& other) {
    if (&other == static_cast<const IValueList*>(this)) return;
    // The other list may be one of this list's values, released by clear.
    PC<IValueList> keepOther(&other);
    // The list is emptied before the case rule changes, so no old keys remain under the old rule.
    clear();
    m_caseSensitive = other.isCaseSensitive();
    P<IConstEnum> names = other.getNames();
    while (names->hasMoreElements()) {
        PC<IBase> nameObject = names->nextConst();
        // Names come back as const objects, while String takes a non-const pointer.
        String name(const_cast<IString*>(tryCast<IString>(nameObject.get())));
        // Each name is set with the other list's spelling and looked up in the other list under
        // its own case rule.
        setValue(name, other.getValue(name));
    }
}

int CValueList::getCount() const {
    return m_table->getCount();
}

} // namespace peru
