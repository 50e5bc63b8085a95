/*
 * Converts an OLE IDataObject into the toolkit's multi-format data once, at construction. readAll
 * walks the object's HGLOBAL formats, and readFormat copies each payload and turns object-pointer
 * formats, dropped-file lists and the URL format into entries. addFormat keeps only entries of the
 * first content type it is given, and only the first data for each format name. It records the
 * order of those names in m_formatNames for getFormats. The object holds an AddRef until the
 * destructor releases it.
 */
#include "peru/win32/CDataObjectToMultiFormatData.h"

#include <cstring>
#include <string>

#include "peru/CArray.h"
#include "peru/CException.h"
#include "peru/IEnum.h"
#include "peru/ISystem.h"
#include "peru/IURI.h"
#include "peru/createObject.h"
#include "peru/getGlobalObject.h"
#include "peru/stringConv.h"
#include "peru/win32/CMultiFormatDataToDataObject.h"
#include "peru/win32/objectPointerFormat.h"

namespace peru::win32 {

namespace {

constexpr int FIRST_NAME_BUFFER = 1000;
// Registered names are far shorter; the cap ends the doubling.
constexpr int LAST_NAME_BUFFER = 1 << 20;
// Zero bytes after the copied memory, so that texts without their zero end.
constexpr std::size_t ZERO_PADDING = 10;

std::u16string registeredNameOf(CLIPFORMAT format) {
    // The capacities are 1000, 2000 and so on up to 1,024,000. A length of capacity - 1 or more
    // may be a cut-off name, so the next larger buffer is tried. A length of 0, as for a format
    // with no registered name, gives an empty name.
    for (int capacity = FIRST_NAME_BUFFER; capacity <= LAST_NAME_BUFFER; capacity *= 2) {
        std::u16string buffer(static_cast<std::size_t>(capacity), u'\0');
        int length = GetClipboardFormatNameW(format, buffer.data(), capacity);
        if (length < capacity - 1) return buffer.substr(0, static_cast<std::size_t>(length));
    }
    return std::u16string();
}

// The zero-terminated UTF-16 text at offset; the padding guarantees the end.
std::u16string textAt(const std::vector<uint8_t>& memory, std::size_t& offset) {
    std::u16string text;
    while (offset + 2 <= memory.size()) {
        // The units are read little-endian from byte pairs.
        char16_t unit = static_cast<char16_t>(memory[offset] | (memory[offset + 1] << 8));
        offset += 2;
        if (unit == 0) break;
        text.push_back(unit);
    }
    return text;
}

String stringOf(const std::u16string& text) {
    return stringFromWChar(text.data(), static_cast<int>(text.size()));
}

} // namespace

CDataObjectToMultiFormatData::CDataObjectToMultiFormatData(IDataObject* object)
    : m_data(0, 0.8, 2.0), m_object(object) {
    // A null object leaves the data empty, and the destructor then skips Release.
    if (!m_object) return;
    m_object->AddRef();
    readAll();
}

CDataObjectToMultiFormatData::~CDataObjectToMultiFormatData() {
    if (m_object) m_object->Release();
}

bool CDataObjectToMultiFormatData::hasFormat(const String& format) {
    return m_data.containsKey(format);
}

P<IEnum> CDataObjectToMultiFormatData::getFormats() {
    P<CArray> names = CArray::create(__FILE__, __LINE__);
    for (const String& name : m_formatNames) names->add(name.get());
    return names->createEnum();
}

P<IBase> CDataObjectToMultiFormatData::getData(const String& format) {
    return m_data.get(format, nullptr);
}

void CDataObjectToMultiFormatData::readAll() {
    IEnumFORMATETC* formats = nullptr;
    if (FAILED(m_object->EnumFormatEtc(DATADIR_GET, &formats)) || !formats) return;
    FORMATETC record{};
    ULONG fetched = 0;
    while (formats->Next(1, &record, &fetched) == S_OK && fetched == 1) {
        // Records that cannot be delivered as HGLOBAL are skipped.
        if (record.tymed != TYMED_HGLOBAL) continue;
        readFormat(record);
    }
    formats->Release();
}

void CDataObjectToMultiFormatData::readFormat(const FORMATETC& record) {
    std::u16string name = registeredNameOf(record.cfFormat);
    FORMATETC request = record;
    STGMEDIUM medium{};
    if (FAILED(m_object->GetData(&request, &medium))) return;
    std::vector<uint8_t> memory;
    std::size_t size = 0;
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
        size = GlobalSize(medium.hGlobal);
        // If GlobalLock fails, memory stays empty while size keeps the global's size, so the
        // resize below fills the payload with zeros.
        const auto* bytes = static_cast<const uint8_t*>(GlobalLock(medium.hGlobal));
        if (bytes) memory.assign(bytes, bytes + size);
        GlobalUnlock(medium.hGlobal);
    }
    // The bytes are already copied, so the medium is released before the payload is parsed.
    ReleaseStgMedium(&medium);
    memory.resize(size + ZERO_PADDING, 0);

    if (isObjectPointerFormatName(name)) {
        // The size passed here excludes the padding.
        P<IBase> object = readObjectPointerPayload(memory.data(), size);
        if (!object) return;
        std::optional<ObjectPointerFormatName> parsed = parseObjectPointerFormatName(name);
        if (parsed) addFormat(parsed->contentType, parsed->format, object.get());
    } else if (record.cfFormat == CF_HDROP) {
        readDroppedFiles(memory, size);
    } else if (record.cfFormat == CMultiFormatDataToDataObject::getURLFormat()) {
        std::size_t offset = 0;
        String text = stringOf(textAt(memory, offset));
        addFormat("uri", "string", text.get());
    }
}

void CDataObjectToMultiFormatData::readDroppedFiles(const std::vector<uint8_t>& memory, std::size_t size) {
    if (size < sizeof(DWORD)) return;
    DWORD filesOffset = 0;
    std::memcpy(&filesOffset, memory.data(), sizeof(DWORD));
    // The first DWORD gives the offset at which the list of zero-terminated paths starts; an
    // offset past the payload ends the read. The list ends at an empty path, or at the padding.
    if (size < filesOffset) return;
    const P<ISystem>& system = getGlobalObject<ISystem>();
    P<CArray> uris = CArray::create(__FILE__, __LINE__);
    String onlyURI = null;
    std::size_t offset = filesOffset;
    for (;;) {
        std::u16string path = textAt(memory, offset);
        if (path.empty()) break;
        try {
            P<IURI> uri = system->pathToURI(stringOf(path));
            // textAt has already moved offset forward, so continue goes on to the next path. Paths
            // that give no URI or throw CException are left out.
            if (!uri) continue;
            String text = uri->toString();
            uris->add(text.get());
            onlyURI = text;
        } catch (const CException&) {
        }
    }
    // The string-enumeration entry is added even when it is empty. The single-string entry is
    // added only when exactly one URI was found.
    addFormat("multipleURIs", "stringEnum", uris->createEnum().get());
    if (uris->getSize() == 1) addFormat("multipleURIs", "string", onlyURI.get());
}

void CDataObjectToMultiFormatData::addFormat(const String& contentType, const String& format, IBase* data) {
    // Once a content type is set, entries of any other type are ignored. For example, after "uri",
    // a later "multipleURIs" entry is dropped.
    if (!m_contentType->isNull() && !(m_contentType == contentType)) return;
    if (m_data.containsKey(format)) return;
    m_contentType = contentType;
    m_data.put(format, P<IBase>(data));
    m_formatNames.push_back(format);
}

} // namespace peru::win32
