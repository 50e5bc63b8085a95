#pragma once
// Presents multi-format data as an OLE data object, the data of a drag: a
// file URI (or a list of them) as CF_HDROP, a single URI as
// "UniformResourceLocatorW", and every format as the in-process object
// pointer. The offered formats are fixed when the object is built.

#include <vector>

#include "peru/CObject.h"
#include "peru/IMultiFormatData.h"
#include "peru/TSimpleArray.h"
#include "peru/win32/oleDataObject.h"

namespace peru::win32 {

class CMultiFormatDataToDataObject : public CObject, public IDataObject {
public:
    class CFormatEnum : public CObject, public IEnumFORMATETC {
    public:
        CFormatEnum(CMultiFormatDataToDataObject* object, ULONG position);

        HRESULT QueryInterface(REFIID iid, void** object) override;
        ULONG AddRef() override;
        ULONG Release() override;

        HRESULT Next(ULONG count, FORMATETC* formats, ULONG* fetched) override;
        HRESULT Skip(ULONG count) override;
        HRESULT Reset() override;
        HRESULT Clone(IEnumFORMATETC** clone) override;

    private:
        P<CMultiFormatDataToDataObject> m_object;
        ULONG m_position;
    };

    // Throws CCastError when a "uri"/"string" format does not hold a string
    // or a "multipleURIs"/"stringEnum" format not an enumeration of strings,
    // CInvalidArgError when such a format has no data at all.
    explicit CMultiFormatDataToDataObject(IMultiFormatData* source);
    ~CMultiFormatDataToDataObject() override;
    CMultiFormatDataToDataObject(const CMultiFormatDataToDataObject&) = delete;
    CMultiFormatDataToDataObject& operator=(const CMultiFormatDataToDataObject&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    // Both change the framework reference count and answer 1.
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

    // The registered number of "UniformResourceLocatorW".
    static CLIPFORMAT getURLFormat();

private:
    struct FormatAssoc {
        String contentType;
        String format;
        FORMATETC record;
        bool objectPointer;
    };

    void offerFormatsOf(const String& contentType, const String& format);
    void offer(const String& contentType, const String& format, CLIPFORMAT number, bool objectPointer);
    const FormatAssoc* findAssoc(const FORMATETC& request) const;
    HRESULT render(const FORMATETC& request, std::vector<uint8_t>& memory);
    HRESULT renderAssoc(const FormatAssoc& assoc, std::vector<uint8_t>& memory);

    P<IMultiFormatData> m_source;
    TSimpleArray<FORMATETC> m_formats;
    std::vector<FormatAssoc> m_assocs;
    // The objects whose addresses were handed out; withdrawn at destruction.
    std::vector<const IBase*> m_offeredObjects;
};

} // namespace peru::win32
