/*
 * Moves data between OLE data objects and the wxWidgets clipboard on the main thread. Writing
 * wraps an IDataObject in CDataObjectAdapter, which lists its formats under the desktop's target
 * names when it is built and renders each one on first request through memoryOf and the
 * dragFormats conversions. Reading asks for the URI list, the moz URL and this process's
 * object-pointer names, and adds each one found to a CMemoryDataObject under its Windows format.
 * Both paths open the clipboard, do their work and close it before they return.
 */
#include "win32/wx/clipboardData.h"

#include <cstring>
#include <map>
#include <string>

#include "dragFormats.h"
#include "peru/createObject.h"
#include "peru/win32/CMultiFormatDataToDataObject.h"
#include "peru/utfConversion.h"
#include "peru/win32/objectPointerFormat.h"

// After the Windows-layer headers: wx defines TRUE and FALSE as macros.
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/thread.h>

namespace win32::wx {

namespace {

constexpr UINT FIRST_REGISTERED_FORMAT = 0xC000;

// Registered names are short; a longer one is never an exchange format.
constexpr int NAME_CAPACITY = 4096;

// Empty for predefined and unknown formats and for names too long.
std::string registeredNameOf(CLIPFORMAT format) {
    std::u16string buffer(NAME_CAPACITY, u'\0');
    int length = GetClipboardFormatNameW(format, buffer.data(), NAME_CAPACITY);
    // A length of NAME_CAPACITY - 1 or more means the name filled the buffer and may be cut, so a
    // length of 4095 gives an empty name, as do zero and negative results.
    if (length <= 0 || length >= NAME_CAPACITY - 1) return std::string();
    return peru::wstringToUtf8(buffer.substr(0, static_cast<std::size_t>(length)));
}

// A two-unit buffer is enough to learn whether the id has a name at all.
bool isRegisteredFormat(UINT format) {
    char16_t first[2];
    return GetClipboardFormatNameW(format, first, 2) > 0;
}

// Asks only for global-memory storage and copies the whole block. A failure or another storage
// kind gives empty bytes.
std::vector<uint8_t> memoryOf(IDataObject* data, CLIPFORMAT format) {
    FORMATETC request{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (FAILED(data->GetData(&request, &medium))) return {};
    std::vector<uint8_t> memory;
    if (medium.tymed == TYMED_HGLOBAL) {
        const auto* bytes = static_cast<const uint8_t*>(GlobalLock(medium.hGlobal));
        if (bytes) memory.assign(bytes, bytes + GlobalSize(medium.hGlobal));
        GlobalUnlock(medium.hGlobal);
    }
    ReleaseStgMedium(&medium);
    return memory;
}

// An OLE data object as the toolkit's data object: each format it offers is
// rendered and converted to the desktop's form when the toolkit asks.
class CDataObjectAdapter : public wxDataObject {
public:
    // Takes a reference that the destructor releases. Formats without global-memory storage and
    // formats targetOf leaves unmapped are skipped. When two formats map to one target, the first
    // one enumerated is kept.
    explicit CDataObjectAdapter(IDataObject* data) : m_data(data) {
        m_data->AddRef();
        IEnumFORMATETC* formats = nullptr;
        if (FAILED(m_data->EnumFormatEtc(DATADIR_GET, &formats)) || !formats) return;
        FORMATETC record{};
        ULONG fetched = 0;
        while (formats->Next(1, &record, &fetched) == S_OK && fetched == 1) {
            if (!(record.tymed & TYMED_HGLOBAL)) continue;
            std::string target = targetOf(record.cfFormat);
            if (!target.empty() && m_targets.find(target) == m_targets.end()) {
                m_targets.emplace(target, record.cfFormat);
                m_formats.emplace_back(wxString::FromUTF8(target.c_str()));
            }
        }
        formats->Release();
    }
    ~CDataObjectAdapter() override { m_data->Release(); }

    bool isEmpty() const { return m_formats.empty(); }

    wxDataFormat GetPreferredFormat(Direction) const override {
        return m_formats.empty() ? wxDataFormat() : m_formats.front();
    }
    size_t GetFormatCount(Direction direction) const override {
        return direction == Get ? m_formats.size() : 0;
    }
    void GetAllFormats(wxDataFormat* formats, Direction direction) const override {
        if (direction != Get) return;
        for (std::size_t i = 0; i < m_formats.size(); ++i) formats[i] = m_formats[i];
    }
    // Size and bytes come from the same cached rendering, so the size the toolkit allocates for
    // matches what GetDataHere copies.
    size_t GetDataSize(const wxDataFormat& format) const override { return rendered(format).size(); }
    bool GetDataHere(const wxDataFormat& format, void* buffer) const override {
        const std::vector<uint8_t>& bytes = rendered(format);
        // A target with no bytes copies nothing, yet success is still reported.
        if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
        return true;
    }
    bool SetData(const wxDataFormat&, size_t, const void*) override { return false; }

private:
    // A registered name is kept only when it is an object-pointer name. Every other format maps to
    // an empty target.
    static std::string targetOf(CLIPFORMAT format) {
        if (format == CF_HDROP) return URI_LIST_FORMAT;
        if (format == peru::win32::CMultiFormatDataToDataObject::getURLFormat()) return MOZ_URL_FORMAT;
        std::string name = registeredNameOf(format);
        if (peru::win32::isObjectPointerFormatName(peru::utf8ToWstring(name))) return name;
        return std::string();
    }

    // Renders each target once and caches it, including an empty result for targets not offered,
    // so repeated requests do not call GetData again.
    const std::vector<uint8_t>& rendered(const wxDataFormat& format) const {
        std::string target(format.GetId().utf8_str().data());
        auto cached = m_rendered.find(target);
        if (cached != m_rendered.end()) return cached->second;
        std::vector<uint8_t> bytes;
        auto found = m_targets.find(target);
        if (found != m_targets.end()) {
            std::vector<uint8_t> memory = memoryOf(m_data, found->second);
            if (target == URI_LIST_FORMAT) {
                std::string list = uriListOfDropFiles(memory);
                bytes.assign(list.begin(), list.end());
            } else if (target == MOZ_URL_FORMAT) {
                bytes = mozURLOfURLMemory(memory);
            } else {
                bytes = std::move(memory);
            }
        }
        return m_rendered.emplace(target, std::move(bytes)).first->second;
    }

    IDataObject* m_data;
    std::map<std::string, CLIPFORMAT> m_targets;
    std::vector<wxDataFormat> m_formats;
    mutable std::map<std::string, std::vector<uint8_t>> m_rendered;
};

// Checks support first, so an absent target returns false without a transfer.
bool readTarget(const std::string& target, std::vector<uint8_t>& bytes) {
    wxDataFormat format(wxString::FromUTF8(target.c_str()));
    if (!wxTheClipboard->IsSupported(format)) return false;
    wxCustomDataObject custom(format);
    if (!wxTheClipboard->GetData(custom)) return false;
    const auto* data = static_cast<const uint8_t*>(custom.GetData());
    bytes.assign(data, data + custom.GetSize());
    return true;
}

} // namespace

bool putDataObjectOnClipboard(IDataObject* data) {
    // Nothing is put unless this is the main thread and the clipboard opens.
    if (!data || !wxIsMainThread() || !wxTheClipboard->Open()) return false;
    auto* adapter = new CDataObjectAdapter(data);
    bool put = false;
    // An adapter with no formats is deleted here; otherwise SetData hands it to the toolkit's
    // clipboard.
    if (adapter->isEmpty()) {
        delete adapter;
    } else {
        put = wxTheClipboard->SetData(adapter);
    }
    wxTheClipboard->Close();
    return put;
}

peru::P<CMemoryDataObject> readDataObjectFromClipboard() {
    // Null off the main thread or when the clipboard will not open. Otherwise an object, possibly
    // with no formats.
    if (!wxIsMainThread() || !wxTheClipboard->Open()) return nullptr;
    auto object = peru::createObject<CMemoryDataObject>(__FILE__, __LINE__);
    std::vector<uint8_t> bytes;
    // bytes is reused for each target, and it is added only when readTarget succeeded.
    if (readTarget(URI_LIST_FORMAT, bytes)) {
        object->add(CF_HDROP, dropFilesOfURIList(std::string(bytes.begin(), bytes.end())));
    }
    if (readTarget(MOZ_URL_FORMAT, bytes)) {
        object->add(peru::win32::CMultiFormatDataToDataObject::getURLFormat(), urlMemoryOfMozURL(bytes));
    }
    // Object pointers mean something only here, so only the names this
    // process registered are asked for.
    for (UINT format = FIRST_REGISTERED_FORMAT; format <= 0xFFFF; ++format) {
        // The walk stops at the first id with no name, so only ids registered in a row from the
        // first registered id are reached.
        if (!isRegisteredFormat(format)) break;
        std::string name = registeredNameOf(static_cast<CLIPFORMAT>(format));
        if (name.empty() || !peru::win32::isObjectPointerFormatName(peru::utf8ToWstring(name))) continue;
        if (readTarget(name, bytes)) object->add(static_cast<CLIPFORMAT>(format), bytes);
    }
    wxTheClipboard->Close();
    return object;
}

} // namespace win32::wx
