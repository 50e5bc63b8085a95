#pragma once
// Text values of a settings section below the product key of the current
// user, for the path manager's folders.

#include <mfc/CString.h>

// The REG_SZ value, empty when the section or the value is missing or is
// not text.
CString ReadSectionText(const char16_t* section, const char16_t* name);
bool WriteSectionText(const char16_t* section, const char16_t* name, const CString& value);
