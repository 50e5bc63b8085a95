/*
 * Keeps a list of clipboard formats, each with a byte buffer added through add(), and serves them
 * read-only through IDataObject. GetData copies an entry into a new movable HGLOBAL, GetDataHere
 * copies into the caller's block, and QueryGetData only checks for an entry. All three look
 * entries up through find(), which takes only the content aspect with lindex -1, and takes the
 * first entry of a matching format. EnumFormatEtc hands out a CFormatEnum that walks the entries
 * in the order they were added. SetData and the advise methods are refused.
 */
#include "win32/wx/CMemoryDataObject.h"

#include <cstring>

#include "peru/createObject.h"

namespace win32::wx {

// Enumerates the formats of one data object, keeping it through peru::P along with a read position
// into its entries.
class CMemoryDataObject::CFormatEnum : public peru::CObject, public IEnumFORMATETC {
public:
    CFormatEnum(CMemoryDataObject* object, ULONG position) : m_object(object), m_position(position) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IEnumFORMATETC) {
            *object = static_cast<IEnumFORMATETC*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Forwards to peru::CObject's own count. The return value is always 1, so callers cannot read
    // the count from it.
    ULONG AddRef() override {
        addRef();
        return 1;
    }
    ULONG Release() override {
        release();
        return 1;
    }
    // Copies up to count formats from m_position, each as the content aspect with lindex -1 and
    // TYMED_HGLOBAL. For example, with 3 entries and the position at 2, Next(2) copies one, sets
    // fetched to 1 and returns S_FALSE. A null array is allowed only when count is 0.
    HRESULT Next(ULONG count, FORMATETC* formats, ULONG* fetched) override {
        if (!formats && count > 0) return E_INVALIDARG;
        ULONG copied = 0;
        while (copied < count && m_position < m_object->m_entries.size()) {
            formats[copied++] = FORMATETC{m_object->m_entries[m_position++].format, nullptr, DVASPECT_CONTENT, -1,
                                          TYMED_HGLOBAL};
        }
        if (fetched) *fetched = copied;
        return copied < count ? S_FALSE : S_OK;
    }
    // The position never passes the entry count: Next stops there, Skip clamps to it, and entries
    // are only ever added. So the unsigned subtraction cannot wrap. For example, with 3 entries
    // and the position at 1, Skip(5) finds 2 < 5, moves the position to 3 and returns S_FALSE.
    HRESULT Skip(ULONG count) override {
        ULONG available = static_cast<ULONG>(m_object->m_entries.size());
        if (available - m_position < count) {
            m_position = available;
            return S_FALSE;
        }
        m_position += count;
        return S_OK;
    }
    HRESULT Reset() override {
        m_position = 0;
        return S_OK;
    }
    // The clone starts at the same position and moves independently afterwards.
    HRESULT Clone(IEnumFORMATETC** clone) override {
        if (!clone) return E_INVALIDARG;
        *clone = peru::createObject<CFormatEnum>(__FILE__, __LINE__, m_object.get(), m_position).detach();
        return S_OK;
    }

private:
    peru::P<CMemoryDataObject> m_object;
    ULONG m_position;
};

// Appends even when the format is already present. find() returns the first match, so a later
// duplicate is never served.
void CMemoryDataObject::add(CLIPFORMAT format, std::vector<uint8_t> memory) {
    m_entries.push_back(Entry{format, std::move(memory)});
}

const CMemoryDataObject::Entry* CMemoryDataObject::find(const FORMATETC& format) const {
    // Any other aspect or lindex matches nothing, whatever the format.
    if (format.dwAspect != DVASPECT_CONTENT || format.lindex != -1) return nullptr;
    for (const Entry& entry : m_entries) {
        if (entry.format == format.cfFormat) return &entry;
    }
    return nullptr;
}

HRESULT CMemoryDataObject::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDataObject) {
        *object = static_cast<IDataObject*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CMemoryDataObject::AddRef() {
    addRef();
    return 1;
}

ULONG CMemoryDataObject::Release() {
    release();
    return 1;
}

// The tymed test is a bit mask because the caller may accept several media. Each call allocates a
// fresh block, and with pUnkForRelease null, the caller frees it. For an empty entry the copy is
// skipped.
HRESULT CMemoryDataObject::GetData(FORMATETC* format, STGMEDIUM* medium) {
    if (!format || !medium) return E_INVALIDARG;
    if (!(format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
    const Entry* entry = find(*format);
    if (!entry) return DV_E_FORMATETC;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, entry->memory.size());
    if (!memory) return E_OUTOFMEMORY;
    if (!entry->memory.empty()) std::memcpy(GlobalLock(memory), entry->memory.data(), entry->memory.size());
    GlobalUnlock(memory);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = memory;
    medium->pUnkForRelease = nullptr;
    return S_OK;
}

// The caller's medium has to be exactly TYMED_HGLOBAL and at least as large as the entry. Bytes
// past the entry's size in a larger block are left as they were.
HRESULT CMemoryDataObject::GetDataHere(FORMATETC* format, STGMEDIUM* medium) {
    if (!format || !medium) return E_INVALIDARG;
    if (medium->tymed != TYMED_HGLOBAL) return DV_E_TYMED;
    const Entry* entry = find(*format);
    if (!entry) return DV_E_FORMATETC;
    if (GlobalSize(medium->hGlobal) < entry->memory.size()) return STG_E_MEDIUMFULL;
    if (!entry->memory.empty()) std::memcpy(GlobalLock(medium->hGlobal), entry->memory.data(), entry->memory.size());
    GlobalUnlock(medium->hGlobal);
    return S_OK;
}

HRESULT CMemoryDataObject::QueryGetData(FORMATETC* format) {
    if (!format) return E_INVALIDARG;
    if (!(format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
    return find(*format) ? S_OK : DV_E_FORMATETC;
}

// Answers the requested format minus its target device, and says it is the same format.
HRESULT CMemoryDataObject::GetCanonicalFormatEtc(FORMATETC* format, FORMATETC* canonical) {
    if (!format || !canonical) return E_INVALIDARG;
    *canonical = *format;
    canonical->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
}

HRESULT CMemoryDataObject::SetData(FORMATETC*, STGMEDIUM*, BOOL) {
    return E_NOTIMPL;
}

// The output is cleared first, so it is null on the DATADIR_SET refusal. Otherwise a new
// enumerator starts at the first entry.
HRESULT CMemoryDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) {
    if (!formats) return E_INVALIDARG;
    *formats = nullptr;
    if (direction == DATADIR_SET) return E_NOTIMPL;
    *formats = peru::createObject<CFormatEnum>(__FILE__, __LINE__, this, 0).detach();
    return S_OK;
}

HRESULT CMemoryDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) {
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT CMemoryDataObject::DUnadvise(DWORD) {
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT CMemoryDataObject::EnumDAdvise(IEnumSTATDATA**) {
    return OLE_E_ADVISENOTSUPPORTED;
}

} // namespace win32::wx
