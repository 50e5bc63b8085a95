#pragma once
// A listener list for the listener interface T. Entries hold no reference
// unless the listener was added as owned (strong), so a list does not keep its
// listeners alive; every listener removes itself before it is destroyed.
//
// Event sources notify through notify / notifyUntilHandled, which walk the
// list from the last entry to the first: a listener may remove itself or any
// other listener during the call without another being skipped or called
// twice, and a listener added during the pass is not called in it.

#include "peru/CFrailArrayTemplateBase.h"
#include "peru/P.h"
#include "peru/cast.h"

namespace peru {

template <class T>
class TFrailArray : public CFrailArrayTemplateBase {
public:
    void add(T* listener) { addEntry(listener, false); }
    // With strong true the list keeps the listener alive until it is removed.
    void add(T* listener, bool strong) { addEntry(listener, strong); }
    bool remove(T* listener) { return removeEntry(listener); }
    bool contains(T* listener) const { return indexOf(listener) >= 0; }

    // The listener at the position (null outside the list), without a reference.
    T* get(int position) const { return cast<T>(getEntry(position)); }

    // Calls call(T*) for every listener, last added first, holding a
    // reference to each listener for the duration of its call.
    template <class Call>
    void notify(Call&& call) const {
        notifyUntilHandled([&call](T* listener) {
            call(listener);
            return false;
        });
    }

    // The same for handlers that answer whether they handled the event: stops
    // at the first that returns true and returns true then.
    template <class Call>
    bool notifyUntilHandled(Call&& call) const {
        // Held so that a listener may destroy the list's owner during the pass.
        P<Storage> storage = getStorage();
        for (int i = storage->getCount() - 1; i >= 0; --i) {
            // Listeners called earlier may have removed others.
            if (i >= storage->getCount()) continue;
            P<T> listener(cast<T>((*storage)[i].get()));
            if (!listener) continue;
            const int countBefore = storage->getCount();
            if (call(listener.get())) return true;
            if (storage->getCount() < countBefore) i = currentIndex(*storage, listener.get(), i);
        }
        return false;
    }

private:
    // Where the listener just called stands now that entries before it may
    // have been removed: the loop goes on below it, so none is called twice.
    static int currentIndex(const Storage& storage, const T* called, int before) {
        const IBase* wanted = called;
        for (int i = before < storage.getCount() ? before : storage.getCount() - 1; i >= 0; --i) {
            if (storage[i].get() == wanted) return i;
        }
        return before;
    }

    int indexOf(T* listener) const {
        const IBase* wanted = listener;
        for (int i = 0; i < getCount(); ++i) {
            if (getEntry(i) == wanted) return i;
        }
        return -1;
    }
};

} // namespace peru
