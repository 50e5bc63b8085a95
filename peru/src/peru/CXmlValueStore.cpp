/*
 * Keeps named values and nested sub-stores in an XML tree, loaded from and written back to a file
 * URI or read from a stream. Values are text, kept either as attributes of the store's element or,
 * in the element layout, as CDATA children named after the value; names are encoded so digits and
 * spaces fit XML names. A sub-store holds no tree of its own, only a parent pointer and its
 * encoded name, and looks its element up through the parent chain on every call. Each change marks
 * the chain modified and flushes, which the root turns into a full rewrite of its file.
 */
#include "peru/CXmlValueStore.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <tinyxml.h>

#include "peru/CArray.h"
#include "peru/CException.h"
#include "peru/CFileNotFoundError.h"
#include "peru/CInvalidArgError.h"
#include "peru/CInvalidObjectStateError.h"
#include "peru/CMethodNotImplementedError.h"
#include "peru/CParseError.h"
#include "peru/CXmlDocument.h"
#include "peru/IStreamManager.h"
#include "peru/base64.h"
#include "peru/createObject.h"
#include "peru/numberConversion.h"
#include "peru/snprintfCLocale.h"
#include "peru/stringConv.h"
#include "CXmlValueStoreText.h"
#include "xmlNestingCheck.h"

namespace peru {

namespace {

// Access-mode bits; getSubStore tests WRITE_ACCESS to decide whether a missing sub-store may be
// created.
constexpr int32_t READ_ONLY = 1;
constexpr int32_t WRITE_ACCESS = 2;
constexpr int32_t READ_AND_WRITE = 3;
// Share and creation values handed to the stream manager when the file is opened.
constexpr int32_t SHARE_READ = 1;
constexpr int32_t SHARE_NONE = 0;
constexpr int32_t CREATE_ALWAYS = 2;
const char* const ROOT_NAME = "valuestore";
const char* const LEADING_MARK = "__L__";
const char* const SPACE_MARK = "__32__";
const char* const PARSE_ERROR_TEXT = "XML Parse Error in file '%FILE%', line %LINE%.";

// A null string gives an empty byte string, so callers treat null and empty alike.
std::string utf8Bytes(const String& text) {
    if (text->isNull()) return std::string();
    const String utf8 = toUTF8String(text);
    return std::string(static_cast<const char*>(utf8.getData()),
                       static_cast<size_t>(utf8->getByteLength()));
}

String utf8Text(const char* text) { return wcharStringFromUTF8(text ? text : ""); }

void replaceAll(std::string& text, const std::string& pattern, const std::string& replacement) {
    // Searching resumes after the inserted replacement, so a replacement that contains the pattern
    // is not replaced again.
    for (size_t at = text.find(pattern); at != std::string::npos;
         at = text.find(pattern, at + replacement.size()))
        text.replace(at, pattern.size(), replacement);
}

// A leading digit or '-' gets the leading mark and each space the space mark, so "1 a" becomes
// "__L__1__32__a"; other characters are left for writableName to judge.
std::string encodeName(const String& name) {
    std::string encoded = utf8Bytes(name);
    if (!encoded.empty() && (encoded[0] == '-' || (encoded[0] >= '0' && encoded[0] <= '9')))
        encoded.insert(0, LEADING_MARK);
    replaceAll(encoded, " ", SPACE_MARK);
    return encoded;
}

// Removes every leading mark wherever it stands and turns space marks back into spaces, so
// "__L__1__32__a" reads as "1 a".
String decodeName(const char* xmlName) {
    std::string decoded = xmlName ? xmlName : "";
    replaceAll(decoded, LEADING_MARK, "");
    replaceAll(decoded, SPACE_MARK, " ");
    return wcharStringFromUTF8(decoded.c_str(), static_cast<int>(decoded.size()));
}

// Used on each path that creates a name in the tree, so a name such as "a/b" is refused before it
// can reach the saved file.
std::string writableName(const String& name, const char* method) {
    std::string encoded = encodeName(name);
    if (!isReadableXmlName(encoded)) throw CInvalidArgError(String(method), String("name"));
    return encoded;
}

// The 64-byte buffer holds any int, 64-bit integer or %g text written here.
String formatText(const char* format, auto value) {
    char buffer[64];
    snprintfCLocale(buffer, sizeof buffer, format, value);
    return String(static_cast<const char*>(buffer));
}

// %g keeps six significant digits, so 3.14159265 is written as "3.14159".
String doubleText(double value) { return formatText("%g", value); }

// Numbers are written and read in the "C" form whatever the user's locale,
// so a file stays readable after the locale changes.
double parseDoubleText(const std::string& text) {
    // The whole text must be a number: "1.5x" or an empty text throws, as does a value outside the
    // double range.
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end)
        throw CParseError(String("Error parsing floating point value."));
    return value;
}

// Wraps the collected names in a new array and hands back its constant enumeration.
P<IConstEnum> namesEnum(const std::vector<String>& names) {
    P<CArray> list = createObject<CArray>("CXmlValueStore", __LINE__, 10);
    for (const String& name : names) list->add(name.get());
    return list->createConstEnum();
}

// Falls back to "?" when the stream has no URI or its path is null or empty, for use in error
// texts.
String fileOf(const P<IInStream>& stream) {
    P<IURI> uri = stream->getURI();
    if (!uri) return String("?");
    const String path = uri->getPath();
    return path->isNull() || path->getLength() == 0 ? String("?") : path;
}

// Fills the file into the error text; the line placeholder always becomes "?".
String parseErrorText(const String& file) {
    return String(PARSE_ERROR_TEXT).replace(String("%FILE%"), file).replace(String("%LINE%"),
                                                                            String("?"));
}

// With a known size the stream is read in one call; sizes above INT32_MAX are refused because read
// takes a 32-bit count.
std::string readAllBytes(const P<IInStream>& stream) {
    std::string bytes;
    const int64_t size = stream->getSize();
    if (size >= 0) {
        if (size > INT32_MAX) throw CParseError(parseErrorText(fileOf(stream)));
        bytes.resize(static_cast<size_t>(size));
        if (size > 0) stream->read(bytes.data(), static_cast<int32_t>(size));
    } else {
        // With a negative, unknown size the stream is read in 8 KiB chunks until a call returns
        // nothing at end of stream or reports a negative count; a zero count before the end simply
        // tries again.
        char buffer[8192];
        for (;;) {
            const int32_t count = stream->readSome(buffer, sizeof buffer);
            if (count <= 0 && stream->isEndOfStream()) break;
            if (count < 0) break;
            bytes.append(buffer, static_cast<size_t>(count));
        }
    }
    stream->close();
    return bytes;
}

} // namespace

