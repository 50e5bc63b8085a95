#pragma once
// The state one DNS resolution shares with the resolver thread that serves
// it: the host, whether it was given up, and the answer.

#include <atomic>
#include <mutex>
#include <string>

#include "peru/CObject.h"
#include "peru/P.h"
#include "peru/net/INetAddress.h"

namespace peru::net::win32 {

class CDNSLookup : public CObject {
public:
    explicit CDNSLookup(std::string host) : m_host(std::move(host)) {}

    const std::string& getHost() const { return m_host; }
    bool isCancelled() const { return m_cancelled; }
    void cancel();
    bool isFinished();
    P<INetAddress> getAddress();
    // The thread's answer; ignored after cancel.
    void finish(const P<INetAddress>& address);

private:
    const std::string m_host;
    std::atomic<bool> m_cancelled{false};
    std::mutex m_lock;  // guards m_finished and m_address
    bool m_finished = false;
    P<INetAddress> m_address;
};

} // namespace peru::net::win32
