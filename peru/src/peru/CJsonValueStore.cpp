/*
 * An IValueStore kept as a CVariantMap tree that is loaded from and saved as JSON. A root store
 * owns m_content and may have a URI. A sub-store holds only its parent and name, and finds its map
 * again on every access by walking up to the root, so it sees changes made through the parent and
 * knows when it has been removed. The read and write bits of the access mode guard operations.
 * Setters change only the tree in memory; flush writes the whole root to its URI, and reload reads
 * the root back from it.
 */
#include "peru/CJsonValueStore.h"

#include <cmath>
#include <limits>
#include <typeinfo>

#include "peru/CArray.h"
#include "peru/CException.h"
#include "peru/CFileAccessDeniedError.h"
#include "peru/CFileNotFoundError.h"
#include "peru/CInvalidArgError.h"
#include "peru/CInvalidObjectStateError.h"
#include "peru/CJsonParser.h"
#include "peru/CJsonPrinter.h"
#include "peru/CMethodNotImplementedError.h"
#include "peru/CTextFileReader.h"
#include "peru/CVariantBoolean.h"
#include "peru/CVariantDouble.h"
#include "peru/CVariantInt64.h"
#include "peru/CVariantString.h"
#include "peru/CVariantUInt64.h"
#include "peru/IStreamManager.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "peru/textFileTypes.h"

