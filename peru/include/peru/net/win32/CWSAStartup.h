#pragma once
// The global object that stands for the started socket library. Linux has no
// socket library to start, so it is empty; the socket users still request it
// first, as they do where it starts and ends the library.

#include "peru/CObject.h"

namespace peru::net::win32 {

class CWSAStartup : public CObject {};

} // namespace peru::net::win32
