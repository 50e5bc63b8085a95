/*
 * Keeps callbacks in a singly linked list with the newest first. Each entry pairs a function and
 * target pointer with an optional keep-alive object, whose reference the list holds when it owns
 * it. callAll invokes the entries in list order, so the callback added last runs first. clear and
 * the destructor release owned references and free every entry.
 */
#include "peru/CKeyTriggerCallbackList.h"

namespace peru {

CKeyTriggerCallbackList::~CKeyTriggerCallbackList() {
    clear();
}

void CKeyTriggerCallbackList::add(Function function, void* target, IBase* keepAlive,
                                  bool ownsKeepAlive) {
    // A null keepAlive is never owned, so clear never calls release on null.
    const bool owns = ownsKeepAlive && keepAlive != nullptr;
    // Prepending keeps add constant-time and reverses call order relative to registration.
    m_head = new Entry{keepAlive, owns, function, target, m_head};
    if (owns) keepAlive->addRef();
}

void CKeyTriggerCallbackList::callAll(IKeyTrigger* trigger) const {
    for (const Entry* entry = m_head; entry; entry = entry->next) {
        if (entry->function) entry->function(entry->target, trigger);
    }
}

void CKeyTriggerCallbackList::clear() {
    Entry* entry = m_head;
    // The head is detached before the walk, so the list already reads as empty while its entries
    // are released.
    m_head = nullptr;
    while (entry) {
        Entry* next = entry->next;
        if (entry->ownsKeepAlive) entry->keepAlive->release();
        delete entry;
        entry = next;
    }
}

int CKeyTriggerCallbackList::getCount() const {
    int count = 0;
    for (const Entry* entry = m_head; entry; entry = entry->next) ++count;
    return count;
}

} // namespace peru
