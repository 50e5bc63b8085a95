/*
 * Provides test doubles for data transfer. CTestMultiFormatData keeps (format, object) pairs in
 * add order and answers each lookup with the first match. stringEnum, utf8Strings and utf8Of
 * convert between string enumerations, framework strings and std::string. utf16Bytes and
 * dropFilesMemory build little-endian UTF-16 buffers, the latter in CF_HDROP layout, for
 * CTestDataObject. That object hands out a new movable global copy of an entry's bytes on each
 * GetData and lists its records through a nested enumerator; globalBytes reads such memory back
 * into a vector.
 */
#pragma once
// Test fixtures for the data-transfer classes: multi-format data built from a
// list of (format, object) pairs, a string enumeration, and an OLE data
// object holding fixed memory per format, as another program would offer it.

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "peru/CArray.h"
#include "peru/CObject.h"
#include "peru/IEnum.h"
#include "peru/IMultiFormatData.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "peru/win32/oleDataObject.h"

namespace peru::test {

class CTestMultiFormatData : public CObject, public IMultiFormatData {
public:
    // The content type is fixed at construction.
    explicit CTestMultiFormatData(const String& contentType) : m_contentType(contentType) {}

    // Adding a format twice keeps both pairs: getFormats lists both, but lookups find only the
    // first.
    void add(const String& format, IBase* data) { m_entries.emplace_back(format, P<IBase>(data)); }

    String getContentType() override { return m_contentType; }
    bool hasFormat(const String& format) override { return find(format) != nullptr; }
    // Format names are listed in add order.
    P<IEnum> getFormats() override {
        P<CArray> names = CArray::create(__FILE__, __LINE__);
        for (auto& entry : m_entries) names->add(entry.first.get());
        return names->createEnum();
    }
    // Returns null when the format was never added.
    P<IBase> getData(const String& format) override {
        const P<IBase>* data = find(format);
        return data ? *data : nullptr;
    }

private:
    // A linear search in add order. The returned pointer refers into m_entries and stays valid
    // only until the next add.
    const P<IBase>* find(const String& format) const {
        for (auto& entry : m_entries) {
            if (entry.first == format) return &entry.second;
        }
        return nullptr;
    }

