#pragma once
// ASPI for Win32 over the drive list: the support information and one
// handler per request kind (aspiSrb.h).

#include <cstdint>

namespace crvspti {

uint32_t supportInfo();
uint32_t sendRequest(uint8_t* srb);

}  // namespace crvspti
