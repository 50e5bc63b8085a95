// The XML description of a message is read back with TinyXML, an independent
// reader, value by value.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

#include "catalogue/messageCatalogue.h"
#include "core/CEngineString.h"
#include "core/CPropertySet.h"
#include "vlmx/IManager.h"
#include "vlmx/IString.h"
#include "vlmx/entryPoints.h"

namespace vlmx::engine {
namespace {

// The document owns the nodes that root points into, so both travel together and the struct must
// outlive any use of root.
struct ParsedXml {
    TiXmlDocument document;
    TiXmlElement* root = nullptr;
};

// ASSERT_* can only leave a void function, so parse fills its result by reference and callers
// re-check root afterwards.
void parse(int32_t code, IProperties* properties, ParsedXml& parsed) {
    IString* xml = VLMX_GetXMLFromMessageID(code, properties);
    ASSERT_NE(xml, nullptr);
    // With condensing off, TinyXML keeps whitespace inside values as it is; the tab expected in
    // TextTheXmlCannotCarryBecomesReplacementCharacters depends on this global setting.
    TiXmlBase::SetCondenseWhiteSpace(false);
    parsed.document.Parse(xml->getText(), nullptr, TIXML_ENCODING_UTF8);
    // Parse has already built the nodes from the text by this point, so the engine string can be
    // released.
    xml->Release();
    ASSERT_FALSE(parsed.document.Error()) << parsed.document.ErrorDesc();
    parsed.root = parsed.document.RootElement();
    ASSERT_NE(parsed.root, nullptr);
}

// "<missing>" turns an absent attribute into a readable mismatch instead of building a std::string
// from null.
std::string attribute(const TiXmlElement* element, const char* name) {
    const char* value = element->Attribute(name);
    return value ? value : "<missing>";
}

TEST(MessageXmlTest, EveryCodeGivesXmlWithItsClassAsRoot) {
    for (const CatalogueEntry& entry : catalogueEntries()) {
        ParsedXml parsed;
        parse(entry.code, nullptr, parsed);
        ASSERT_NE(parsed.root, nullptr) << entry.code;
        // Error-class entries get an "error" root and every other class gets "message"; the root
        // carries the code and the unformatted catalogue text.
        EXPECT_EQ(parsed.root->ValueStr(), entry.messageClass == MessageClass::error ? "error" : "message")
            << entry.code;
        EXPECT_EQ(attribute(parsed.root, "code"), std::to_string(entry.code));
        EXPECT_EQ(attribute(parsed.root, "text"), entry.text) << entry.code;
        const TiXmlElement* message = parsed.root->FirstChildElement("message");
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(attribute(message, "lang"), "en");
    }
    ParsedXml unknown;
    // A code with no catalogue entry still gives well-formed XML, marked with class "none".
    parse(4242, nullptr, unknown);
    EXPECT_EQ(unknown.root->ValueStr(), "message");
    EXPECT_EQ(attribute(unknown.root, "class"), "none");
}

TEST(MessageXmlTest, PropertyValuesComeBackAsTheyWereGiven) {
    const std::string awkward = "<a href=\"x\">&amp; 'q' \xC3\xA4\xE2\x82\xAC\xF0\x9F\x92\xBF</a>";
    auto* properties = new CPropertySet();
    CEngineString* text = CEngineString::fromText(awkward.c_str(), -1);
    properties->setProperty("%_MESSAGE%", reinterpret_cast<intptr_t>(static_cast<IInterface*>(text)),
                            IProperties::kInterface);
    text->Release();
    properties->setProperty("%_SENSEKEY%", 2, IProperties::kType1);
    // Angle brackets, quotes and an ampersand in a property name must be escaped on write and come
    // back unchanged on read.
    properties->setProperty("Name <with> \"quotes\" & more", -7, IProperties::kType2);
    ParsedXml parsed;
    parse(-91, properties, parsed);
    // The XML is already held as text in the document, so the properties can be released before
    // the checks.
    properties->Release();
    ASSERT_NE(parsed.root, nullptr);
    EXPECT_EQ(parsed.root->ValueStr(), "error");

    // Properties appear as elements in the order they were set.
    const TiXmlElement* property = parsed.root->FirstChildElement("property");
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(attribute(property, "name"), "%_MESSAGE%");
    EXPECT_EQ(attribute(property, "type"), "4");
    EXPECT_EQ(attribute(property, "value"), awkward);
    property = property->NextSiblingElement("property");
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(attribute(property, "value"), "2");
    property = property->NextSiblingElement("property");
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(attribute(property, "name"), "Name <with> \"quotes\" & more");
    EXPECT_EQ(attribute(property, "value"), "-7");

    const TiXmlElement* message = parsed.root->FirstChildElement("message");
    ASSERT_NE(message, nullptr);
    ASSERT_NE(message->GetText(), nullptr);
    // The message text is entry -91 formatted: SENSEKEY and MESSAGE are filled, while ASC and ASCQ
    // have no property and stay as placeholders.
    EXPECT_EQ(std::string(message->GetText()),
              "DiscInDrive: Error. (KEY: 2 ASC:%x_ASC% ASCQ:%x_ASCQ% - " + awkward + ")");
}

TEST(MessageXmlTest, TextTheXmlCannotCarryBecomesReplacementCharacters) {
    // Control characters and a byte that starts no UTF-8 sequence (taken as
    // its Windows-1252 character when the string is made) never break the XML.
    auto* properties = new CPropertySet();
    // The literal is split after each hex escape because a following b or d would otherwise be
    // read as part of the escape.
    CEngineString* text = CEngineString::fromText("a\x01" "b\tc\x7F" "d\x80", -1);
    properties->setProperty("FILENAME", reinterpret_cast<intptr_t>(static_cast<IInterface*>(text)),
                            IProperties::kInterface);
    text->Release();
    ParsedXml parsed;
    parse(-19, properties, parsed);
    properties->Release();
    ASSERT_NE(parsed.root, nullptr);
    const TiXmlElement* property = parsed.root->FirstChildElement("property");
    ASSERT_NE(property, nullptr);
    // The control byte becomes the replacement character, the tab and \x7F pass through, and \x80
    // comes back as the UTF-8 form of its Windows-1252 character.
    EXPECT_EQ(attribute(property, "value"), "a\xEF\xBF\xBD" "b\tc\x7F" "d\xE2\x82\xAC");
}

}  // namespace
}  // namespace vlmx::engine
