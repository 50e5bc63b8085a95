#pragma once
// Texts handed to the menu as NUL-terminated UTF-16 (null meaning empty), and
// the emptiness test of framework strings (a null string is empty).

#include "peru/IString.h"
#include "peru/String.h"
#include "peru/stringConv.h"

namespace diravazozo5::hmenu {

inline peru::String textOf(const char16_t* text) { return text ? peru::stringFromWChar(text) : peru::String(""); }
inline bool isEmpty(const peru::String& text) { return text->isNull() || text->getLength() == 0; }

} // namespace diravazozo5::hmenu
