// CMultiFormatDataToDataObject: which formats a drag offers and in which
// order, the memory it renders for each, the OLE answers of the data object
// and of its format enumerator, and the errors for data of the wrong kind.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <win32/winbase.h>

#include "multiFormatDataTestSupport.h"
#include "peru/CCastError.h"
#include "peru/CInvalidArgError.h"
#include "peru/win32/CMultiFormatDataToDataObject.h"
#include "peru/win32/objectPointerFormat.h"

namespace peru::test {
namespace {

using win32::CMultiFormatDataToDataObject;

// CF_HDROP is a predefined format with no registered name, so it is named by hand. Every other
// format is looked up by its registered name, and the returned length, not a terminator, bounds
// the text that is converted.
std::string nameOf(CLIPFORMAT format) {
    if (format == CF_HDROP) return "CF_HDROP";
    char16_t buffer[1000];
    int length = GetClipboardFormatNameW(format, buffer, 1000);
    return utf8Of(stringFromWChar(buffer, length));
}

// Lists the names of the DATADIR_GET formats in the enumerator's order, so the tests can compare
// order as well as membership. It also checks that every record has the same shape: no target
// device, content aspect, lindex -1 and HGLOBAL storage. The caller owns the enumerator that
// EnumFormatEtc returns, which is why it is released here.
std::vector<std::string> offeredNames(IDataObject* object) {
    IEnumFORMATETC* formats = nullptr;
    EXPECT_EQ(object->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    std::vector<std::string> names;
    FORMATETC record{};
    ULONG fetched = 0;
    // Next with a count of 1 answers S_OK while a record was copied and stops the loop once the
    // end gives S_FALSE.
    while (formats->Next(1, &record, &fetched) == S_OK) {
        EXPECT_EQ(record.ptd, nullptr);
        EXPECT_EQ(record.dwAspect, DVASPECT_CONTENT);
        EXPECT_EQ(record.lindex, -1);
        EXPECT_EQ(record.tymed, TYMED_HGLOBAL);
        names.push_back(nameOf(record.cfFormat));
    }
    formats->Release();
    return names;
}

// One URI as content type "uri", carried as a String under the format "string".
P<CTestMultiFormatData> uriData(const String& uri) {
    P<CTestMultiFormatData> data = createObject<CTestMultiFormatData>(__FILE__, __LINE__, String("uri"));
    data->add("string", uri.get());
    return data;
}

// A list of URIs as content type "multipleURIs", carried as a string enumeration under
// "stringEnum".
P<CTestMultiFormatData> urisData(const std::vector<String>& uris) {
    P<CTestMultiFormatData> data = createObject<CTestMultiFormatData>(__FILE__, __LINE__, String("multipleURIs"));
    data->add("stringEnum", stringEnum(uris).get());
    return data;
}

// The data is inspected here in the constructor, so data of the wrong kind throws at this call
// rather than later in GetData.
P<CMultiFormatDataToDataObject> dataObjectOf(IMultiFormatData* data) {
    return createObject<CMultiFormatDataToDataObject>(__FILE__, __LINE__, data);
}

// Builds the request in the same shape the enumerator offers; tymed can be changed to test the
// refusals.
FORMATETC recordOf(CLIPFORMAT format, DWORD tymed = TYMED_HGLOBAL) {
    return FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, tymed};
}

// single picks uriData over urisData; offered holds the expected format names in order.
struct OfferCase {
    const char* name;
    std::vector<const char*> uris;
    bool single;
    std::vector<std::string> offered;
};

class MultiFormatDataToDataObjectOffers : public ::testing::TestWithParam<OfferCase> {};

TEST_P(MultiFormatDataToDataObjectOffers, OffersTheFormatsInOrder) {
    const OfferCase& c = GetParam();
    std::vector<String> uris(c.uris.begin(), c.uris.end());
    // front() needs at least one URI, and every single case has exactly one.
    P<CTestMultiFormatData> data = c.single ? uriData(uris.front()) : urisData(uris);
    EXPECT_EQ(offeredNames(dataObjectOf(data.get()).get()), c.offered);
}

// Object pointer formats are named from the content type and the format name of the carried data.
const char* const URI_PTR = "peru.objectPtr:contentType=uri&format=string";
const char* const URIS_PTR = "peru.objectPtr:contentType=multipleURIs&format=stringEnum";

// Across the cases, CF_HDROP appears only when every URI is a file URI, and
// UniformResourceLocatorW only when there is exactly one URI. The object pointer always appears
// and comes last. For example, twoFiles loses the URL format, and mixedList keeps only the
// pointer.
INSTANTIATE_TEST_SUITE_P(
    Cases, MultiFormatDataToDataObjectOffers,
    ::testing::Values(
        OfferCase{"oneFileURI", {"file:///tmp/a.txt"}, true, {"CF_HDROP", "UniformResourceLocatorW", URI_PTR}},
        OfferCase{"oneWebURI", {"http://example.org/a"}, true, {"UniformResourceLocatorW", URI_PTR}},
        OfferCase{"twoFiles", {"file:///tmp/a", "file:///tmp/b"}, false, {"CF_HDROP", URIS_PTR}},
        OfferCase{"oneFileInList", {"file:///tmp/a"}, false, {"CF_HDROP", "UniformResourceLocatorW", URIS_PTR}},
        OfferCase{"mixedList", {"file:///tmp/a", "http://example.org/"}, false, {URIS_PTR}},
        OfferCase{"oneWebURIInList", {"http://example.org/"}, false, {"UniformResourceLocatorW", URIS_PTR}}),
    [](const ::testing::TestParamInfo<OfferCase>& info) { return std::string(info.param.name); });

// A content type with no special handling gets only the object pointer format. '&', '=' and ' ' in
// the names are escaped as %26, %3D and %20, so they cannot be confused with the separators of the
// format name.
TEST(MultiFormatDataToDataObject, AnyOtherFormatIsOfferedOnlyAsObjectPointerWithEscapedNames) {
    P<CTestMultiFormatData> data = createObject<CTestMultiFormatData>(__FILE__, __LINE__, String("x&y=z"));
    data->add("a b", String("payload").get());
    EXPECT_EQ(offeredNames(dataObjectOf(data.get()).get()),
              (std::vector<std::string>{"peru.objectPtr:contentType=x%26y%3Dz&format=a%20b"}));
}

// A "string" holding an array or a "stringEnum" holding a plain String gives CCastError, while a
// null value gives CInvalidArgError. A list whose second element is an array also fails, so
// elements after the first are checked at construction.
TEST(MultiFormatDataToDataObject, DataOfTheWrongKindFailsTheConstruction) {
    P<CTestMultiFormatData> notAString = createObject<CTestMultiFormatData>(__FILE__, __LINE__, String("uri"));
    notAString->add("string", CArray::create(__FILE__, __LINE__).get());
    EXPECT_THROW(dataObjectOf(notAString.get()), CCastError);

    P<CTestMultiFormatData> missing = createObject<CTestMultiFormatData>(__FILE__, __LINE__, String("uri"));
    missing->add("string", nullptr);
    EXPECT_THROW(dataObjectOf(missing.get()), CInvalidArgError);

    P<CTestMultiFormatData> notAnEnum = createObject<CTestMultiFormatData>(__FILE__, __LINE__, String("multipleURIs"));
    notAnEnum->add("stringEnum", String("file:///tmp/a").get());
    EXPECT_THROW(dataObjectOf(notAnEnum.get()), CCastError);

    P<CArray> mixed = CArray::create(__FILE__, __LINE__);
    mixed->add(String("file:///tmp/a").get());
    mixed->add(CArray::create(__FILE__, __LINE__).get());
    P<CTestMultiFormatData> badElement = createObject<CTestMultiFormatData>(__FILE__, __LINE__, String("multipleURIs"));
    badElement->add("stringEnum", mixed->createEnum().get());
    EXPECT_THROW(dataObjectOf(badElement.get()), CCastError);
}

// The escaped UTF-8 in the second URI arrives as one UTF-16 character in the path. Size: a 20-byte
// DROPFILES header, then each 6-character path as 12 bytes plus a 2-byte zero, then a final 2-byte
// zero that ends the list, 50 bytes in all.
TEST(MultiFormatDataToDataObject, RendersFilesAsDropFilesWithWidePaths) {
    P<CMultiFormatDataToDataObject> object =
        dataObjectOf(urisData({"file:///tmp/a", "file:///tmp/%C3%A9"}).get());
    FORMATETC request = recordOf(CF_HDROP);
    STGMEDIUM medium{};
    ASSERT_EQ(object->GetData(&request, &medium), S_OK);
    EXPECT_EQ(medium.tymed, TYMED_HGLOBAL);
    // A null pUnkForRelease leaves the receiver to free the HGLOBAL, which ReleaseStgMedium does.
    EXPECT_EQ(medium.pUnkForRelease, nullptr);
    EXPECT_EQ(globalBytes(medium.hGlobal), dropFilesMemory({u"/tmp/a", u"/tmp/\u00E9"}));
    EXPECT_EQ(GlobalSize(medium.hGlobal), 20u + (12 + 2) + (12 + 2) + 2);
    ReleaseStgMedium(&medium);
}

// The UTF-8 text of the URI is rendered as UTF-16 code units.
TEST(MultiFormatDataToDataObject, RendersTheURLAsWideTextWithAZero) {
    P<CMultiFormatDataToDataObject> object = dataObjectOf(uriData("http://example.org/\xC3\xA4").get());
    FORMATETC request = recordOf(CMultiFormatDataToDataObject::getURLFormat());
    STGMEDIUM medium{};
    ASSERT_EQ(object->GetData(&request, &medium), S_OK);
    EXPECT_EQ(globalBytes(medium.hGlobal), utf16Bytes(u"http://example.org/\u00E4"));
    ReleaseStgMedium(&medium);
}

// The payload pairs the current process id with the address of the very object stored under
// "string", which is why it is fetched before the data object is made.
TEST(MultiFormatDataToDataObject, RendersTheObjectPointerAsProcessIdAnd64BitAddress) {
    P<CTestMultiFormatData> data = uriData("http://example.org/");
    P<IBase> carried = data->getData("string");
    P<CMultiFormatDataToDataObject> object = dataObjectOf(data.get());
    String name = win32::makeObjectPointerFormatName("uri", "string");
    String wide = toWCharString(name);
    // Registering a name that is already registered returns the existing format id, so this
    // request matches the format the object offers.
    FORMATETC request = recordOf(static_cast<CLIPFORMAT>(
        RegisterClipboardFormatW(static_cast<const char16_t*>(wide.getData()))));
    STGMEDIUM medium{};
    ASSERT_EQ(object->GetData(&request, &medium), S_OK);
    EXPECT_EQ(globalBytes(medium.hGlobal), win32::makeObjectPointerPayload(GetCurrentProcessId(), carried.get()));
    ReleaseStgMedium(&medium);
}

// An ISTREAM request gets DV_E_TYMED from both GetData and QueryGetData. GetDataHere refuses a
// 4-byte buffer with STG_E_MEDIUMFULL, fills a buffer of the exact size, and allocates one itself
// when hGlobal is null. A medium of another kind gets DV_E_TYMED.
TEST(MultiFormatDataToDataObject, StorageKindsAndMemorySizesAreChecked) {
    P<CMultiFormatDataToDataObject> object = dataObjectOf(uriData("file:///tmp/a").get());
    FORMATETC stream = recordOf(CF_HDROP, TYMED_ISTREAM);
    STGMEDIUM medium{};
    EXPECT_EQ(object->GetData(&stream, &medium), DV_E_TYMED);
    EXPECT_EQ(object->QueryGetData(&stream), DV_E_TYMED);

    FORMATETC request = recordOf(CF_HDROP);
    STGMEDIUM small{TYMED_HGLOBAL, GlobalAlloc(GMEM_MOVEABLE, 4), nullptr};
    EXPECT_EQ(object->GetDataHere(&request, &small), STG_E_MEDIUMFULL);
    // The caller's buffer still has to be freed after the refusal.
    ReleaseStgMedium(&small);

    std::vector<uint8_t> expected = dropFilesMemory({u"/tmp/a"});
    STGMEDIUM exact{TYMED_HGLOBAL, GlobalAlloc(GMEM_MOVEABLE, expected.size()), nullptr};
    EXPECT_EQ(object->GetDataHere(&request, &exact), S_OK);
    EXPECT_EQ(globalBytes(exact.hGlobal), expected);
    ReleaseStgMedium(&exact);

    STGMEDIUM missing{TYMED_HGLOBAL, nullptr, nullptr};
    EXPECT_EQ(object->GetDataHere(&request, &missing), S_OK);
    EXPECT_EQ(globalBytes(missing.hGlobal), expected);
    ReleaseStgMedium(&missing);

    STGMEDIUM wrongKind{TYMED_ISTREAM, nullptr, nullptr};
    EXPECT_EQ(object->GetDataHere(&request, &wrongKind), DV_E_TYMED);
}

// A web URI is not offered as CF_HDROP, so both calls refuse it. The URL record is accepted only
// in its offered shape: lindex 0, or a target device even with lindex restored, gets
// DV_E_FORMATETC.
TEST(MultiFormatDataToDataObject, UnofferedRecordsAreRefused) {
    P<CMultiFormatDataToDataObject> object = dataObjectOf(uriData("http://example.org/").get());
    FORMATETC drop = recordOf(CF_HDROP);
    STGMEDIUM medium{};
    EXPECT_EQ(object->QueryGetData(&drop), DV_E_FORMATETC);
    EXPECT_EQ(object->GetData(&drop, &medium), DV_E_FORMATETC);
    FORMATETC url = recordOf(CMultiFormatDataToDataObject::getURLFormat());
    EXPECT_EQ(object->QueryGetData(&url), S_OK);
    url.lindex = 0;
    EXPECT_EQ(object->QueryGetData(&url), DV_E_FORMATETC);
    DVTARGETDEVICE device{};
    device.tdSize = sizeof(DVTARGETDEVICE);
    url.lindex = -1;
    url.ptd = &device;
    EXPECT_EQ(object->QueryGetData(&url), DV_E_FORMATETC);
}

// A successful QueryInterface hands back the object itself and adds a reference, hence the Release
// after each one. A failed call nulls the out pointer. GetCanonicalFormatEtc copies the request
// with ptd cleared and answers DATA_S_SAMEFORMATETC. Setting data, DATADIR_SET and every advise
// call are refused.
TEST(MultiFormatDataToDataObject, AnswersTheFixedOleCalls) {
    P<CMultiFormatDataToDataObject> object = dataObjectOf(uriData("http://example.org/").get());
    void* found = nullptr;
    EXPECT_EQ(object->QueryInterface(IID_IDataObject, &found), S_OK);
    EXPECT_EQ(found, static_cast<IDataObject*>(object.get()));
    object->Release();
    EXPECT_EQ(object->QueryInterface(IID_IUnknown, &found), S_OK);
    object->Release();
    EXPECT_EQ(object->QueryInterface(IID_IEnumFORMATETC, &found), E_NOINTERFACE);
    EXPECT_EQ(found, nullptr);

    DVTARGETDEVICE device{};
    FORMATETC in{CF_HDROP, &device, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    FORMATETC out{};
    EXPECT_EQ(object->GetCanonicalFormatEtc(&in, &out), DATA_S_SAMEFORMATETC);
    EXPECT_EQ(out.cfFormat, CF_HDROP);
    EXPECT_EQ(out.ptd, nullptr);

    STGMEDIUM medium{};
    EXPECT_EQ(object->SetData(&in, &medium, TRUE), E_NOTIMPL);
    IEnumFORMATETC* formats = nullptr;
    EXPECT_EQ(object->EnumFormatEtc(DATADIR_SET, &formats), E_NOTIMPL);
    DWORD connection = 0;
    EXPECT_EQ(object->DAdvise(&in, 0, nullptr, &connection), OLE_E_ADVISENOTSUPPORTED);
    EXPECT_EQ(object->DUnadvise(0), OLE_E_ADVISENOTSUPPORTED);
    EXPECT_EQ(object->EnumDAdvise(nullptr), OLE_E_ADVISENOTSUPPORTED);
}

// A single file URI offers three records: CF_HDROP, the URL format and the pointer format.
TEST(MultiFormatDataToDataObject, TheEnumeratorCopiesSkipsResetsAndClones) {
    P<CMultiFormatDataToDataObject> object = dataObjectOf(uriData("file:///tmp/a").get());
    IEnumFORMATETC* formats = nullptr;
    ASSERT_EQ(object->EnumFormatEtc(DATADIR_GET, &formats), S_OK);

    FORMATETC records[5]{};
    ULONG fetched = 0;
    // Asking for more records than remain answers S_FALSE and reports the count actually copied.
    EXPECT_EQ(formats->Next(5, records, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 3u);
    EXPECT_EQ(records[0].cfFormat, CF_HDROP);

    EXPECT_EQ(formats->Reset(), S_OK);
    EXPECT_EQ(formats->Skip(1), S_OK);
    IEnumFORMATETC* clone = nullptr;
    // The clone starts at the enumerator's current position, which is the second record after
    // Reset and Skip(1).
    ASSERT_EQ(formats->Clone(&clone), S_OK);
    EXPECT_EQ(clone->Next(1, records, nullptr), S_OK);
    EXPECT_EQ(records[0].cfFormat, CMultiFormatDataToDataObject::getURLFormat());
    // Skipping past the end answers S_FALSE and leaves the position at the end, so the next Next
    // copies nothing.
    EXPECT_EQ(formats->Skip(5), S_FALSE);
    EXPECT_EQ(formats->Next(1, records, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);

    void* found = nullptr;
    EXPECT_EQ(clone->QueryInterface(IID_IEnumFORMATETC, &found), S_OK);
    // Releases the reference the successful QueryInterface added; the next Release gives back the
    // one that Clone returned.
    clone->Release();
    EXPECT_EQ(clone->QueryInterface(IID_IDataObject, &found), E_NOINTERFACE);
    clone->Release();
    formats->Release();
}

} // namespace
} // namespace peru::test
