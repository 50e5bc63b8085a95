/*
 * Tests the two process-wide registrations. Engine strings are made only while a manager is set,
 * and the application pointer reads back whatever was last set. Both tests expect their
 * registration to start out null.
 */
#include <gtest/gtest.h>

#include <string>

#include "vexcda/services/CreateEngineString.h"
#include "vexcda/services/GetVexCDAApp.h"
#include "vlmx/IManager.h"
#include "vlmx/IString.h"
#include "vlmx/entryPoints.h"

namespace {

TEST(EngineString, IsMadeThroughTheRegisteredManager) {
    EXPECT_EQ(CreateEngineString(u"no manager yet"), nullptr);
    void* out = nullptr;
    ASSERT_TRUE(VLMX_CreateManager(vlmx::IManager::kId, &out));
    auto* manager = static_cast<vlmx::IManager*>(out);
    SetEngineStringManager(manager);
    vlmx::IString* text = CreateEngineString(u"/home/\u00e4/disc.iso");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text->getWideText()), u"/home/\u00e4/disc.iso");
    // Sixteen UTF-16 units: "/home/" is 6, the "ä" is 1 and "/disc.iso" is 9.
    EXPECT_EQ(text->getLength(), 16);
    text->Release();
    SetEngineStringManager(nullptr);
    EXPECT_EQ(CreateEngineString(u"gone"), nullptr);
    manager->shutDown();
    manager->Release();
}

TEST(VexCDAApp, TheRegisteredApplicationObjectIsAnswered) {
    EXPECT_EQ(GetVexCDAApp(), nullptr);
    // The pointer is only stored and read back, never dereferenced.
    auto* app = reinterpret_cast<CVexCDAApp*>(0x1000);
    SetVexCDAApp(app);
    EXPECT_EQ(GetVexCDAApp(), app);
    SetVexCDAApp(nullptr);
    EXPECT_EQ(GetVexCDAApp(), nullptr);
}

} // namespace
