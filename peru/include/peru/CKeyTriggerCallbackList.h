#pragma once
// The callbacks of a key trigger: a singly linked list, newest entry first.
// Each entry calls a function on a target with the trigger that fired, and
// may keep an object alive while it is listed; an owned keep-alive object is
// referenced by the entry and released when the entry goes.

#include "peru/IBase.h"

namespace peru {

class IKeyTrigger;

class CKeyTriggerCallbackList {
public:
    using Function = void (*)(void* target, IKeyTrigger* trigger);

    // Calls (target->*Method)(trigger); for add<T, &T::method>(target).
    template <class T, void (T::*Method)(IKeyTrigger*)>
    static void callMember(void* target, IKeyTrigger* trigger) {
        (static_cast<T*>(target)->*Method)(trigger);
    }

    CKeyTriggerCallbackList() = default;
    CKeyTriggerCallbackList(const CKeyTriggerCallbackList&) = delete;
    CKeyTriggerCallbackList& operator=(const CKeyTriggerCallbackList&) = delete;
    ~CKeyTriggerCallbackList();

    // Puts a new entry at the head of the list.
    void add(Function function, void* target, IBase* keepAlive = nullptr,
             bool ownsKeepAlive = false);
    template <class T, void (T::*Method)(IKeyTrigger*)>
    void add(T* target, IBase* keepAlive = nullptr, bool ownsKeepAlive = false) {
        add(&callMember<T, Method>, target, keepAlive, ownsKeepAlive);
    }

    // Calls every entry from the head to the tail with the trigger.
    void callAll(IKeyTrigger* trigger) const;
    // Releases the owned keep-alive objects and frees the entries.
    void clear();
    int getCount() const;

private:
    struct Entry {
        IBase* keepAlive;
        bool ownsKeepAlive;
        Function function;
        void* target;
        Entry* next;
    };

    Entry* m_head = nullptr;
};

} // namespace peru
