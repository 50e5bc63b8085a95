#pragma once
// Timing an operation of ours against the standard tool that does the same
// job, in one run: each iteration runs ours (timed by the benchmark) and then
// the peer (outside the benchmark's timing), both also timed by the thread's
// CPU clock, so that a busy machine slows both alike (or by the wall clock,
// for operations that wait for the disk). The counters give the peer's time,
// ours and the ratio ours / peer (below 1: we are faster).

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace benchPeer {

inline double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

inline double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

template <class Ours, class Peer>
void againstPeer(benchmark::State& state, Ours&& ours, Peer&& peer,
                 double (*clock)() = threadSeconds) {
    double oursSeconds = 0;
    double peerSeconds = 0;
    for (auto _ : state) {
        const double started = clock();
        ours();
        const double oursDone = clock();
        state.PauseTiming();
        const double peerStarted = clock();
        peer();
        peerSeconds += clock() - peerStarted;
        oursSeconds += oursDone - started;
        state.ResumeTiming();
    }
    const double runs = double(state.iterations());
    state.counters["ours_ms"] = oursSeconds / runs * 1e3;
    state.counters["peer_ms"] = peerSeconds / runs * 1e3;
    state.counters["ratio"] = peerSeconds > 0 ? oursSeconds / peerSeconds : 0;
}

} // namespace benchPeer
