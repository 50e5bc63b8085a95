/*
 * Exposes an IMultiFormatData source to OLE as an IDataObject for the clipboard and drag-and-drop.
 * The constructor asks the source for its formats and records which Windows formats each one can
 * be rendered as: a registered pointer format for every source format, and for URI content also
 * CF_HDROP and the URL format. m_formats holds each distinct FORMATETC for enumeration, and
 * m_assocs links each record to the source format it is rendered from. GetData and GetDataHere
 * render on demand through render and renderAssoc into a byte vector, then copy it into global
 * memory. Objects handed out by pointer are registered, and the registrations are undone when the
 * data object is destroyed.
 */
#include "peru/win32/CMultiFormatDataToDataObject.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <win32/winbase.h>

#include "peru/CException.h"
#include "peru/CInvalidArgError.h"
#include "peru/CURI.h"
#include "peru/IEnum.h"
#include "peru/ISystem.h"
#include "peru/IString.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "peru/getGlobalObject.h"
#include "peru/stringConv.h"
#include "peru/win32/objectPointerFormat.h"

namespace peru::win32 {

namespace {

// A format listed without data is an invalid source; data of another kind
// is a cast error.
IString* stringData(IBase* data) {
    // During rendering this throw is caught by render; in the constructor it propagates to the
    // caller.
    if (!data) throw CInvalidArgError("CMultiFormatDataToDataObject", "source");
    return cast<IString>(data);
}

// The enumeration's strings, leaving it at its start.
std::vector<String> stringsOf(IBase* data) {
    if (!data) throw CInvalidArgError("CMultiFormatDataToDataObject", "source");
    IEnum* elements = cast<IEnum>(data);
    std::vector<String> texts;
    // Resets before reading and again afterwards, so the source's enumeration is left at its start
    // for its next reader.
    elements->reset();
    while (elements->hasMoreElements()) {
        P<IBase> element = elements->next();
        texts.emplace_back(stringData(element.get()));
    }
    elements->reset();
    return texts;
}

bool isFileURI(const String& text) {
    try {
        // Text that does not parse as a URI counts as not being a file URI.
        return CURI(text).isScheme("file");
    } catch (const CException&) {
        return false;
    }
}

String localPathOf(const String& text) {
    try {
        P<IURI> uri = createObject<CURI>(__FILE__, __LINE__, text);
        // A URI that the system cannot turn into a path gives an empty String, which dropFilesOf
        // then skips.
        return getGlobalObject<ISystem>()->uriToPath(uri, false);
    } catch (const CException&) {
        return String();
    }
}

void appendUTF16(std::vector<uint8_t>& memory, const String& text) {
    String wide = toWCharString(text);
    const auto* bytes = static_cast<const uint8_t*>(wide.getData());
    memory.insert(memory.end(), bytes, bytes + wide->getByteLength());
}

void appendZeroCharacter(std::vector<uint8_t>& memory) {
    memory.push_back(0);
    memory.push_back(0);
}

// CF_HDROP memory: the header, each path with a zero character, one more zero.
std::vector<uint8_t> dropFilesOf(const std::vector<String>& paths) {
    DROPFILES header{};
    // pFiles is the offset of the first path from the start of the block, here right after the
    // header, and fWide marks the paths as UTF-16.
    header.pFiles = sizeof(DROPFILES);
    header.fWide = TRUE;
    std::vector<uint8_t> memory(sizeof(DROPFILES));
    std::memcpy(memory.data(), &header, sizeof(DROPFILES));
    for (const String& path : paths) {
        if (path->getLength() == 0) continue;
        appendUTF16(memory, path);
        appendZeroCharacter(memory);
    }
    // After the last path this gives two zero characters in a row; with no paths, only this one
    // follows the header.
    appendZeroCharacter(memory);
    return memory;
}

bool sameTargetDevice(const DVTARGETDEVICE* a, const DVTARGETDEVICE* b) {
    if (a == b) return true;
    // Two null pointers were already caught above as equal pointers. One null pointer or different
    // sizes mean different devices; otherwise tdSize bytes are compared.
    if (!a || !b || a->tdSize != b->tdSize) return false;
    return std::memcmp(a, b, a->tdSize) == 0;
}

bool sameRecord(const FORMATETC& a, const FORMATETC& b) {
    // All five fields must match, so a request must carry exactly TYMED_HGLOBAL, DVASPECT_CONTENT,
    // lindex -1 and no target device to find an offered record.
    return a.cfFormat == b.cfFormat && a.dwAspect == b.dwAspect && a.lindex == b.lindex && a.tymed == b.tymed &&
           sameTargetDevice(a.ptd, b.ptd);
}

HGLOBAL copyToGlobal(const std::vector<uint8_t>& memory) {
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, memory.size());
    if (!handle) return nullptr;
    // An empty rendering still gets a handle, but nothing is copied into it.
    if (!memory.empty()) std::memcpy(GlobalLock(handle), memory.data(), memory.size());
    GlobalUnlock(handle);
    return handle;
}

} // namespace