// The URI is copied; reload reads the file when it exists and ensureRootElement then adds a root
// to an empty or new document, so a missing file opens as an empty store in the attribute layout.
CXmlValueStore::CXmlValueStore(const P<IURI>& uri, int32_t accessMode)
    : m_ownDocument(std::make_unique<TiXmlDocument>()), m_accessMode(accessMode),
      m_useAttributes(true) {
    if (uri) m_uri = *uri;
    // This parser setting is global and affects every document parsed afterwards.
    TiXmlBase::SetCondenseWhiteSpace(true);
    reload();
    ensureRootElement();
}

// No document exists until readDocument succeeds, so a null or unparsable stream throws from the
// constructor; with no URI, flush never writes.
CXmlValueStore::CXmlValueStore(const P<IInStream>& stream)
    : m_accessMode(READ_AND_WRITE), m_useAttributes(true) {
    readDocument(stream);
    ensureRootElement();
}

// An empty in-memory store in the element layout, which flush never writes anywhere.
CXmlValueStore::CXmlValueStore()
    : m_ownDocument(std::make_unique<TiXmlDocument>()), m_accessMode(READ_AND_WRITE),
      m_useAttributes(false) {
    TiXmlBase::SetCondenseWhiteSpace(true);
    ensureRootElement();
}

// A view onto the child element named encodedName under parent; it owns no document and no root
// pointer, so findElement must go through the parent.
CXmlValueStore::CXmlValueStore(CXmlValueStore* parent, const String& encodedName,
                               int32_t accessMode, bool useAttributes)
    : m_parent(parent), m_encodedName(utf8Bytes(encodedName)), m_accessMode(accessMode),
      m_useAttributes(useAttributes) {}

CXmlValueStore::~CXmlValueStore() = default;

