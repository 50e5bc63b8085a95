#pragma once
// Copies the rest of an input stream into an output stream block by block,
// telling the listener after each block; the file-system manager and the
// device file systems copy files with it.

#include <cstdint>

#include "peru/ICopyFileProgessListener.h"
#include "peru/IInStream.h"
#include "peru/IOutStream.h"
#include "peru/P.h"

namespace peru {

// False when the listener stopped the copy (the block just read is not
// written). A buffer size below 1 means 65536 bytes. The streams stay open.
bool copyStream(IInStream* input, IOutStream* output,
                const P<ICopyFileProgessListener>& listener, int32_t bufferSize);

} // namespace peru
