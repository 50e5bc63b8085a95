#pragma once
// Reads an OLE data object, the data of a drop, into multi-format data:
// CF_HDROP becomes "multipleURIs" ("stringEnum", and "string" for a single
// file), "UniformResourceLocatorW" becomes "uri"/"string", and an object
// pointer made by this process gives back the very object. Everything is
// copied at construction; the first content type read wins.

#include <vector>

#include "peru/CObject.h"
#include "peru/IMultiFormatData.h"
#include "peru/TSimpleHashTable.h"
#include "peru/win32/oleDataObject.h"

namespace peru::win32 {

class CDataObjectToMultiFormatData : public CObject, public IMultiFormatData {
public:
    explicit CDataObjectToMultiFormatData(IDataObject* object);
    ~CDataObjectToMultiFormatData() override;
    CDataObjectToMultiFormatData(const CDataObjectToMultiFormatData&) = delete;
    CDataObjectToMultiFormatData& operator=(const CDataObjectToMultiFormatData&) = delete;

    String getContentType() override { return m_contentType; }
    bool hasFormat(const String& format) override;
    P<IEnum> getFormats() override;
    P<IBase> getData(const String& format) override;

private:
    void readAll();
    void readFormat(const FORMATETC& record);
    void readDroppedFiles(const std::vector<uint8_t>& memory, std::size_t size);
    void addFormat(const String& contentType, const String& format, IBase* data);

    String m_contentType = null;
    TSimpleHashTable<String, P<IBase>> m_data;
    std::vector<String> m_formatNames;
    IDataObject* m_object;
};

} // namespace peru::win32
