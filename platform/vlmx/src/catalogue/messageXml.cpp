#include "catalogue/messageXml.h"

#include "catalogue/messageCatalogue.h"
#include "catalogue/messageText.h"
#include "peru/utfConversion.h"
#include "vlmx/IProperties.h"
#include "vlmx/IString.h"

namespace vlmx::engine {
namespace {

// Any class not named, MessageClass::none included, is written as "none".
const char* className(MessageClass messageClass) {
    switch (messageClass) {
    case MessageClass::error:
        return "error";
    case MessageClass::status:
        return "status";
    case MessageClass::trace:
        return "trace";
    default:
        return "none";
    }
}

// The Char set of XML 1.0: TAB, LF and CR, plus the ranges outside the surrogates and U+FFFE and
// U+FFFF.
bool isXmlCharacter(int codePoint) {
    return codePoint == 0x9 || codePoint == 0xA || codePoint == 0xD || (codePoint >= 0x20 && codePoint <= 0xD7FF) ||
           (codePoint >= 0xE000 && codePoint <= 0xFFFD) || (codePoint >= 0x10000 && codePoint <= 0x10FFFF);
}

void appendCodePoint(std::string& out, int codePoint) {
    char bytes[4];
    // Four bytes hold the UTF-8 form of any code point up to U+10FFFF.
    const int length = peru::utf8Encode(codePoint, bytes, sizeof bytes, 0);
    out.append(bytes, static_cast<size_t>(length));
}

void appendAttribute(std::string& out, const char* name, const std::string& value) {
    out += ' ';
    out += name;
    out += "=\"";
    appendXmlEscaped(out, value);
    out += '"';
}

// Any type other than an interface is printed as a signed 32-bit decimal. An interface that is
// null or not a string gives an empty value.
std::string propertyValue(IProperties* properties, int32_t index) {
    const int32_t type = properties->getTypeAt(index);
    const intptr_t value = properties->getValueAt(index);
    if (type != IProperties::kInterface)
        return std::to_string(static_cast<int32_t>(value));
    void* answer = nullptr;
    if (!value || !reinterpret_cast<IInterface*>(value)->QueryInterface(IString::kId, &answer))
        return {};
    auto* string = static_cast<IString*>(answer);
    std::string text = utf8Of(string);
    string->Release();
    return text;
}

void appendProperties(std::string& out, IProperties* properties) {
    if (!properties)
        return;
    const int32_t count = properties->getCount();
    for (int32_t index = 0; index < count; ++index) {
        // A null name still yields a property element, with an empty name attribute; a non-null
        // name is released after its element is written.
        IString* name = properties->getNameAt(index);
        out += "<property";
        appendAttribute(out, "name", utf8Of(name));
        appendAttribute(out, "type", std::to_string(properties->getTypeAt(index)));
        appendAttribute(out, "value", propertyValue(properties, index));
        out += "/>";
        if (name)
            name->Release();
    }
}

}  // namespace

// The output serves both element content and attribute values. TAB, LF and CR are written as
// character references because an XML parser would turn literal ones in an attribute into spaces.
void appendXmlEscaped(std::string& out, const std::string& utf8) {
    const int length = static_cast<int>(utf8.size());
    int offset = 0;
    while (offset < length) {
        int codePoint = 0;
        const int next = peru::utf8Decode(codePoint, utf8.data(), length, offset);
        // The decoder skips malformed bytes; a jump over more than the
        // sequence's own length means some were skipped.
        const bool skipped = next < 0 || next - offset != peru::utf8Length(codePoint);
        // A negative result ends the scan after one U+FFFD, dropping whatever follows.
        if (next < 0) {
            out += "\xEF\xBF\xBD";
            break;
        }
        offset = next;
        if (skipped)
            out += "\xEF\xBF\xBD";
        // Inside the switch, continue moves on to the next code point of the while loop, so
        // escaped characters are not appended a second time below.
        switch (codePoint) {
        case '&': out += "&amp;"; continue;
        case '<': out += "&lt;"; continue;
        case '>': out += "&gt;"; continue;
        case '"': out += "&quot;"; continue;
        case '\'': out += "&apos;"; continue;
        case '\t': out += "&#9;"; continue;
        case '\n': out += "&#10;"; continue;
        case '\r': out += "&#13;"; continue;
        default: break;
        }
        appendCodePoint(out, isXmlCharacter(codePoint) ? codePoint : 0xFFFD);
    }
}

std::string messageXml(int32_t code, IProperties* properties) {
    const CatalogueEntry* entry = findCatalogueEntry(code);
    const MessageClass messageClass = messageClassOf(code);
    const char* root = messageClass == MessageClass::error ? "error" : "message";
    const std::string text = messageTemplate(code);

    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><";
    xml += root;
    appendAttribute(xml, "code", std::to_string(code));
    appendAttribute(xml, "class", className(messageClass));
    // Only a code with a catalogue entry has a level; an unknown code gets its class and text but
    // no level attribute.
    if (entry)
        appendAttribute(xml, "level", std::to_string(entry->level));
    // The attribute keeps the raw template with its placeholders, while the message element below
    // carries the filled-in text.
    appendAttribute(xml, "text", text);
    xml += "><message lang=\"en\">";
    appendXmlEscaped(xml, formatMessage(text, properties));
    xml += "</message>";
    appendProperties(xml, properties);
    xml += "</";
    xml += root;
    xml += '>';
    return xml;
}

}  // namespace vlmx::engine
