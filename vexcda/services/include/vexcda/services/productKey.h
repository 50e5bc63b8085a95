#pragma once
// The product's registry key below HKEY_CURRENT_USER (and HKEY_LOCAL_MACHINE
// for the machine's defaults); every settings section is a sub-key of it.

inline constexpr const char16_t* PRODUCT_REGISTRY_KEY = u"Software\\Corvane\\Corvane Olvera 23";
