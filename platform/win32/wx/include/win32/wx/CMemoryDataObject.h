#pragma once
// An OLE data object holding a copy of each format's memory, in the order
// the formats were added: what the desktop clipboard held when it was read.

#include <cstdint>
#include <vector>

#include "peru/CObject.h"
#include "peru/win32/oleDataObject.h"

namespace win32::wx {

class CMemoryDataObject : public peru::CObject, public IDataObject {
public:
    void add(CLIPFORMAT format, std::vector<uint8_t> memory);
    int getFormatCount() const { return static_cast<int>(m_entries.size()); }

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT QueryGetData(FORMATETC* format) override;
    HRESULT GetCanonicalFormatEtc(FORMATETC* format, FORMATETC* canonical) override;
    HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override;
    HRESULT DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) override;
    HRESULT DUnadvise(DWORD connection) override;
    HRESULT EnumDAdvise(IEnumSTATDATA** advises) override;

private:
    class CFormatEnum;
    struct Entry {
        CLIPFORMAT format;
        std::vector<uint8_t> memory;
    };
    const Entry* find(const FORMATETC& format) const;

    std::vector<Entry> m_entries;
};

} // namespace win32::wx