void CXmlValueStore::readDocument(const P<IInStream>& stream) {
    if (!stream) throw CException(parseErrorText(String("?")), String(""));
    const std::string bytes = readAllBytes(stream);
    // The parser recurses per nesting level and stops at the first zero byte.
    size_t tooDeepAt = 0;
    if (!checkXmlNesting(bytes.c_str(), CXmlDocument::MAX_DEPTH, &tooDeepAt))
        throw CParseError(parseErrorText(fileOf(stream)));
    auto document = std::make_unique<TiXmlDocument>();
    TiXmlBase::SetCondenseWhiteSpace(true);
    document->Parse(bytes.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    if (document->Error()) throw CParseError(parseErrorText(fileOf(stream)));
    repairTree(*document);
    // Swapped in only now, so a damaged file leaves the current content intact.
    m_ownDocument = std::move(document);
    // Cleared so no pointer into the replaced document survives; callers run ensureRootElement
    // next to set it again.
    m_rootElement = nullptr;
}

// A document holding only a declaration or comments gets the root appended; an existing first
// element is used whatever its name.
void CXmlValueStore::ensureRootElement() {
    if (!m_ownDocument->FirstChildElement())
        m_ownDocument->InsertEndChild(TiXmlElement(ROOT_NAME));
    m_rootElement = m_ownDocument->FirstChildElement();
}

// Resolved afresh on each call, so a sub-store sees removals and reloads made through its
// ancestors and gets null once any element on its path is gone; with repeated names the first
// wins.
TiXmlElement* CXmlValueStore::findElement() const {
    if (!m_parent) return m_rootElement;
    TiXmlElement* parentElement = m_parent->findElement();
    return parentElement ? parentElement->FirstChildElement(m_encodedName) : nullptr;
}

// Write paths use this so a change on a removed sub-store throws instead of going nowhere.
TiXmlElement* CXmlValueStore::requireElement() const {
    TiXmlElement* element = findElement();
    if (!element)
        throw CInvalidObjectStateError(String("The sub-store was removed."), this,
                                       &typeid(CXmlValueStore));
    return element;
}

// Only later calls are affected; values stored in the other layout are not moved.
void CXmlValueStore::setUseAttributes(bool useAttributes) { m_useAttributes = useAttributes; }

// Prints only this store's element and what lies below it, tab-indented, with the parser's
// standard printer; a null or closed stream is skipped silently.
void CXmlValueStore::writeTo(const P<IOutStream>& stream, bool withByteOrderMark) {
    if (!stream || stream->isClosed()) return;
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    printer.SetLineBreak("\n");
    requireElement()->Accept(&printer);
    // The three bytes are the UTF-8 byte order mark.
    std::string text = withByteOrderMark ? std::string("\xEF\xBB\xBF") : std::string();
    text += printer.Str();
    stream->write(text.data(), static_cast<int32_t>(text.size()));
}

void CXmlValueStore::load(const P<IInStream>&) {
    throw CMethodNotImplementedError(String("CXmlValueStore::load"), this);
}

void CXmlValueStore::store(const P<IOutStream>&) {
    throw CMethodNotImplementedError(String("CXmlValueStore::store"), this);
}

int32_t CXmlValueStore::getAccessMode() { return m_accessMode; }

// Every ancestor is marked too, since only the root's flag decides whether flush writes.
void CXmlValueStore::markModified() {
    for (CXmlValueStore* store = this; store; store = store->m_parent.get())
        store->m_modified = true;
}

void CXmlValueStore::setText(const String& name, const String& text) {
    // The name is checked before any change, so a refused name leaves the tree untouched.
    const std::string encoded = writableName(name, "CXmlValueStore::set");
    TiXmlElement* element = requireElement();
    const std::string value = utf8Bytes(text);
    if (m_useAttributes) {
        // In the attribute layout a repeated set replaces the attribute's value in place.
        element->SetAttribute(encoded, value);
    } else if (TiXmlElement* existing = element->FirstChildElement(encoded)) {
        // A second set replaces the text the getter reads; child elements of
        // a sub-store of the same name stay.
        while (existing->FirstChild() && existing->FirstChild()->ToText())
            existing->RemoveChild(existing->FirstChild());
        // The CDATA sections are built in a scratch element and copied in ahead of any remaining
        // child, so they stay the leading texts that elementText reads.
        TiXmlElement holder("holder");
        appendCData(holder, value);
        TiXmlNode* before = existing->FirstChild();
        for (const TiXmlNode* part = holder.FirstChild(); part; part = part->NextSibling()) {
            if (before) {
                existing->InsertBeforeChild(before, *part);
            } else {
                existing->InsertEndChild(*part);
            }
        }
    } else {
        TiXmlElement created(encoded);
        appendCData(created, value);
        // A first set appends a new child holding the text as CDATA sections.
        element->InsertEndChild(created);
    }
    // Each set rewrites the whole file at once when the root has a URI.
    markModified();
    flush();
}

void CXmlValueStore::setString(const String& name, const String& value) { setText(name, value); }

void CXmlValueStore::setInt(const String& name, int32_t value) {
    setText(name, formatText("%d", value));
}

void CXmlValueStore::setInt64(const String& name, int64_t value) {
    // Cast to long long to match %lld on every platform.
    setText(name, formatText("%lld", static_cast<long long>(value)));
}

void CXmlValueStore::setBool(const String& name, bool value) {
    // Stored as "true" or "false", the forms getBool tells apart.
    setText(name, String(value ? "true" : "false"));
}

void CXmlValueStore::setDouble(const String& name, double value) {
    setText(name, doubleText(value));
}

void CXmlValueStore::setBinary(const String&, const P<IMemoryBlock>&) {
    throw CMethodNotImplementedError(String(), this);
}

void CXmlValueStore::setBinary(const String& name, const void* data, int32_t size) {
    // A zero size with null data is allowed; a negative size, or missing data for a positive size,
    // throws.
    if (size < 0 || (size > 0 && !data))
        throw CInvalidArgError(String("CXmlValueStore::setBinary"), String("data"), this);
    setText(name, base64Encode(static_cast<const uint8_t*>(data), size));
}

// Absent means no attribute in the attribute layout, or no child or a child without leading text
// in the element layout; found reports this, and the default comes back unchanged.
String CXmlValueStore::getString(const String& name, const String& defaultValue, bool* found) {
    const TiXmlElement* element = findElement();
    const std::string encoded = encodeName(name);
    bool present = false;
    std::string text;
    if (element && m_useAttributes) {
        if (const char* value = element->Attribute(encoded.c_str())) {
            text = value;
            present = true;
        }
    } else if (element) {
        const TiXmlElement* child = element->FirstChildElement(encoded);
        present = child && elementText(*child, text);
    }
    if (found) *found = present;
    if (!present) return defaultValue;
    return wcharStringFromUTF8(text.c_str(), static_cast<int>(text.size()));
}

int32_t CXmlValueStore::getInt(const String& name, int32_t defaultValue, bool* found) {
    // The default travels as text, so an absent value with default 7 parses back to 7; a value
    // stored as empty text gives 0, not the default, and text that parseInt rejects is not caught
    // here.
    const String text = getString(name, intToString(defaultValue), found);
    if (text->getLength() == 0) return 0;
    return parseInt(text);
}

int64_t CXmlValueStore::getInt64(const String& name, int64_t defaultValue, bool* found) {
    const String text = getString(name, int64ToString(defaultValue), found);
    if (text->getLength() == 0) return 0;
    return parseInt64(text);
}

bool CXmlValueStore::getBool(const String& name, bool defaultValue, bool* found) {
    const String text = getString(name, String(defaultValue ? "true" : "false"), found);
    // Only exactly "true" is true; "1" or "TRUE" read as false.
    return utf8Bytes(text) == "true";
}

double CXmlValueStore::getDouble(const String& name, double defaultValue, bool* found) {
    // The default also passes through %g, so an absent value with default 0.123456789 comes back
    // as 0.123457.
    const std::string text = utf8Bytes(getString(name, doubleText(defaultValue), found));
    if (text.empty()) return 0.0;
    return parseDoubleText(text);
}

P<IMemoryBlock> CXmlValueStore::loadBinary(const String& name, const P<IMemoryBlock>& defaultValue,
                                           bool*) {
    // Absent and empty text both return the default; other text is decoded from base64.
    const std::string text = utf8Bytes(getString(name, String("")));
    if (text.empty()) return defaultValue;
    return base64Decode(text.c_str(), static_cast<int>(text.size()));
}

P<IValueStore> CXmlValueStore::getSubStore(const String& name, int32_t accessMode) {
    // Without write access nothing is created, and a missing or removed element yields null rather
    // than an error.
    const bool mayCreate = (accessMode & WRITE_ACCESS) != 0;
    TiXmlElement* element = mayCreate ? requireElement() : findElement();
    if (!element) return nullptr;
    std::string encoded = encodeName(name);
    if (!element->FirstChildElement(encoded)) {
        if (!mayCreate) return nullptr;
        // Only new names are validated, so an existing child whose name came from a file can still
        // be opened.
        encoded = writableName(name, "CXmlValueStore::getSubStore");
        element->InsertEndChild(TiXmlElement(encoded));
        markModified();
        flush();
    }
    // The sub-store keeps this store as parent and inherits its layout.
    return createObject<CXmlValueStore>(
        "CXmlValueStore", __LINE__, this,
        wcharStringFromUTF8(encoded.c_str(), static_cast<int>(encoded.size())), accessMode,
        m_useAttributes);
}

bool CXmlValueStore::hasValue(const String& name) {
    const TiXmlElement* element = findElement();
    return element && element->Attribute(encodeName(name).c_str()) != nullptr;
}

// In the element layout this is also true for a child that holds a value, since both share the
// same lookup.
bool CXmlValueStore::hasSubStore(const String& name) {
    const TiXmlElement* element = findElement();
    return element && element->FirstChildElement(encodeName(name)) != nullptr;
}

// Lists attribute names, decoded back to their user form.
P<IConstEnum> CXmlValueStore::getValueNames() {
    std::vector<String> names;
    if (const TiXmlElement* element = findElement()) {
        for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute;
             attribute = attribute->Next())
            names.push_back(decodeName(attribute->Name()));
    }
    return namesEnum(names);
}

