/*
 * Checks the builder's manager accessors. getBuilderManager returns the same pointer as
 * VLMX_GetMan with one added reference, and getBuilderJobContext returns the manager's
 * IMessageSink interface. Both answer null once the manager is set to null. Setting the held
 * manager again swaps its reference without changing the count. TearDown restores the engine's
 * manager after each test.
 */
#include <gtest/gtest.h>

#include "disc_filesystems/engine/builderManager.h"
#include "vlmx/IManager.h"
#include "vlmx/IMessageSink.h"
#include "vlmx/entryPoints.h"

namespace {

// Puts the engine's manager back for the tests that follow.
class BuilderManagerTest : public ::testing::Test {
protected:
    void TearDown() override { vlmx::setBuilderManager(VLMX_GetMan()); }
};

TEST_F(BuilderManagerTest, TheEngineGivesTheBuilderItsOwnManager) {
    vlmx::IManager* engine = VLMX_GetMan();
    ASSERT_NE(engine, nullptr);
    // AddRef returns the new count, so minus one is the count before; the Release that follows
    // undoes it.
    const int32_t before = engine->AddRef() - 1;
    engine->Release();
    vlmx::IManager* builders = vlmx::getBuilderManager();
    EXPECT_EQ(builders, engine) << "one manager pointer in the process";
    ASSERT_NE(builders, nullptr);
    // The count dropping back to before shows the accessor added exactly one reference.
    EXPECT_EQ(builders->Release(), before) << "the accessor added one reference";
}

TEST_F(BuilderManagerTest, TheJobContextIsTheManagersInterface19) {
    VLMX_GetMan();
    vlmx::IMessageSink* context = vlmx::getBuilderJobContext();
    ASSERT_NE(context, nullptr);
    void* queried = nullptr;
    // Querying the manager directly must give the same pointer; both references are then released.
    ASSERT_TRUE(VLMX_GetMan()->QueryInterface(vlmx::IMessageSink::kId, &queried));
    EXPECT_EQ(queried, context);
    static_cast<vlmx::IMessageSink*>(queried)->Release();
    context->Release();
}

TEST_F(BuilderManagerTest, WithoutAManagerBothAccessorsAnswerNull) {
    VLMX_GetMan();
    vlmx::setBuilderManager(nullptr);
    EXPECT_EQ(vlmx::getBuilderManager(), nullptr);
    EXPECT_EQ(vlmx::getBuilderJobContext(), nullptr);
}

TEST_F(BuilderManagerTest, SettingTheSameManagerAgainKeepsItAlive) {
    vlmx::IManager* engine = VLMX_GetMan();
    const int32_t before = engine->AddRef() - 1;
    engine->Release();
    // Setting the held manager again must leave its count unchanged, so the held reference is
    // neither lost nor doubled.
    vlmx::setBuilderManager(engine);
    const int32_t after = engine->AddRef() - 1;
    engine->Release();
    EXPECT_EQ(after, before) << "the held reference is swapped, not doubled or lost";
}

}  // namespace
