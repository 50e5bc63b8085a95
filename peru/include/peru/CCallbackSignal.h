#pragma once
// The framework's callback signal: a list of connections, each a callback
// with the object that owns it (held with or without a reference). Emitting
// calls every connection in the order they were connected.

#include <functional>
#include <mutex>
#include <vector>

#include "peru/IBase.h"
#include "peru/PFrail.h"

namespace peru {

class CCallbackSignal {
public:
    using Callback = std::function<void()>;

    CCallbackSignal();
    ~CCallbackSignal();
    CCallbackSignal(const CCallbackSignal&) = delete;
    CCallbackSignal& operator=(const CCallbackSignal&) = delete;

    // With keepOwner set the connection holds a reference to its owner until
    // it is disconnected or the signal is destroyed. Returns the connection's
    // identifier (never 0).
    int connect(IBase* owner, bool keepOwner, Callback callback);
    template <class T>
    int connect(T* target, void (T::*method)(), bool keepTarget = false) {
        return connect(target, keepTarget, [target, method]() { (target->*method)(); });
    }
    bool disconnect(int connectionId);
    // Disconnects every connection of that owner; returns how many there were.
    int disconnectOwner(const IBase* owner);
    void disconnectAll();
    int getConnectionCount() const;
    bool isEmpty() const { return getConnectionCount() == 0; }

    // Calls the connections outside the signal's lock, so a callback may
    // connect or disconnect; a connection made during the call is not called.
    void emit() const;
    void operator()() const { emit(); }

private:
    struct Connection {
        int id;
        PFrail<IBase> owner;
        Callback callback;
    };

    mutable std::mutex m_lock;
    std::vector<Connection> m_connections;  // guarded by m_lock
    int m_nextId = 1;                       // guarded by m_lock
};

} // namespace peru
