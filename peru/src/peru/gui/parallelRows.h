#pragma once
// Runs a body over row ranges [begin, end) on several threads and returns
// when all are done. Each range is given to exactly one call of the body.

#include <functional>

namespace peru::gui {

// threadCount 0 means one thread per processor; one row, or one thread, runs
// on the calling thread.
void parallelRows(int rowCount, int threadCount, const std::function<void(int, int)>& body);

}  // namespace peru::gui
