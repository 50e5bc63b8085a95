// Drag-and-drop data on the real desktop clipboard: a file list travels as
// text/uri-list (and other programs read it as files), a URL as
// text/x-moz-url, and an in-process object comes back as the very object.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win32/wx/test/guiTestEnvironment.h"
#include "peru/CArray.h"
#include "peru/IEnum.h"
#include "peru/IMultiFormatData.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "peru/win32/CDataObjectToMultiFormatData.h"
#include "peru/win32/CMultiFormatDataToDataObject.h"
#include "win32/wx/clipboardData.h"

// After the Windows-layer headers: wx defines TRUE and FALSE as macros.
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

namespace win32::wx::test {
namespace {

using peru::P;
using peru::String;
using peru::IBase;

// Copies exactly getByteLength bytes of the UTF-8 form, so no terminator is needed.
std::string utf8Of(const String& text) {
    String utf8 = peru::toUTF8String(text);
    return std::string(static_cast<const char*>(utf8.getData()), static_cast<std::size_t>(utf8->getByteLength()));
}

// A minimal IMultiFormatData that offers one object under one format name and content type, used
// as the source fed to CMultiFormatDataToDataObject.
class CListData : public peru::CObject, public peru::IMultiFormatData {
public:
    CListData(const String& contentType, const String& format, IBase* data)
        : m_contentType(contentType), m_format(format), m_data(data) {}
    String getContentType() override { return m_contentType; }
    bool hasFormat(const String& format) override { return format == m_format; }
    P<peru::IEnum> getFormats() override {
        P<peru::CArray> names = peru::CArray::create(__FILE__, __LINE__);
        names->add(m_format.get());
        return names->createEnum();
    }
    // Only the exact format name returns the object; any other gives null.
    P<IBase> getData(const String& format) override { return format == m_format ? m_data : nullptr; }

private:
    String m_contentType;
    String m_format;
    P<IBase> m_data;
};

// Puts the source on the desktop clipboard, reads it back and wraps it as a drop target would see
// it. EXPECT is used because ASSERT macros only compile in functions returning void.
P<peru::win32::CDataObjectToMultiFormatData> roundTrip(peru::IMultiFormatData* source) {
    auto offered = peru::createObject<peru::win32::CMultiFormatDataToDataObject>(__FILE__, __LINE__, source);
    EXPECT_TRUE(putDataObjectOnClipboard(offered.get()));
    P<CMemoryDataObject> read = readDataObjectFromClipboard();
    EXPECT_NE(read, nullptr);
    return peru::createObject<peru::win32::CDataObjectToMultiFormatData>(__FILE__, __LINE__, read.get());
}

// Collects the "stringEnum" entries as UTF-8; empty when that data is missing or is not an IEnum.
std::vector<std::string> urisOf(peru::IMultiFormatData* data) {
    std::vector<std::string> uris;
    P<IBase> list = data->getData("stringEnum");
    auto* elements = dynamic_cast<peru::IEnum*>(list.get());
    if (!elements) return uris;
    // Reset so the enumeration starts at the first element.
    elements->reset();
    while (elements->hasMoreElements()) uris.push_back(utf8Of(String(dynamic_cast<peru::IString*>(elements->next().get()))));
    return uris;
}

class GuiClipboardData : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_DISPLAY(); }
};

TEST_F(GuiClipboardData, AFileListTravelsAsAURIList) {
    P<peru::CArray> uris = peru::CArray::create(__FILE__, __LINE__);
    uris->add(String("file:///tmp/a%20b").get());
    uris->add(peru::stringFromUTF8("file:///tmp/\xC3\xA9t\xC3\xA9").get());
    auto source = peru::createObject<CListData>(__FILE__, __LINE__, String("multipleURIs"), String("stringEnum"),
                                                uris->createEnum().get());
    auto dropped = roundTrip(source.get());
    EXPECT_EQ(utf8Of(dropped->getContentType()), "multipleURIs");
    EXPECT_EQ(urisOf(dropped.get()), (std::vector<std::string>{"file:///tmp/a%20b", "file:///tmp/\xC3\xA9t\xC3\xA9"}));
    // A file list offers no single "string" format.
    EXPECT_FALSE(dropped->hasFormat("string"));

    // The same clipboard read the way another wx program would read it: as file names,
    // percent-decoded, so "a%20b" gives "/tmp/a b".
    ASSERT_TRUE(wxTheClipboard->Open());
    wxFileDataObject files;
    EXPECT_TRUE(wxTheClipboard->GetData(files));
    wxTheClipboard->Close();
    ASSERT_EQ(files.GetFilenames().GetCount(), 2u);
    EXPECT_EQ(std::string(files.GetFilenames()[0].utf8_str().data()), "/tmp/a b");
    EXPECT_EQ(std::string(files.GetFilenames()[1].utf8_str().data()), "/tmp/\xC3\xA9t\xC3\xA9");
}

TEST_F(GuiClipboardData, AFileListFromAnotherProgramIsRead) {
    // wxClipboard::SetData takes ownership of the object, so it is not deleted here.
    auto* files = new wxFileDataObject();
    files->AddFile(wxString::FromUTF8("/tmp/x y"));
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(files);
    wxTheClipboard->Close();
    P<CMemoryDataObject> read = readDataObjectFromClipboard();
    ASSERT_NE(read, nullptr);
    auto dropped = peru::createObject<peru::win32::CDataObjectToMultiFormatData>(__FILE__, __LINE__, read.get());
    // The space is percent-encoded on the way in.
    EXPECT_EQ(urisOf(dropped.get()), (std::vector<std::string>{"file:///tmp/x%20y"}));
    // A single file also answers the "string" format with its URI.
    EXPECT_EQ(utf8Of(String(dynamic_cast<peru::IString*>(dropped->getData("string").get()))), "file:///tmp/x%20y");
}

TEST_F(GuiClipboardData, AURLTravelsAsMozillaURL) {
    auto source = peru::createObject<CListData>(__FILE__, __LINE__, String("uri"), String("string"),
                                                String("http://example.org/\xC3\xA4").get());
    auto dropped = roundTrip(source.get());
    EXPECT_EQ(utf8Of(dropped->getContentType()), "uri");
    EXPECT_EQ(utf8Of(String(dynamic_cast<peru::IString*>(dropped->getData("string").get()))),
              "http://example.org/\xC3\xA4");
}

// A private format whose name holds a space. The object comes back as the same pointer, not as a
// copy.
TEST_F(GuiClipboardData, AnObjectComesBackAsTheVeryObject) {
    P<peru::IBase> carried = peru::CArray::create(__FILE__, __LINE__);
    auto source = peru::createObject<CListData>(__FILE__, __LINE__, String("private"), String("a b"), carried.get());
    auto offered = peru::createObject<peru::win32::CMultiFormatDataToDataObject>(__FILE__, __LINE__, source.get());
    ASSERT_TRUE(putDataObjectOnClipboard(offered.get()));
    P<CMemoryDataObject> read = readDataObjectFromClipboard();
    auto dropped = peru::createObject<peru::win32::CDataObjectToMultiFormatData>(__FILE__, __LINE__, read.get());
    EXPECT_EQ(utf8Of(dropped->getContentType()), "private");
    // The format name comes back percent-encoded: "a b" is asked for as "a%20b".
    EXPECT_EQ(dropped->getData("a%20b").get(), carried.get());
}

} // namespace
} // namespace win32::wx::test