// Lists every child element, which in the element layout includes those holding values.
P<IConstEnum> CXmlValueStore::getSubStoreNames() {
    std::vector<String> names;
    if (const TiXmlElement* element = findElement()) {
        for (const TiXmlElement* child = element->FirstChildElement(); child;
             child = child->NextSiblingElement())
            names.push_back(decodeName(child->Value()));
    }
    return namesEnum(names);
}

// Marks and flushes even when no such attribute existed; a removed sub-store throws from
// requireElement.
void CXmlValueStore::removeValue(const String& name) {
    requireElement()->RemoveAttribute(encodeName(name).c_str());
    markModified();
    flush();
}

// A missing element or name returns quietly without marking or writing; only the first child of
// that name is removed.
void CXmlValueStore::removeSubStore(const String& name) {
    TiXmlElement* element = findElement();
    if (!element) return;
    TiXmlElement* child = element->FirstChildElement(encodeName(name));
    if (!child) return;
    element->RemoveChild(child);
    markModified();
    flush();
}

// A sub-store hands the flush to its root, which writes only after a change and only when it was
// opened from a URI.
void CXmlValueStore::flush() {
    if (m_parent) {
        m_parent->flush();
        return;
    }
    if (!m_modified || m_uri.isEmpty()) return;
    // The disk stream writes a new file under a temporary name and renames it
    // into place on close, so the old file survives a failed write.
    P<IOutStream> stream = getStreamManager()->createOutStream(&m_uri, SHARE_NONE, CREATE_ALWAYS,
                                                               false);
    writeTo(stream, true);
    stream->close();
}

