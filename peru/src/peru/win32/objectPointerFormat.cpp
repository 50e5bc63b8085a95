/*
 * Names clipboard formats that carry a pointer to an object of this process, and packs and unpacks
 * that pointer. A format name is PREFIX, then contentType= with the escaped content type, '&', and
 * format= with the escaped format; a payload is the process id followed by the object's address.
 * readObjectPointerPayload returns an object only when the process id is this process's and the
 * address is in the offered-object registry. addOfferedObject and removeOfferedObject keep that
 * registry under offerLock. So an object must be added before its payload is read, and it stays
 * readable until every add has been matched by a remove.
 */
#include "peru/win32/objectPointerFormat.h"

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include <win32/winbase.h>

#include "peru/CURI.h"
#include "peru/stringConv.h"

namespace peru::win32 {

namespace {

constexpr char16_t PREFIX[] = u"peru.objectPtr:";
constexpr char16_t CONTENT_TYPE_FIELD[] = u"contentType=";
constexpr char16_t FORMAT_FIELD[] = u"format=";

std::mutex offerLock;
// Holds a count per object: adding twice and removing once leaves it offered.
std::unordered_map<const IBase*, int> offeredObjects; // guarded by offerLock

bool startsWithAt(const std::u16string& text, std::size_t position, const std::u16string_view& part) {
    return text.compare(position, part.size(), part) == 0;
}

String stringOf(const std::u16string& text, std::size_t begin, std::size_t end) {
    // Callers pass begin no greater than end; the length is narrowed to int.
    return stringFromWChar(text.data() + begin, static_cast<int>(end - begin));
}

} // namespace

String makeObjectPointerFormatName(const String& contentType, const String& format) {
    return String(PREFIX) + CONTENT_TYPE_FIELD + CURI::escape(contentType, "") + u"&" + FORMAT_FIELD +
           CURI::escape(format, "");
}

bool isObjectPointerFormatName(const std::u16string& name) {
    return startsWithAt(name, 0, PREFIX);
}

std::optional<ObjectPointerFormatName> parseObjectPointerFormatName(const std::u16string& name) {
    const std::u16string_view prefix(PREFIX);
    const std::u16string_view contentTypeField(CONTENT_TYPE_FIELD);
    const std::u16string_view formatField(FORMAT_FIELD);
    // The name must start with PREFIX followed immediately by contentType=, else the result is
    // nullopt.
    if (!isObjectPointerFormatName(name) || !startsWithAt(name, prefix.size(), contentTypeField)) return std::nullopt;
    std::size_t contentTypeBegin = prefix.size() + contentTypeField.size();
    std::size_t ampersand = name.find(u'&', contentTypeBegin);
    // The content type runs up to the first '&', which must be followed by format=.
    if (ampersand == std::u16string::npos || !startsWithAt(name, ampersand + 1, formatField)) return std::nullopt;
    std::size_t formatBegin = ampersand + 1 + formatField.size();
    std::size_t formatEnd = name.find(u'&', formatBegin);
    // The format ends at the next '&' or at the end of the name, so later fields are ignored:
    // ...contentType=a&format=b&x gives a and b. Neither value is unescaped here.
    if (formatEnd == std::u16string::npos) formatEnd = name.size();
    return ObjectPointerFormatName{stringOf(name, contentTypeBegin, ampersand), stringOf(name, formatBegin, formatEnd)};
}

std::vector<uint8_t> makeObjectPointerPayload(uint32_t processId, const IBase* object) {
    std::vector<uint8_t> payload(OBJECT_POINTER_PAYLOAD_SIZE);
    // The address is widened to 64 bits so the layout is the same for any pointer width. Bytes 0
    // to 3 hold the process id and bytes 4 to 11 the address, in native byte order.
    uint64_t address = reinterpret_cast<uintptr_t>(object);
    std::memcpy(payload.data(), &processId, 4);
    std::memcpy(payload.data() + 4, &address, 8);
    return payload;
}

P<IBase> readObjectPointerPayload(const uint8_t* data, std::size_t size) {
    // Null data, or any size other than OBJECT_POINTER_PAYLOAD_SIZE, is refused.
    if (!data || size != OBJECT_POINTER_PAYLOAD_SIZE) return nullptr;
    uint32_t processId = 0;
    uint64_t address = 0;
    std::memcpy(&processId, data, 4);
    std::memcpy(&address, data + 4, 8);
    // An address from another process is refused before the registry is consulted.
    if (processId != GetCurrentProcessId()) return nullptr;
    const auto* object = reinterpret_cast<const IBase*>(static_cast<uintptr_t>(address));
    std::lock_guard<std::mutex> guard(offerLock);
    // The address is turned into an object only while it is registered, and the check and the
    // conversion both happen under the lock.
    if (offeredObjects.find(object) == offeredObjects.end()) return nullptr;
    return P<IBase>(const_cast<IBase*>(object));
}

void addOfferedObject(const IBase* object) {
    // Null is never registered.
    if (!object) return;
    std::lock_guard<std::mutex> guard(offerLock);
    ++offeredObjects[object];
}

void removeOfferedObject(const IBase* object) {
    std::lock_guard<std::mutex> guard(offerLock);
    auto found = offeredObjects.find(object);
    // Removing an unregistered object does nothing; the entry is erased when its count reaches 0.
    if (found == offeredObjects.end()) return;
    if (--found->second == 0) offeredObjects.erase(found);
}

} // namespace peru::win32
