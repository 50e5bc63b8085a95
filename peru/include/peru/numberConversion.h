#pragma once
// Integers from framework strings and back, and numbers read out of boxed
// value objects (IBool, IInt, IInt64, IFloat, IDouble) whatever their type.
//
// The parsers read the string's characters in any encoding; digits of a base
// are 0-9 then A-Z or a-z (values 10 to 35). Failures throw CParseError
// "Error parsing integer."; overflow is not detected (values wrap). The
// consumed count of the prefix parsers may be null.

#include <cstdint>

#include "peru/String.h"

namespace peru {

class IBase;

int32_t parseInt(const String& text, int base = 10);
int32_t parseIntDefault(const String& text, int32_t defaultValue, int base = 10);
int32_t parseIntPrefix(const String& text, int* consumed, int base = 10);
uint32_t parseUnsigned(const String& text, int base = 10);
uint32_t parseUnsignedPrefix(const String& text, int* consumed, int base = 10);
int64_t parseInt64(const String& text, int base = 10);
int64_t parseInt64Default(const String& text, int64_t defaultValue, int base = 10);
int64_t parseInt64Prefix(const String& text, int* consumed, int base = 10);
uint64_t parseUnsigned64(const String& text, int base = 10);
uint64_t parseUnsigned64Prefix(const String& text, int* consumed, int base = 10);

String intToString(int32_t value);
String int64ToString(int64_t value);

// False for the null string, true for the empty string.
bool isDigitsOnly(const String& text);

// The value of the first boxed interface the object provides, converted;
// the default when it provides none or is null.
bool getBool(IBase* object, bool defaultValue);
int32_t getInt(IBase* object, int32_t defaultValue);
int64_t getInt64(IBase* object, int64_t defaultValue);
float getFloat(IBase* object, float defaultValue);
double getDouble(IBase* object, double defaultValue);

} // namespace peru