CLIPFORMAT CMultiFormatDataToDataObject::getURLFormat() {
    // A function-local static registers the name once per process, and C++ makes its first
    // initialization thread-safe.
    static const CLIPFORMAT format = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(u"UniformResourceLocatorW"));
    return format;
}

CMultiFormatDataToDataObject::CMultiFormatDataToDataObject(IMultiFormatData* source) : m_source(source) {
    // A null source, or one without formats, offers nothing, so every later request is refused.
    if (!source) return;
    P<IEnum> formats = source->getFormats();
    if (!formats) return;
    String contentType = source->getContentType();
    while (formats->hasMoreElements()) {
        P<IBase> name = formats->next();
        // A format name that is null or not a string throws out of the constructor.
        offerFormatsOf(contentType, String(stringData(name.get())));
    }
}

CMultiFormatDataToDataObject::~CMultiFormatDataToDataObject() {
    // Undoes each registration made when an object was first handed out by pointer.
    for (const IBase* object : m_offeredObjects) removeOfferedObject(object);
}

void CMultiFormatDataToDataObject::offerFormatsOf(const String& contentType, const String& format) {
    if (contentType == String("uri") && format == String("string")) {
        P<IBase> data = m_source->getData(format);
        String text(stringData(data.get()));
        // A URI string is offered as a file drop only if it is a file URI, and always as a URL.
        if (isFileURI(text)) offer(contentType, format, CF_HDROP, false);
        offer(contentType, format, getURLFormat(), false);
    } else if (contentType == String("multipleURIs") && format == String("stringEnum")) {
        P<IBase> data = m_source->getData(format);
        std::vector<String> texts = stringsOf(data.get());
        // Every URI must be a file URI for CF_HDROP to be offered; an empty enumeration passes and
        // gives a drop list with no paths. The URL format is offered only for exactly one URI.
        if (std::all_of(texts.begin(), texts.end(), isFileURI)) offer(contentType, format, CF_HDROP, false);
        if (texts.size() == 1) offer(contentType, format, getURLFormat(), false);
    }
    // Every source format, of any content type, also gets a registered format that carries the
    // data object by pointer; a failed registration returns 0 and is just skipped.
    String name = makeObjectPointerFormatName(contentType, format);
    String wideName = toWCharString(name);
    auto number = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(static_cast<const char16_t*>(wideName.getData())));
    if (number != 0) offer(contentType, format, number, true);
}

