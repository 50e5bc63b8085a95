// The application's error base: texts by key with the default, details from
// XML, copies.

#include <gtest/gtest.h>

#include <tinyxml.h>

#include "vexcda/app/CExceptionBase.h"

namespace {

// A fresh error has no texts: GetText returns empty, yet HasText is true for an unset key and for
// "". Once the "" key holds a text, any unset key and a null key fall back to it. A key set
// explicitly wins over that fallback.
TEST(ExceptionBase, AnEmptyTextFallsBackToTheDefault) {
    CExceptionBase error;
    EXPECT_EQ(error.GetText("Skin.Missing"), u"");
    EXPECT_TRUE(error.HasText("Skin.Missing"));
    EXPECT_TRUE(error.HasText(""));
    error.SetText("", u"Something went wrong.");
    EXPECT_EQ(error.GetText("Skin.Missing"), u"Something went wrong.");
    EXPECT_EQ(error.GetText(nullptr), u"Something went wrong.");
    error.SetText("Skin.Missing", u"No skin found.");
    EXPECT_EQ(error.GetText("Skin.Missing"), u"No skin found.");
}

// SetDetailsFromXml stores the element as tinyxml prints it, with tab indentation and a trailing
// newline. Both the copy constructor and copy initialisation keep the message, the details and the
// default text.
TEST(ExceptionBase, DetailsAreThePrintedErrorAndCopiesKeepEverything) {
    TiXmlElement root("error");
    root.SetAttribute("type", "CSkinManagerException");
    root.LinkEndChild(new TiXmlElement("message"));
    CExceptionBase error;
    error.SetMessage("skins missing");
    error.SetDetailsFromXml(root);
    error.SetText("", u"Default");
    EXPECT_EQ(error.GetDetails(), "<error type=\"CSkinManagerException\">\n\t<message />\n</error>\n");

    const CExceptionBase copy(error);
    EXPECT_STREQ(copy.what(), "skins missing");
    EXPECT_EQ(copy.GetDetails(), error.GetDetails());
    CExceptionBase copied = copy;
    EXPECT_EQ(copied.GetText("x"), u"Default");
}

} // namespace
