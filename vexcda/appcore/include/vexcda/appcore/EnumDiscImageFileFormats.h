#pragma once
// The disc-image formats a project type can be written to, as an engine
// enumerator of file formats (CUE/BIN, the engine's own format, and ISO for
// the project types that hold files).

#include <functional>
#include <vector>

namespace vlmx {
class IEnum;
class IMultiURLSerializer;
class IString;
} // namespace vlmx

// The engine format keys for the project type, in list order.
std::vector<const char*> DiscImageFormatKeys(int projectType);

// A new enumerator (one reference for the caller) of the formats the
// serializer registers for the keys; makeName turns a key into the engine's
// name object (one reference for the caller). A key the serializer gives no
// format for is left out.
vlmx::IEnum* EnumDiscImageFileFormats(int projectType, vlmx::IMultiURLSerializer& serializer,
                                      const std::function<vlmx::IString*(const char* key)>& makeName);
