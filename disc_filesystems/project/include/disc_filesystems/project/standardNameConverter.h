#pragma once
#include <cstdint>

namespace vlmx {
class IManager;
class INameConverter;
}  // namespace vlmx

// The name converter (29) of the name space that volume option bits select,
// for names imported into a project: any UDF revision bit (0x80-0x1000) the
// UDF converter, else 0x10 restricted Joliet, 0x8 Joliet, 0x1 ISO 9660 Level
// 1, 0x2 Level 2, 0x4 Romeo; null for flags that select none. New, with one
// reference.
vlmx::INameConverter* createStandardNameConverter(vlmx::IManager* manager, int32_t flags);
