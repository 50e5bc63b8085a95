/*
 * Checks that an XML document saved to a file URI loads back through loadFromURI, and that loading
 * a missing file and loading a malformed file raise different exception types. Each test gets a
 * new temporary folder: SetUp creates it, uriOf builds URIs only inside it, and TearDown deletes
 * the two file names the tests may write before removing the folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "XmlTestSupport.h"
#include "peru/CFileNotFoundError.h"
#include "peru/CParseError.h"

namespace peru {
namespace {

using xmltest::newDocument;
using xmltest::utf8;

class XmlDocumentURITest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing six X characters in place, so the array must be writable
        // and the created folder name is read back from pattern itself.
        char pattern[] = "/tmp/xmldocXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override {
        std::remove((m_folder + "/job.xml").c_str());
        std::remove((m_folder + "/bad.xml").c_str());
        // rmdir only removes an empty folder, which is why the known files are deleted first.
        rmdir(m_folder.c_str());
    }
    P<CURI> uriOf(const char* name) const {
        return createObject<CURI>(__FILE__, __LINE__,
                                  stringFromUTF8((m_folder + "/" + name).c_str()));
    }

    std::string m_folder;
};

TEST_F(XmlDocumentURITest, SavesAndLoadsThroughTheStreamManager) {
    P<CXmlDocument> document = newDocument();
    P<CXmlNode> root = createObject<CXmlNode>(__FILE__, __LINE__, nullptr,
                                              int32_t(CXmlNode::TYPE_ELEMENT), String("job"));
    root->setPropertyInt(String("n"), 5);
    document->setRootElement(root);
    document->saveToURI(uriOf("job.xml"));

    // The second document starts with a different encoding, so the check that follows shows
    // loading replaces the encoding given at construction.
    P<CXmlDocument> reloaded = newDocument("other");
    reloaded->loadFromURI(uriOf("job.xml"));
    EXPECT_EQ(utf8(reloaded->getEncoding()), "utf-8");
    EXPECT_EQ(reloaded->getRootElement()->getPropertyInt(String("n"), 0), 5);
}

TEST_F(XmlDocumentURITest, MissingFileThrowsFileNotFound) {
    P<CXmlDocument> document = newDocument();
    EXPECT_THROW(document->loadFromURI(uriOf("absent.xml")), CFileNotFoundError);
}

TEST_F(XmlDocumentURITest, ParseErrorNamesTheFile) {
    FILE* file = std::fopen((m_folder + "/bad.xml").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("<a>\n<b>\n</a>", file);
    std::fclose(file);
    P<CXmlDocument> document = newDocument();
    try {
        document->loadFromURI(uriOf("bad.xml"));
        FAIL() << "no error";
    } catch (const CParseError& error) {
        const std::string expected =
            "XML Parse Error in file '" + utf8(uriOf("bad.xml")->toString()) + "', line 3.\n\n";
        // Only the prefix is compared, because the message continues after the blank line with
        // text the test does not fix.
        EXPECT_EQ(utf8(error.getMessage()).substr(0, expected.size()), expected);
    }
}

} // namespace
} // namespace peru
