#pragma once
#include <cstdint>
#include <string>

namespace vlmx {
class IProperties;
}

namespace vlmx::engine {

// The XML description of a message for the program's problem report, in
// UTF-8:
//   <error code="-43" class="error" level="0" text="WriteCD: Failed">
//     <message lang="en">WriteCD: Failed</message>
//     <property name="%_SENSEKEY%" type="1" value="5"/>
//   </error>
// The root is "message" for codes of the other classes. Text the XML cannot
// carry (control characters, malformed sequences) becomes U+FFFD.
std::string messageXml(int32_t code, IProperties* properties);

// Appends the text escaped for an attribute value or element content.
void appendXmlEscaped(std::string& out, const std::string& utf8);

}  // namespace vlmx::engine
