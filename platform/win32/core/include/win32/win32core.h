#pragma once
// What our Win32 subset offers beyond the Windows API: the clock behind
// GetTickCount and the timers, asynchronous procedure calls addressed by
// thread id, and the descriptor of a thread's queue for attaching it to a
// toolkit's event loop.

#include <win32/types.h>
#include <win32/winbase.h>

namespace win32core {

// The clock of the layer, in milliseconds. Null restores the monotonic clock.
// Tests install a clock they step; after a step they call wakeAllThreads so
// that waiting threads look at their timers again.
using TickSource = ULONGLONG (*)();
void setTickSource(TickSource source);
void wakeAllThreads();

// Queues a call of function(data) on the thread; it runs at the thread's next
// alertable point (SleepEx with alertable set, runAPCs). FALSE with
// ERROR_INVALID_THREAD_ID when the thread has no queue.
BOOL queueUserAPC(PAPCFUNC function, DWORD threadId, ULONG_PTR data);
// Runs the calling thread's queued calls; returns how many ran.
int runAPCs();

// The calling thread's queue descriptor (an epoll descriptor): readable when a
// message was posted, a call queued or a timer may be due.
int getThreadQueueFd();

} // namespace win32core