    String m_contentType;
    std::vector<std::pair<String, P<IBase>>> m_entries;
};

inline P<IEnum> stringEnum(const std::vector<String>& texts) {
    P<CArray> array = CArray::create(__FILE__, __LINE__);
    for (const String& text : texts) array->add(text.get());
    return array->createEnum();
}

// Rewinds the enumeration first, so calling it twice gives the same list. Every element must be a
// string.
inline std::vector<std::string> utf8Strings(IEnum* elements) {
    std::vector<std::string> texts;
    elements->reset();
    while (elements->hasMoreElements()) {
        P<IBase> element = elements->next();
        String text = toUTF8String(String(dynamic_cast<IString*>(element.get())));
        texts.emplace_back(static_cast<const char*>(text.getData()));
    }
    return texts;
}

// Keeps the full byte length, so embedded zero bytes survive.
inline std::string utf8Of(const String& text) {
    String utf8 = toUTF8String(text);
    return std::string(static_cast<const char*>(utf8.getData()), static_cast<std::size_t>(utf8->getByteLength()));
}

// Each UTF-16 unit is written low byte first, and withZero appends one zero unit. For example,
// u"ab" gives 'a', 0, 'b', 0, 0, 0.
inline std::vector<uint8_t> utf16Bytes(const std::u16string& text, bool withZero = true) {
    std::vector<uint8_t> bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    if (withZero) bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

// CF_HDROP memory for the paths, laid out as the shell makes it.
inline std::vector<uint8_t> dropFilesMemory(const std::vector<std::u16string>& paths) {
    // The header is 20 bytes, and its first field, 20, is the offset where the path list starts.
    // Each path ends in its own zero unit and one more zero unit ends the list, so {u"a"} gives 20
    // + 4 + 2 = 26 bytes.
    std::vector<uint8_t> memory = {20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    for (const std::u16string& path : paths) {
        std::vector<uint8_t> bytes = utf16Bytes(path);
        memory.insert(memory.end(), bytes.begin(), bytes.end());
    }
    memory.insert(memory.end(), {0, 0});
    return memory;
}

inline std::vector<uint8_t> globalBytes(HGLOBAL memory) {
    // Copies GlobalSize bytes from the locked block, then unlocks it. The caller still owns the
    // handle.
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(memory));
    std::vector<uint8_t> copy(bytes, bytes + GlobalSize(memory));
    GlobalUnlock(memory);
    return copy;
}

// An OLE data object with fixed memory per offered record, in offer order.
class CTestDataObject : public CObject, public IDataObject {
public:
    // record is what EnumFormatEtc reports; memory is what GetData copies out.
    struct Entry {
        FORMATETC record;
        std::vector<uint8_t> memory;
    };

    // The record uses the content aspect and index -1. tymed is only reported; GetData always
    // hands back global memory.
    void add(CLIPFORMAT format, std::vector<uint8_t> memory, DWORD tymed = TYMED_HGLOBAL) {
        m_entries.push_back(Entry{FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, tymed}, std::move(memory)});
    }
    // RegisterClipboardFormatW gives the same id for the same name, so a reader asking by that
    // name finds this entry.
    void add(const std::u16string& registeredName, std::vector<uint8_t> memory) {
        add(static_cast<CLIPFORMAT>(RegisterClipboardFormatW(registeredName.c_str())), std::move(memory));
    }
    // Counts every GetData call, whether or not the format is found.
    int getDataCalls = 0;

    // Reports no interface at all. AddRef and Release go to the framework's own count and return 1
    // regardless of it.
    HRESULT QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override {
        addRef();
        return 1;
    }
    ULONG Release() override {
        release();
        return 1;
    }
    // Matches by clipboard format only, and the first matching entry wins. Each call allocates new
    // movable memory and leaves pUnkForRelease null, so the receiver frees it; unknown formats
    // give DV_E_FORMATETC.
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override {
        ++getDataCalls;
        for (const Entry& entry : m_entries) {
            if (entry.record.cfFormat != format->cfFormat) continue;
            medium->tymed = TYMED_HGLOBAL;
            medium->hGlobal = GlobalAlloc(GMEM_MOVEABLE, entry.memory.size());
            if (!entry.memory.empty()) std::memcpy(GlobalLock(medium->hGlobal), entry.memory.data(), entry.memory.size());
            medium->pUnkForRelease = nullptr;
            return S_OK;
        }
        return DV_E_FORMATETC;
    }
    // Only GetData and EnumFormatEtc are answered; the other calls return E_NOTIMPL.
    HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT QueryGetData(FORMATETC*) override { return E_NOTIMPL; }
    HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    // detach passes the new enumerator's reference to the caller.
    HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC** formats) override {
        *formats = createObject<CEnum>(__FILE__, __LINE__, this).detach();
        return S_OK;
    }
    HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

private:
    class CEnum : public CObject, public IEnumFORMATETC {
    public:
        explicit CEnum(CTestDataObject* object) : m_object(object) {}
        HRESULT QueryInterface(REFIID, void** object) override {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        ULONG AddRef() override {
            addRef();
            return 1;
        }
        ULONG Release() override {
            release();
            return 1;
        }
        // Copies from the current position and returns S_OK only if all requested records were
        // copied. With three entries, Next(2) gives 2 and S_OK, then the next Next(2) gives 1 and
        // S_FALSE.
        HRESULT Next(ULONG count, FORMATETC* formats, ULONG* fetched) override {
            ULONG copied = 0;
            while (copied < count && m_position < m_object->m_entries.size()) {
                formats[copied++] = m_object->m_entries[m_position++].record;
            }
            if (fetched) *fetched = copied;
            return copied == count ? S_OK : S_FALSE;
        }
        HRESULT Skip(ULONG) override { return E_NOTIMPL; }
        HRESULT Reset() override {
            m_position = 0;
            return S_OK;
        }
        HRESULT Clone(IEnumFORMATETC**) override { return E_NOTIMPL; }

    private:
        // Keeps the data object alive while the enumerator exists. It reads the object's current
        // entries, so records added later are listed too.
        P<CTestDataObject> m_object;
        std::size_t m_position = 0;
    };

    std::vector<Entry> m_entries;
};

} // namespace peru::test
