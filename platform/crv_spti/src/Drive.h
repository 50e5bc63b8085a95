#pragma once
// One drive behind the ASPI emulation: its transport, the time-out that
// requests 08h set, the worker thread that runs polling requests one after
// another, and the exclusive lock. Every command on the transport holds the
// command lock, so a drive never has two commands in flight.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "crv_spti/DriveDescription.h"

namespace crvspti {

class Drive {
public:
    explicit Drive(DriveEntry entry);
    // Ends the queued requests as aborted and joins the worker.
    ~Drive();
    Drive(const Drive&) = delete;
    Drive& operator=(const Drive&) = delete;

    const DriveDescription& description() const { return m_entry.description; }

    // Runs a checked execute request on the calling thread; its status is
    // final when this returns.
    void run(uint8_t* srb);
    // Hands a checked execute request to the worker; its status stays
    // pending (0) until the worker has finished it.
    void queue(uint8_t* srb);
    // Aborts a queued request (done), a running one cannot be (abort failed).
    uint8_t abort(const uint8_t* request);
    uint8_t reset();

    void setTimeoutHalfSeconds(uint32_t halfSeconds) { m_timeoutHalfSeconds = halfSeconds; }
    uint32_t timeoutHalfSeconds() const { return m_timeoutHalfSeconds; }

    bool lock();
    bool unlock();

private:
    void execute(uint8_t* srb);
    void workerLoop();

    DriveEntry m_entry;
    std::atomic<uint32_t> m_timeoutHalfSeconds;
    std::mutex m_commandLock;  // guards the transport

    std::mutex m_queueLock;  // guards the four members below
    std::condition_variable m_queueChanged;
    std::deque<uint8_t*> m_queue;
    uint8_t* m_running = nullptr;
    bool m_stopping = false;
    std::thread m_worker;  // started by the first queued request

    std::mutex m_exclusiveLock;  // guards the two members below
    int m_exclusiveFd = -1;
    bool m_locked = false;
};

}  // namespace crvspti