void CMultiFormatDataToDataObject::offer(const String& contentType, const String& format, CLIPFORMAT number,
                                         bool objectPointer) {
    FORMATETC record{number, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    bool known = false;
    // A linear scan, so a record offered twice is listed once for enumeration.
    for (int i = 0; i < m_formats.getCount(); ++i) known = known || sameRecord(m_formats[i], record);
    if (!known) m_formats.add(record);
    // The association is kept even for a known record; findAssoc returns the first match, so the
    // earlier source format renders it.
    m_assocs.push_back(FormatAssoc{contentType, format, record, objectPointer});
}

const CMultiFormatDataToDataObject::FormatAssoc* CMultiFormatDataToDataObject::findAssoc(
    const FORMATETC& request) const {
    for (const FormatAssoc& assoc : m_assocs) {
        if (sameRecord(assoc.record, request)) return &assoc;
    }
    return nullptr;
}

HRESULT CMultiFormatDataToDataObject::render(const FORMATETC& request, std::vector<uint8_t>& memory) {
    const FormatAssoc* assoc = findAssoc(request);
    // Requests that match no offered record are refused before the source is asked for data.
    if (!assoc) return DV_E_FORMATETC;
    try {
        // Exceptions must not cross the COM boundary, so memory failures become E_OUTOFMEMORY and
        // any other exception becomes DV_E_FORMATETC.
        return renderAssoc(*assoc, memory);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return DV_E_FORMATETC;
    }
}

HRESULT CMultiFormatDataToDataObject::renderAssoc(const FormatAssoc& assoc, std::vector<uint8_t>& memory) {
    P<IBase> data = m_source->getData(assoc.format);
    if (assoc.objectPointer) {
        const IBase* object = data.get();
        // Each distinct object is registered once and remembered so the destructor can undo it; a
        // null object goes into the payload without being registered.
        if (object && std::find(m_offeredObjects.begin(), m_offeredObjects.end(), object) == m_offeredObjects.end()) {
            addOfferedObject(object);
            m_offeredObjects.push_back(object);
        }
        // The payload combines this process's id with the object's address.
        memory = makeObjectPointerPayload(GetCurrentProcessId(), object);
        return S_OK;
    }
    const bool isDrop = assoc.record.cfFormat == CF_HDROP;
    const bool isURL = assoc.record.cfFormat == getURLFormat();
    if (assoc.contentType == String("uri") && assoc.format == String("string")) {
        String text(stringData(data.get()));
        if (isDrop) {
            // A URI that gives no local path yields a drop list with no paths.
            memory = dropFilesOf({localPathOf(text)});
            return S_OK;
        }
        if (isURL) {
            memory.clear();
            appendUTF16(memory, text);
            appendZeroCharacter(memory);
            return S_OK;
        }
    } else if (assoc.contentType == String("multipleURIs") && assoc.format == String("stringEnum")) {
        std::vector<String> texts = stringsOf(data.get());
        if (isDrop) {
            std::vector<String> paths;
            for (const String& text : texts) paths.push_back(localPathOf(text));
            memory = dropFilesOf(paths);
            return S_OK;
        }
        // The URL format renders only for a single URI; any other case falls through to
        // DV_E_FORMATETC.
        if (isURL && texts.size() == 1) {
            memory.clear();
            appendUTF16(memory, texts.front());
            appendZeroCharacter(memory);
            return S_OK;
        }
    }
    return DV_E_FORMATETC;
}

HRESULT CMultiFormatDataToDataObject::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDataObject) {
        *object = static_cast<IDataObject*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CMultiFormatDataToDataObject::AddRef() {
    addRef();
    // Counting is done by the object's own addRef and release; the returned value is always 1 and
    // says nothing about the count.
    return 1;
}

ULONG CMultiFormatDataToDataObject::Release() {
    release();
    return 1;
}

HRESULT CMultiFormatDataToDataObject::GetData(FORMATETC* format, STGMEDIUM* medium) {
    if (!format || !medium) return E_INVALIDARG;
    // Only global memory is produced.
    if (!(format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
    std::vector<uint8_t> memory;
    HRESULT result = render(*format, memory);
    if (FAILED(result)) return result;
    HGLOBAL handle = copyToGlobal(memory);
    if (!handle) return E_OUTOFMEMORY;
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = handle;
    // With pUnkForRelease null, the caller owns the handle and ReleaseStgMedium frees it.
    medium->pUnkForRelease = nullptr;
    return S_OK;
}

HRESULT CMultiFormatDataToDataObject::GetDataHere(FORMATETC* format, STGMEDIUM* medium) {
    if (!format || !medium) return E_INVALIDARG;
    if (medium->tymed != TYMED_HGLOBAL) return DV_E_TYMED;
    std::vector<uint8_t> memory;
    HRESULT result = render(*format, memory);
    if (FAILED(result)) return result;
    // With no handle supplied, a new one is allocated and stored in the medium.
    if (!medium->hGlobal) {
        medium->hGlobal = copyToGlobal(memory);
        return medium->hGlobal ? S_OK : E_OUTOFMEMORY;
    }
    // A caller's block must be at least the rendered size, and it is overwritten from its start.
    if (GlobalSize(medium->hGlobal) < memory.size()) return STG_E_MEDIUMFULL;
    void* target = GlobalLock(medium->hGlobal);
    if (!target) return E_INVALIDARG;
    if (!memory.empty()) std::memcpy(target, memory.data(), memory.size());
    GlobalUnlock(medium->hGlobal);
    return S_OK;
}

HRESULT CMultiFormatDataToDataObject::QueryGetData(FORMATETC* format) {
    if (!format) return E_INVALIDARG;
    if (!(format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
    // Checks only that a record is offered; the source is not asked for data.
    return findAssoc(*format) ? S_OK : DV_E_FORMATETC;
}

HRESULT CMultiFormatDataToDataObject::GetCanonicalFormatEtc(FORMATETC* format, FORMATETC* canonical) {
    if (!format || !canonical) return E_INVALIDARG;
    *canonical = *format;
    // The canonical record is the request with its target device removed.
    canonical->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
}

HRESULT CMultiFormatDataToDataObject::SetData(FORMATETC*, STGMEDIUM*, BOOL) {
    return E_NOTIMPL;
}

HRESULT CMultiFormatDataToDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) {
    if (!formats) return E_INVALIDARG;
    *formats = nullptr;
    if (direction == DATADIR_SET) return E_NOTIMPL;
    *formats = createObject<CFormatEnum>(__FILE__, __LINE__, this, 0).detach();
    return S_OK;
}

HRESULT CMultiFormatDataToDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) {
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT CMultiFormatDataToDataObject::DUnadvise(DWORD) {
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT CMultiFormatDataToDataObject::EnumDAdvise(IEnumSTATDATA**) {
    return OLE_E_ADVISENOTSUPPORTED;
}

CMultiFormatDataToDataObject::CFormatEnum::CFormatEnum(CMultiFormatDataToDataObject* object, ULONG position)
    : m_object(object), m_position(position) {}

HRESULT CMultiFormatDataToDataObject::CFormatEnum::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IEnumFORMATETC) {
        *object = static_cast<IEnumFORMATETC*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CMultiFormatDataToDataObject::CFormatEnum::AddRef() {
    addRef();
    return 1;
}

ULONG CMultiFormatDataToDataObject::CFormatEnum::Release() {
    release();
    return 1;
}

HRESULT CMultiFormatDataToDataObject::CFormatEnum::Next(ULONG count, FORMATETC* formats, ULONG* fetched) {
    if (!formats && count > 0) return E_INVALIDARG;
    const TSimpleArray<FORMATETC>& offered = m_object->m_formats;
    ULONG available = static_cast<ULONG>(offered.getCount());
    ULONG copied = 0;
    while (copied < count && m_position < available) formats[copied++] = offered[static_cast<int>(m_position++)];
    if (fetched) *fetched = copied;
    return copied < count ? S_FALSE : S_OK;
}

HRESULT CMultiFormatDataToDataObject::CFormatEnum::Skip(ULONG count) {
    ULONG available = static_cast<ULONG>(m_object->m_formats.getCount());
    // Compares against the remaining count rather than adding, so a large count cannot overflow;
    // with 3 formats at position 1, Skip(5) moves to the end and returns S_FALSE.
    if (available - m_position < count) {
        m_position = available;
        return S_FALSE;
    }
    m_position += count;
    return S_OK;
}

HRESULT CMultiFormatDataToDataObject::CFormatEnum::Reset() {
    m_position = 0;
    return S_OK;
}

HRESULT CMultiFormatDataToDataObject::CFormatEnum::Clone(IEnumFORMATETC** clone) {
    if (!clone) return E_INVALIDARG;
    *clone = createObject<CFormatEnum>(__FILE__, __LINE__, m_object.get(), m_position).detach();
    return S_OK;
}

} // namespace peru::win32
