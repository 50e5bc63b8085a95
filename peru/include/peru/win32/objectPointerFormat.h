#pragma once
// The in-process object-pointer format of drag and drop: its registered name
// "peru.objectPtr:contentType=<c>&format=<f>" (both escaped, so "&" or "="
// inside cannot end a field) and its memory, the process id (32 bits) and
// the object's address (64 bits). The 8-byte Windows layout held a 32-bit
// address and cannot carry a 64-bit pointer.
//
// An address read back is accepted only when it names an object that a data
// object of this process offered and still holds: outside data that merely
// copies our process id never turns into a pointer.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru::win32 {

inline constexpr std::size_t OBJECT_POINTER_PAYLOAD_SIZE = 12;

String makeObjectPointerFormatName(const String& contentType, const String& format);

struct ObjectPointerFormatName {
    // As they stand in the name, escapes not decoded.
    String contentType;
    String format;
};
// nullopt when the name is not of the object-pointer form.
std::optional<ObjectPointerFormatName> parseObjectPointerFormatName(const std::u16string& name);
bool isObjectPointerFormatName(const std::u16string& name);

std::vector<uint8_t> makeObjectPointerPayload(uint32_t processId, const IBase* object);
// The object, with a reference, when the payload has the exact size, the
// current process id and the address of an offered object; else null.
P<IBase> readObjectPointerPayload(const uint8_t* data, std::size_t size);

// Offers are counted: an object stays accepted until each offer is withdrawn.
void addOfferedObject(const IBase* object);
void removeOfferedObject(const IBase* object);

} // namespace peru::win32
