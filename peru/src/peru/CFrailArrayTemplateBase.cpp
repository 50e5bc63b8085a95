/*
 * Keeps entries, each marked strong or not, in one shared storage object and hands out enumerators
 * over it. Enumerators share that storage rather than a copy, so entries added or removed later
 * are seen by an enumerator still in use.
 */
#include "peru/CFrailArrayTemplateBase.h"

#include "peru/CEndOfEnumError.h"
#include "peru/createObject.h"

namespace peru {

CFrailArrayTemplateBase::CFrailEnum::CFrailEnum(const P<Storage>& storage) : m_storage(storage) {}

// reset sets the position to zero, and next throws CEndOfEnumError once the position is past the
// last entry.
bool CFrailArrayTemplateBase::CFrailEnum::hasMoreElements() {
    return m_storage->isValidPosition(m_position);
}

int CFrailArrayTemplateBase::CFrailEnum::getCount() { return m_storage->getCount(); }

PFrail<IBase> CFrailArrayTemplateBase::CFrailEnum::next() {
    if (!hasMoreElements()) throw CEndOfEnumError(this);
    return (*m_storage)[m_position++];
}

void CFrailArrayTemplateBase::CFrailEnum::reset() { m_position = 0; }

CFrailArrayTemplateBase::CFrailArrayTemplateBase()
    : m_storage(createObject<Storage>("TFrailArray", 17, 10)) {}

CFrailArrayTemplateBase::~CFrailArrayTemplateBase() = default;

P<IFrailEnum> CFrailArrayTemplateBase::createEnum() const {
    return createObject<CFrailEnum>("CFrailArrayTemplateBase", __LINE__, m_storage);
}

int CFrailArrayTemplateBase::getCount() const { return m_storage->getCount(); }

IBase* CFrailArrayTemplateBase::getEntry(int position) const {
    // A position out of range gives null instead of throwing.
    return m_storage->isValidPosition(position) ? (*m_storage)[position].get() : nullptr;
}

bool CFrailArrayTemplateBase::isEntryStrong(int position) const {
    return m_storage->isValidPosition(position) && (*m_storage)[position].isStrong();
}

void CFrailArrayTemplateBase::addEntry(IBase* listener, bool strong) {
    // Null entries are ignored; the same entry added twice is stored twice.
    if (listener) m_storage->add(PFrail<IBase>(listener, strong));
}

// Removes only the first entry with that address and returns false when none matches.
bool CFrailArrayTemplateBase::removeEntry(const IBase* listener) {
    int position =
        m_storage->findIf([listener](const PFrail<IBase>& entry) { return entry.get() == listener; });
    if (position < 0) return false;
    m_storage->removeAt(position);
    return true;
}

} // namespace peru
