#pragma once
// A localised program text: the key's text in the chosen language, or the
// English default.

#include <mfc/CString.h>

CString LocalizeText(const char* key, const CString& defaultText);
