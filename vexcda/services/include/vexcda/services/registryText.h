#pragma once
// Text values of the registry: a REG_SZ value read whole (ending at its
// first zero or its last whole unit, whatever its stored size), and the text
// values of the product key's sections.

#include <mfc/CString.h>
#include <registry/registry.h>

// The REG_SZ value of the open key; false when it is missing or not text.
bool QueryRegistryText(HKEY key, LPCWSTR value, CString& text);

// The REG_SZ value of the key at keyPath below root, empty when the key or
// the value is missing or is not text.
CString ReadRegistryText(HKEY root, const CString& keyPath, LPCWSTR value);

// The REG_SZ value of a section below the product key of the current user,
// empty when the section or the value is missing or is not text.
CString ReadSectionText(const char16_t* section, const char16_t* name);
bool WriteSectionText(const char16_t* section, const char16_t* name, const CString& value);
