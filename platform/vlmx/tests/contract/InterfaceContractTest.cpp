// Every engine object follows the reference and query rules of the contract:
// a create hands one reference to the caller; a query for 0 or a served id
// adds one and answers the object; any other id answers false and null.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/CEngineString.h"
#include "core/CMemoryAllocator.h"
#include "core/CMemoryBlock.h"
#include "core/CPropertySet.h"
#include "manager/CJobContext.h"
#include "manager/CManager.h"
#include "vlmx/IManager.h"
#include "vlmx/IMemoryAllocator.h"
#include "vlmx/IMemoryBlock.h"
#include "vlmx/IMessageSink.h"
#include "vlmx/IProperties.h"
#include "vlmx/IReadStreamCreator.h"
#include "vlmx/IString.h"

namespace vlmx::engine {
namespace {

// The name labels the case, create returns a fresh object holding one reference, and id is the
// interface id the object serves besides 0.
struct ContractCase {
    const char* name;
    std::function<IInterface*()> create;
    int32_t id;
};

// This lets gtest print the case by its name instead of dumping the struct's bytes, which include
// a std::function.
void PrintTo(const ContractCase& contractCase, std::ostream* os) {
    *os << contractCase.name;
}

// These ids include negative and very large values; the one a case itself serves is skipped in the
// loop below.
const int32_t kForeignIds[] = {2, 10, 11, 12, 15, 19, 26, 27, 28, 41, 47, 163, 20000, -1, -4, 30000, 30001};

class InterfaceContractTest : public testing::TestWithParam<ContractCase> {};

TEST_P(InterfaceContractTest, CreateHandsOneReferenceToTheCaller) {
    IInterface* object = GetParam().create();
    ASSERT_NE(object, nullptr);
    // AddRef and Release return the new count, so the sequence 2, 1, 0 proves the create handed
    // out exactly one reference.
    EXPECT_EQ(object->AddRef(), 2);
    EXPECT_EQ(object->Release(), 1);
    EXPECT_EQ(object->Release(), 0);
}

TEST_P(InterfaceContractTest, QueriesForZeroAndOwnIdAnswerTheObjectWithAReference) {
    IInterface* object = GetParam().create();
    ASSERT_NE(object, nullptr);
    // Each successful query adds a reference, so after both queries the count is 3 and takes three
    // releases to reach 0.
    for (int32_t id : {0, GetParam().id}) {
        void* answer = nullptr;
        ASSERT_TRUE(object->QueryInterface(id, &answer)) << "id " << id;
        // The factories cast to the served interface, so the answer must be that same face
        // pointer.
        EXPECT_EQ(answer, static_cast<void*>(object)) << "id " << id;
    }
    EXPECT_EQ(object->Release(), 2);
    EXPECT_EQ(object->Release(), 1);
    EXPECT_EQ(object->Release(), 0);
}

TEST_P(InterfaceContractTest, QueryForAnIdNotServedAnswersFalseAndNull) {
    IInterface* object = GetParam().create();
    ASSERT_NE(object, nullptr);
    for (int32_t id : kForeignIds) {
        if (id == GetParam().id)
            continue;
        // The out pointer starts non-null (its own address) so the check can tell a written null
        // from an untouched value.
        void* answer = &answer;
        EXPECT_FALSE(object->QueryInterface(id, &answer)) << "id " << id;
        EXPECT_EQ(answer, nullptr) << "id " << id;
    }
    EXPECT_EQ(object->Release(), 0);
}

TEST_P(InterfaceContractTest, QueryWithoutAnOutPointerFailsAndKeepsTheCount) {
    IInterface* object = GetParam().create();
    ASSERT_NE(object, nullptr);
    // With no out pointer, the query must fail and add no reference, so a single release reaches
    // 0.
    EXPECT_FALSE(object->QueryInterface(GetParam().id, nullptr));
    EXPECT_EQ(object->Release(), 0);
}

const ContractCase kCases[] = {
    {"String", [] { return static_cast<IString*>(CEngineString::fromText("abc", -1)); }, IString::kId},
    {"Properties", [] { return static_cast<IProperties*>(new CPropertySet()); }, IProperties::kId},
    {"JobContext", [] { return static_cast<IMessageSink*>(new CJobContext()); }, IMessageSink::kId},
    {"MemoryAllocator", [] { return static_cast<IMemoryAllocator*>(new CMemoryAllocator()); }, IMemoryAllocator::kId},
    {"MemoryBlock", [] { return static_cast<IMemoryBlock*>(CMemoryBlock::create(16)); }, IMemoryBlock::kId},
};

// The generator uses each case's name as the test name.
INSTANTIATE_TEST_SUITE_P(EngineObjects, InterfaceContractTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ContractCase>& info) { return info.param.name; });

// The manager answers 19 and 47 with its job context and its read-stream
// creator, different objects; the context answers 0 with itself, not with
// the manager.
TEST(ManagerContractTest, AnswersItsOwnIdAndTheJobContext) {
    auto* manager = new CManager();
    void* answer = nullptr;
    ASSERT_TRUE(manager->QueryInterface(IManager::kId, &answer));
    EXPECT_EQ(answer, static_cast<void*>(static_cast<IManager*>(manager)));
    // The query added one reference, so releasing it leaves the count the manager was created
    // with.
    EXPECT_EQ(manager->Release(), 1);

    ASSERT_TRUE(manager->QueryInterface(IMessageSink::kId, &answer));
    auto* context = static_cast<IMessageSink*>(answer);
    EXPECT_EQ(context, static_cast<IMessageSink*>(manager->getJobContext()));
    void* root = nullptr;
    ASSERT_TRUE(context->QueryInterface(0, &root));
    EXPECT_EQ(root, static_cast<void*>(context));
    // The queries at 347 and 351 each added one reference; the last remaining reference stays with
    // the manager.
    EXPECT_EQ(context->Release(), 2);
    EXPECT_EQ(context->Release(), 1);

    ASSERT_TRUE(manager->QueryInterface(IReadStreamCreator::kId, &answer));
    auto* creator = static_cast<IReadStreamCreator*>(answer);
    void* same = nullptr;
    ASSERT_TRUE(creator->QueryInterface(IReadStreamCreator::kId, &same));
    EXPECT_EQ(same, answer);
    // These two releases balance the query on the manager and the query on the creator itself.
    creator->Release();
    creator->Release();

    for (int32_t id : {2, 10, 12, 48, 53}) {
        void* other = &other;
        EXPECT_FALSE(manager->QueryInterface(id, &other)) << "id " << id;
        EXPECT_EQ(other, nullptr);
    }
    // Reaching 0 here shows that every reference given out during the test was given back.
    EXPECT_EQ(manager->Release(), 0);
}

}  // namespace
}  // namespace vlmx::engine
