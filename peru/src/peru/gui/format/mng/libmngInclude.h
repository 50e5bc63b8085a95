#pragma once
// libmng's header as the shared library was built: with writing and chunk
// access, and with what its JPEG part expects to be declared first.

#include <cstdio>

#ifndef MNG_USE_SO
#define MNG_USE_SO
#endif
#include <libmng.h>

namespace peru::gui::format::mng::detail {

// CRCs checked: a broken critical chunk stops reading, a broken ancillary
// chunk is dropped.
constexpr mng_uint32 CRC_MODE =
    MNG_CRC_INPUT_PRESENT | MNG_CRC_CRITICAL_ERROR | MNG_CRC_ANCILLARY_DISCARD;

}  // namespace peru::gui::format::mng::detail
