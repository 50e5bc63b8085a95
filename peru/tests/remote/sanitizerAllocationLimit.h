#pragma once
// Both processes of the remote-call tests run with a low limit on single
// allocations under AddressSanitizer, so that a length from the other side
// that made either one allocate ahead would end the test.

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "max_allocation_size_mb=32"; }
#endif
