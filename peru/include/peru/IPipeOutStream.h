#pragma once
// The writing side of a pipe connection (or of all of a server's
// connections) as a framework stream.

#include "peru/IOutStream.h"

namespace peru {

class IPipeOutStream : public virtual IOutStream {};

} // namespace peru
