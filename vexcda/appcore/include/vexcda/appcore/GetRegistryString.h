#pragma once
// A text value below the product key: the current user's value first, then
// the machine's, else the default. An empty stored text counts as missing.

#include <mfc/CString.h>

// section may be null or empty for the product key itself.
CString GetRegistryString(LPCWSTR section, LPCWSTR value, const CString& defaultValue);
