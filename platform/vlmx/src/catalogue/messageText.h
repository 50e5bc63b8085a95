#pragma once
#include <cstdint>
#include <string>

namespace vlmx {
class IProperties;
class IString;
}  // namespace vlmx

namespace vlmx::engine {

// The text of an engine string as UTF-8; empty for null.
std::string utf8Of(IString* text);

// Fills the placeholders "%<conversion>_<NAME>%" of a UTF-8 text from the
// property "%_<NAME>%" or else "<NAME>": numbers (types 1 to 3) and strings
// (type 4) formatted with the printf conversion (flags, a width below 1000
// and one of d i u o x X c s; none means the plain value). A placeholder
// without such a property, or of another form, stays as it is.
std::string formatMessage(const std::string& text, IProperties* properties);

// The catalogue text of the code, or a text naming an unknown code.
std::string messageTemplate(int32_t code);

}  // namespace vlmx::engine
