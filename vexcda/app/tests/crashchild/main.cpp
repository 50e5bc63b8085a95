// A program that installs the crash handler and then faults as its first
// argument says, writing its crash log into the folder of the second. Built
// without sanitizers, so the handler is installed in every build.

#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>

#include <cstdint>

#include "vexcda/app/CrashHandler.h"

namespace {

volatile int g_zero = 0;
pthread_barrier_t g_barrier;

int writeAt(uintptr_t address) {
    *reinterpret_cast<volatile int*>(address) = 1;
    return 0;
}

// Deeper than any stack: g_zero keeps the compiler from seeing the end.
int recurse(int depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (depth < 0 && g_zero) return 0;
    return recurse(depth + 1) + frame[0];
}

void* faultingThread(void*) {
    pthread_barrier_wait(&g_barrier);
    writeAt(static_cast<uintptr_t>(g_zero));
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    if (!vexcda::InstallCrashHandler(argv[2], "Corvane Olvera 23")) return 3;
    const char* mode = argv[1];
    if (strcmp(mode, "null") == 0) return writeAt(static_cast<uintptr_t>(g_zero));
    if (strcmp(mode, "write16") == 0) return writeAt(16 + static_cast<uintptr_t>(g_zero));
    if (strcmp(mode, "divide") == 0) return 10 / g_zero;
    if (strcmp(mode, "illegal") == 0) __builtin_trap();
    if (strcmp(mode, "breakpoint") == 0) __asm__ volatile("int3");
    if (strcmp(mode, "abort") == 0) abort();
    if (strcmp(mode, "overflow") == 0) return recurse(0);
    if (strcmp(mode, "threads") == 0) {
        pthread_barrier_init(&g_barrier, nullptr, 2);
        pthread_t first;
        pthread_t second;
        pthread_create(&first, nullptr, faultingThread, nullptr);
        pthread_create(&second, nullptr, faultingThread, nullptr);
        pthread_join(first, nullptr);
        pthread_join(second, nullptr);
    }
    return 4;
}
