#pragma once
// libmng repeats the body of an MNG LOOP as often as the file asks without
// calling back, so a loop of two billion rounds around nothing never ends.
// Before a file is shown its loop counts are lowered, in place, until the
// counts of nested loops multiply to at most a limit; an endless animation
// then still plays for hours.

#include <cstddef>
#include <cstdint>

namespace peru::gui::format::mng::detail {

// Leaves everything but MNG files alone; rewrites the CRCs of changed chunks.
void limitLoopIterations(uint8_t* data, size_t size, uint64_t maxIterations);

}  // namespace peru::gui::format::mng::detail
