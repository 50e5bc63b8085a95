#pragma once
// Corrupts a reply the way a faulty or hostile drive does, for the drive
// layer's tests of untrusted input: wrong length fields, short transfers.

#include "simdrive/FaultScript.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace simdrive {

// Changes the reply's length field (or the bytes to send) in place.
void malformReply(Malformation kind, uint8_t opcode, std::vector<uint8_t>& reply, size_t& bytesToSend);

}  // namespace simdrive