// Only the root with a URI reloads; a missing file keeps the current content, while a parse error
// throws from readDocument and also leaves it in place.
void CXmlValueStore::reload() {
    if (m_parent || m_uri.isEmpty()) return;
    P<IInStream> stream;
    try {
        stream = getStreamManager()->createInStream(&m_uri, SHARE_READ);
    } catch (const CFileNotFoundError&) {
        return;
    }
    readDocument(stream);
    ensureRootElement();
}

// Every value of this store is text, so the copy sets texts; the target's
// own getters read them as their kind reads text.
void CXmlValueStore::assignTo(const P<IValueStore>& target) {
    // A null target throws; a removed source element copies nothing.
    if (!target) throw CInvalidArgError(String("CXmlValueStore::assignTo"), String("target"), this);
    const TiXmlElement* element = findElement();
    if (!element) return;
    // Attribute values are copied as plain strings under their decoded names.
    for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute;
         attribute = attribute->Next())
        target->setString(decodeName(attribute->Name()), utf8Text(attribute->Value()));
    for (const TiXmlElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const String name = decodeName(child->Value());
        std::string text;
        // In the element layout a child with leading text is a value; every other child, in either
        // layout, is copied as a sub-store.
        if (!m_useAttributes && elementText(*child, text)) {
            target->setString(name, utf8Text(text.c_str()));
            continue;
        }
        // A read-only view onto the child, named with its still-encoded name, since the
        // constructor searches for that name as it stands.
        P<CXmlValueStore> source = createObject<CXmlValueStore>(
            "CXmlValueStore", __LINE__, this, utf8Text(child->Value()), READ_ONLY, m_useAttributes);
        P<IValueStore> destination = target->getSubStore(name, READ_AND_WRITE);
        // A target that returns no sub-store is skipped silently; otherwise the copy recurses.
        if (destination) source->assignTo(destination);
    }
}

} // namespace peru