namespace peru {

namespace {

// These serve as access-mode bits and as sharing and creation arguments for createOutStream.
constexpr int32_t ACCESS_READ = 1;
constexpr int32_t ACCESS_WRITE = 2;
constexpr int32_t SHARE_NONE = 0;
constexpr int32_t CREATE_ALWAYS = 2;

// A top level that is not an object, such as an array or null from empty text, becomes an empty
// map.
P<CVariantMap> objectOf(const P<IVariant>& tree) {
    auto* map = dynamic_cast<CVariantMap*>(tree.get());
    return map ? P<CVariantMap>(map) : newVariantMap(__FILE__, __LINE__);
}

void setFound(bool* found, bool value) {
    if (found) *found = value;
}

} // namespace

// The URI is cloned, and the content is read at once if read access was given. A missing file
// leaves the map empty.
CJsonValueStore::CJsonValueStore(const P<IURI>& uri, int32_t accessMode)
    : m_accessMode(accessMode), m_uri(uri ? uri->clone() : nullptr),
      m_content(newVariantMap(__FILE__, __LINE__)) {
    reload();
}

// A store over a given map has no URI, so flush writes nothing for it.
CJsonValueStore::CJsonValueStore(const P<CVariantMap>& content, int32_t accessMode)
    : m_accessMode(accessMode), m_content(content ? content : newVariantMap(__FILE__, __LINE__)) {}

// A sub-store keeps no content of its own; findContent looks it up through the parent.
CJsonValueStore::CJsonValueStore(const P<CJsonValueStore>& parent, const String& name,
                                 int32_t accessMode)
    : m_accessMode(accessMode), m_parent(parent), m_name(name) {}

CJsonValueStore::~CJsonValueStore() = default;

// Recurses to the root. The result is null if an ancestor's map is missing, or if getMap returns
// its null default for this name.
P<CVariantMap> CJsonValueStore::findContent() const {
    if (!m_parent) return m_content;
    const P<CVariantMap> parentContent = m_parent->findContent();
    return parentContent ? parentContent->getMap(m_name, nullptr) : nullptr;
}

// A sub-store whose entry was removed or replaced cannot be used, and every write throws here.
P<CVariantMap> CJsonValueStore::requireContent() const {
    P<CVariantMap> content = findContent();
    if (!content) {
        throw CInvalidObjectStateError(String("The sub-store was removed."), this,
                                       &typeid(CJsonValueStore));
    }
    return content;
}

// A sub-store replaces its own entry inside the parent's map.
void CJsonValueStore::setContent(const P<CVariantMap>& content) {
    if (!m_parent) {
        m_content = content;
        return;
    }
    m_parent->requireContent()->set(m_name, content);
}

// Sub-stores report the root's URI in access errors.
P<IURI> CJsonValueStore::rootURI() const {
    return m_parent ? m_parent->rootURI() : m_uri;
}

void CJsonValueStore::requireRead() const {
    if ((m_accessMode & ACCESS_READ) == 0) {
        throw CFileAccessDeniedError(String("No read access"), rootURI());
    }
}

void CJsonValueStore::requireWrite() const {
    if ((m_accessMode & ACCESS_WRITE) == 0) {
        throw CFileAccessDeniedError(String("No write access"), rootURI());
    }
}

P<IVariant> CJsonValueStore::entry(const String& name) const {
    const P<CVariantMap> content = findContent();
    return content ? content->get(name) : nullptr;
}

void CJsonValueStore::setEntry(const String& name, const P<IVariant>& value) {
    requireWrite();
    requireContent()->set(name, value);
}

// A root store forgets its URI, so a later flush does not write over the file it came from. The
// content is emptied first, so a parse error leaves an empty map behind.
void CJsonValueStore::load(const P<IInStream>& stream) {
    if (!stream) throw CInvalidArgError(String("load"), String("stream"), this);
    if (!m_parent) m_uri = nullptr;
    setContent(newVariantMap(__FILE__, __LINE__));
    P<CTextFileReader> reader =
        createObject<CTextFileReader>(__FILE__, __LINE__, stream, TEXT_ENCODING_UTF8);
    CJsonParser parser;
    setContent(objectOf(parser.parse(reader->getText())));
}

// Writes the current content as UTF-8 JSON, with m_pretty choosing the layout, then flushes the
// stream.
void CJsonValueStore::store(const P<IOutStream>& stream) {
    if (!stream) throw CInvalidArgError(String("store"), String("stream"), this);
    P<CJsonPrinter> printer = createObject<CJsonPrinter>(__FILE__, __LINE__, m_pretty);
    const String text = toUTF8Encoding(printer->printValue(requireContent()));
    stream->write(text.getData(), text->getByteLength());
    stream->flush();
}

int32_t CJsonValueStore::getAccessMode() {
    return m_accessMode;
}

void CJsonValueStore::setString(const String& name, const String& value) {
    setEntry(name, createObject<CVariantString>(__FILE__, __LINE__, value));
}

// 32-bit values are stored as 64-bit integers.
void CJsonValueStore::setInt(const String& name, int32_t value) {
    setInt64(name, value);
}

void CJsonValueStore::setInt64(const String& name, int64_t value) {
    setEntry(name, createObject<CVariantInt64>(__FILE__, __LINE__, static_cast<long long>(value)));
}

void CJsonValueStore::setBool(const String& name, bool value) {
    setEntry(name, createObject<CVariantBoolean>(__FILE__, __LINE__, value));
}

void CJsonValueStore::setDouble(const String& name, double value) {
    setEntry(name, createObject<CVariantDouble>(__FILE__, __LINE__, value));
}

void CJsonValueStore::setBinary(const String&, const P<IMemoryBlock>&) {
    requireWrite();
    throw CException(String("Not implemented"), String(""));
}

void CJsonValueStore::setBinary(const String&, const void*, int32_t) {
    requireWrite();
    throw CException(String("Not implemented"), String(""));
}

String CJsonValueStore::getString(const String& name, const String& defaultValue, bool* found) {
    const auto* text = dynamic_cast<const CVariantString*>(entry(name).get());
    setFound(found, text != nullptr);
    return text ? text->getValue() : defaultValue;
}

// Values outside the int32 range give the default and report not found: 3000000000 returns
// defaultValue.
int32_t CJsonValueStore::getInt(const String& name, int32_t defaultValue, bool* found) {
    bool present = false;
    const int64_t value = getInt64(name, defaultValue, &present);
    const bool fits = value >= std::numeric_limits<int32_t>::min() &&
                      value <= std::numeric_limits<int32_t>::max();
    setFound(found, present && fits);
    return fits ? static_cast<int32_t>(value) : defaultValue;
}

int64_t CJsonValueStore::getInt64(const String& name, int64_t defaultValue, bool* found) {
    requireRead();
    const P<IVariant> value = entry(name);
    if (const auto* number = dynamic_cast<const CVariantInt64*>(value.get())) {
        setFound(found, true);
        return number->getValue();
    }
    if (const auto* number = dynamic_cast<const CVariantUInt64*>(value.get())) {
        setFound(found, true);
        return static_cast<int64_t>(number->getValue());
    }
    // A hand-edited "3.0" or "1e3" is a double since it has a fraction or an
    // exponent; its value is still the integer meant.
    if (const auto* number = dynamic_cast<const CVariantDouble*>(value.get())) {
        const double real = number->getValue();
        // 3.0 gives 3. Values such as 2.5, or 1e19 (at or above 2^63), give the default and report
        // not found.
        const bool integral = std::trunc(real) == real && real >= -0x1p63 && real < 0x1p63;
        setFound(found, integral);
        return integral ? static_cast<int64_t>(real) : defaultValue;
    }
    setFound(found, false);
    return defaultValue;
}

bool CJsonValueStore::getBool(const String& name, bool defaultValue, bool* found) {
    requireRead();
    const P<IVariant> value = entry(name);
    if (const auto* truth = dynamic_cast<const CVariantBoolean*>(value.get())) {
        setFound(found, true);
        return truth->getValue();
    }
    // Any string is found. Only the exact text "true" reads as true.
    if (const auto* text = dynamic_cast<const CVariantString*>(value.get())) {
        setFound(found, true);
        return text->getValue() == String("true");
    }
    setFound(found, false);
    return defaultValue;
}

// Only double entries count, so an integer entry such as 3 is not found here.
double CJsonValueStore::getDouble(const String& name, double defaultValue, bool* found) {
    requireRead();
    const auto* number = dynamic_cast<const CVariantDouble*>(entry(name).get());
    setFound(found, number != nullptr);
    return number ? number->getValue() : defaultValue;
}

P<IMemoryBlock> CJsonValueStore::loadBinary(const String&, const P<IMemoryBlock>&, bool*) {
    requireRead();
    throw CMethodNotImplementedError(String("CJsonValueStore::loadBinary"), this,
                                     &typeid(CJsonValueStore));
}

// An existing map gives a sub-store if the requested mode includes read. A name that is missing or
// not a map gives null unless write is requested. With write, this store must have write access,
// and the name is set to a new empty map, replacing any value it held.
P<IValueStore> CJsonValueStore::getSubStore(const String& name, int32_t accessMode) {
    P<CJsonValueStore> self(this);
    if (dynamic_cast<const CVariantMap*>(entry(name).get())) {
        if ((accessMode & ACCESS_READ) == 0) {
            throw CFileAccessDeniedError(String("No read access"), rootURI());
        }
        return P<CJsonValueStore>(new CJsonValueStore(self, name, accessMode), adoptRef);
    }
    if ((accessMode & ACCESS_WRITE) == 0) return nullptr;
    requireWrite();
    requireContent()->set(name, newVariantMap(__FILE__, __LINE__));
    return P<CJsonValueStore>(new CJsonValueStore(self, name, accessMode), adoptRef);
}

// Counts every entry, sub-stores included.
bool CJsonValueStore::hasValue(const String& name) {
    const P<CVariantMap> content = findContent();
    return content && content->contains(name);
}

bool CJsonValueStore::hasSubStore(const String& name) {
    return dynamic_cast<const CVariantMap*>(entry(name).get()) != nullptr;
}

P<IConstEnum> CJsonValueStore::getValueNames() {
    P<CArray> names = CArray::create(__FILE__, __LINE__);
    if (const P<CVariantMap> content = findContent()) {
        const WArray<IString> keys = content->getKeys();
        for (int i = 0; i < keys.getSize(); ++i) names->add(keys.get(i).get());
    }
    return names->createConstEnum();
}

P<IConstEnum> CJsonValueStore::getSubStoreNames() {
    P<CArray> names = CArray::create(__FILE__, __LINE__);
    if (const P<CVariantMap> content = findContent()) {
        const WArray<IString> keys = content->getKeys();
        for (int i = 0; i < keys.getSize(); ++i) {
            const P<IString> key = keys.get(i);
            if (dynamic_cast<const CVariantMap*>(content->get(String(key)).get())) names->add(key.get());
        }
    }
    return names->createConstEnum();
}

void CJsonValueStore::removeValue(const String& name) {
    requireWrite();
    if (const P<CVariantMap> content = findContent()) content->remove(name);
}

// Sub-store objects made for the removed name throw from requireContent after this.
void CJsonValueStore::removeSubStore(const String& name) {
    removeValue(name);
}

// A sub-store flushes its root, and a root without a URI writes nothing.
void CJsonValueStore::flush() {
    requireWrite();
    if (m_parent) {
        m_parent->flush();
        return;
    }
    if (!m_uri) return;
    // The disk stream writes a file it creates under a temporary name and
    // renames it on close, so a failed write leaves the old file whole.
    P<IOutStream> stream =
        getStreamManager()->createOutStream(m_uri.get(), SHARE_NONE, CREATE_ALWAYS, false);
    store(stream);
    // The stream is closed only after store has written and flushed everything.
    stream->close();
}

// Only a root with a URI and read access reloads. A missing file leaves the fresh empty map; other
// errors propagate with the map already emptied.
void CJsonValueStore::reload() {
    if (m_parent || !m_uri || (m_accessMode & ACCESS_READ) == 0) return;
    m_content = newVariantMap(__FILE__, __LINE__);
    CJsonParser parser;
    try {
        m_content = objectOf(parser.parse(m_uri));
    } catch (const CFileNotFoundError&) {
    }
}

// Copies each entry by its type through the target's setters. Unsigned integers go through
// setInt64, and maps are copied recursively into the target's sub-stores, created with write
// access. Entries of other kinds, such as arrays and null, are skipped.
void CJsonValueStore::assignTo(const P<IValueStore>& target) {
    if (!target) throw CInvalidArgError(String("assignTo"), String("target"), this);
    const P<CVariantMap> content = findContent();
    if (!content) return;
    const WArray<IString> keys = content->getKeys();
    for (int i = 0; i < keys.getSize(); ++i) {
        const String name(keys.get(i));
        const P<IVariant> value = content->get(name);
        if (const auto* number = dynamic_cast<const CVariantInt64*>(value.get())) {
            target->setInt64(name, number->getValue());
        } else if (const auto* number = dynamic_cast<const CVariantUInt64*>(value.get())) {
            target->setInt64(name, static_cast<int64_t>(number->getValue()));
        } else if (const auto* text = dynamic_cast<const CVariantString*>(value.get())) {
            target->setString(name, text->getValue());
        } else if (const auto* number = dynamic_cast<const CVariantDouble*>(value.get())) {
            target->setDouble(name, number->getValue());
        } else if (const auto* truth = dynamic_cast<const CVariantBoolean*>(value.get())) {
            target->setBool(name, truth->getValue());
        } else if (dynamic_cast<const CVariantMap*>(value.get())) {
            const P<IValueStore> source = getSubStore(name, ACCESS_READ);
            if (const P<IValueStore> targetSub = target->getSubStore(name, ACCESS_READ | ACCESS_WRITE)) {
                source->assignTo(targetSub);
            }
        }
    }
}

} // namespace peru
