#include "peru/CAllocationTracker.h"

#include "peru/createObject.h"

namespace peru {

template <class Call>
void CAllocationTracker::notifyInOrder(Call call) {
    for (int i = 0; i < m_listeners.getCount();) {
        const int countBefore = m_listeners.getCount();
        P<IAllocationTrackerListener> listener(m_listeners.get(i));
        if (listener) call(listener.get());
        // When the call removed this listener or one before it, the next
        // listener has moved down to position i: stay so it is not skipped.
        // Staying only when the list shrank keeps the pass finite.
        const bool movedDown = m_listeners.getCount() < countBefore && m_listeners.get(i) != listener.get();
        if (!movedDown) ++i;
    }
}

void CAllocationTracker::allocated(int bytes) {
    notifyInOrder([bytes](IAllocationTrackerListener* listener) { listener->onAllocated(bytes); });
}

void CAllocationTracker::released(int bytes) {
    notifyInOrder([bytes](IAllocationTrackerListener* listener) { listener->onReleased(bytes); });
}

void CAllocationTracker::addListener(IAllocationTrackerListener* listener) {
    m_listeners.add(listener, false);
}

void CAllocationTracker::addListener(const P<IAllocationTrackerListener>& listener) {
    m_listeners.add(listener.get(), true);
}

void CAllocationTracker::removeListener(IAllocationTrackerListener* listener) {
    m_listeners.remove(listener);
}

template <>
P<IAllocationTracker>& createGlobalObject<IAllocationTracker>(P<IAllocationTracker>& object) {
    object = createObject<CAllocationTracker>("CGlobalObjFactory", 56);
    return object;
}

} // namespace peru
