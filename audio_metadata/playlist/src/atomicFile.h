#pragma once
// Replacing a file so that a failure never leaves a damaged one: the bytes go
// to a new file under a temporary name in the target's folder, which is
// flushed to disk and renamed over the target only when all of it is written.
// A failed write removes the temporary file and leaves the old target as it
// was.

#include <functional>
#include <string>

#include "peru/IOutStream.h"
#include "peru/IURI.h"
#include "peru/P.h"

namespace playlist {

// Opens the output stream on the (existing, empty) temporary file.
using TemporaryStreamOpener = std::function<peru::P<peru::IOutStream>(peru::IURI* temporary)>;

// Writes the bytes as the whole content of the target. A target that names
// no local file (another scheme) is written through the stream manager as it
// comes. The stream's errors pass out. The opener is the stream manager's
// unless a test gives its own.
void writeFileAtomically(peru::IURI* target, const std::string& bytes,
                         const TemporaryStreamOpener& opener = nullptr);

} // namespace playlist
