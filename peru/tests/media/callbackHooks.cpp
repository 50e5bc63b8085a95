/*
 * Replaces the global operator new and delete and pthread_mutex_lock for the whole test program.
 * While the audio probe marks a thread as inside a callback, each allocation and lock on that
 * thread is counted; outside a callback the replacements only forward to malloc, free and the
 * hidden lock. watchCallbacks zeroes the counts and installs or removes the probe.
 */
#include "callbackHooks.h"

#include <dlfcn.h>
#include <pthread.h>

#include <cstdlib>
#include <new>

#include "media/win32/audioCallbackProbe.h"

namespace {

// Per thread, so allocations or locks made on other threads during a callback are not counted.
thread_local bool t_inCallback = false;

void probe(bool entering) {
    t_inCallback = entering;
    if (entering) peru::test::callbackCounts().callbacks.fetch_add(1, std::memory_order_relaxed);
}

void* allocate(std::size_t size) {
    if (t_inCallback) peru::test::callbackCounts().allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, but operator new must not, so a zero-size request asks for one
    // byte.
    void* memory = std::malloc(size ? size : 1);
    if (!memory) throw std::bad_alloc();
    return memory;
}

} // namespace

namespace peru::test {

CallbackCounts& callbackCounts() {
    static CallbackCounts counts;
    return counts;
}

void watchCallbacks(bool watching) {
    CallbackCounts& counts = callbackCounts();
    counts.callbacks = 0;
    counts.allocations = 0;
    counts.locks = 0;
    peru::media::win32::setAudioCallbackProbe(watching ? &probe : nullptr);
}

} // namespace peru::test

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

// Every library of the program calls this definition; it passes on to the
// one it hides (the C library's, or the sanitizer's in front of it).
extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex) {
    using Lock = int (*)(pthread_mutex_t*);
    // Looked up on the first call only; RTLD_NEXT yields the next definition after this one in
    // lookup order.
    static const Lock hidden = reinterpret_cast<Lock>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    if (t_inCallback) peru::test::callbackCounts().locks.fetch_add(1, std::memory_order_relaxed);
    return hidden(mutex);
}
