// The "error" element: its attributes, namespace, code and messages, as
// they come out of a report they were added to.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "vexcda/services/CErrorXMLElement.h"
#include "vexcda/services/CProblemReportDocument.h"

namespace {

// The error goes into a report, and the report's XML text is parsed again, so the checks see what
// a reader of the report gets. This includes the quotes and angle brackets in the message
// surviving escaping.
TEST(ErrorXMLElement, CarriesTypeTimeCodeAndMessagesIntoTheReport) {
    CErrorXMLElement error("CAudioConverterException", "audioconverter", "CAudioConverterException");
    error.SetErrorCode("DecoderNotFound");
    error.AddMessage("No decoder for \"a.xyz\" <found>");
    EXPECT_EQ(error.GetNamespaceUri(), std::string(CErrorXMLElement::NAMESPACE_BASE) + "CAudioConverterException");
    CProblemReportDocument report;
    report.AddEntry(error);
    TiXmlDocument parsed;
    parsed.Parse(report.GetXmlText().c_str());
    ASSERT_FALSE(parsed.Error());
    const TiXmlElement* copy = parsed.RootElement()->FirstChildElement("report-log")->FirstChildElement("error");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->Attribute("type"), "CAudioConverterException");
    // The error code attribute is prefixed with the second constructor argument, and the matching
    // xmlns attribute declares that prefix as the element's namespace URI.
    EXPECT_STREQ(copy->Attribute("audioconverter:errorcode"), "DecoderNotFound");
    EXPECT_STREQ(copy->Attribute("xmlns:audioconverter"), error.GetNamespaceUri().c_str());
    const std::string time = copy->Attribute("time");
    // 19 characters is the length of a "YYYY-MM-DD hh:mm:ss" text.
    EXPECT_EQ(time.size(), 19u);
    const TiXmlElement* message = copy->FirstChildElement("message");
    ASSERT_NE(message, nullptr);
    // Each message carries lang="en" and the message text as its content.
    EXPECT_STREQ(message->Attribute("lang"), "en");
    EXPECT_STREQ(message->GetText(), "No decoder for \"a.xyz\" <found>");
}

} // namespace
