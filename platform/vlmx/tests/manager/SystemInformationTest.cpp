/*
 * Checks that the manager hands out a new system-information object on each query, and that its
 * text parses as XML. The parsed XML must have a system-info root with the engine version and a
 * drive count. The test also pins which ids the object answers, and gives back every reference it
 * took.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

#include "manager/CManager.h"
#include "manager/CSystemInformation.h"
#include "vlmx/ISystemInformation.h"
#include "vlmx/IString.h"
#include "vlmx/entryPoints.h"

namespace vlmx::engine {
namespace {

TEST(SystemInformationTest, TheManagerGivesANewObjectWithVersionAndDrives) {
    IManager* manager = VLMX_GetMan();
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_TRUE(manager->QueryInterface(ISystemInformation::kId, &first));
    ASSERT_TRUE(manager->QueryInterface(ISystemInformation::kId, &second));
    ASSERT_NE(first, nullptr);
    // Two queries must give two distinct objects, so both are released at the end.
    EXPECT_NE(first, second);
    auto* information = static_cast<ISystemInformation*>(first);
    IString* text = information->getText();
    ASSERT_NE(text, nullptr);
    TiXmlDocument parsed;
    parsed.Parse(text->getText());
    ASSERT_FALSE(parsed.Error()) << text->getText();
    const TiXmlElement* root = parsed.RootElement();
    EXPECT_STREQ(root->Value(), "system-info");
    ASSERT_NE(root->FirstChildElement("engine"), nullptr);
    EXPECT_STREQ(root->FirstChildElement("engine")->Attribute("version"), CSystemInformation::kEngineVersion);
    ASSERT_NE(root->FirstChildElement("drives"), nullptr);
    // The test expects no drives, so the count attribute reads "0".
    EXPECT_STREQ(root->FirstChildElement("drives")->Attribute("count"), "0");
    // The object answers its own id and 0, nothing else.
    void* self = nullptr;
    EXPECT_TRUE(information->QueryInterface(0, &self));
    // The answer to the id-0 query holds a reference, which is given back at once.
    static_cast<IInterface*>(self)->Release();
    EXPECT_FALSE(information->QueryInterface(IString::kId, &self));
    text->Release();
    information->Release();
    // The second object was never used; it is released so nothing is left held.
    static_cast<ISystemInformation*>(second)->Release();
}

}  // namespace
}  // namespace vlmx::engine
