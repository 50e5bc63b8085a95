/*
 * Exercises option filters in three parts: a builder that turns range rules into a filter, a chain
 * that combines filters, and a writer's filter provider. The provider reports changes to listeners
 * directly and through a relaying provider-and-listener. buildFilter and newChain create objects
 * through the project entry points. Each test releases what it holds, and checks that counts reach
 * zero where it holds the last reference. The provider test follows a SetFilter call from the
 * writer through the relay to the controls registered on the notifier, then checks that removal
 * and teardown detach them.
 */
#include <gtest/gtest.h>

#include "core/resultCodes.h"
#include "imaging/CSessionedDiscImageWriter.h"
#include "options/CFilterProviderAndListener.h"
#include "options/optionsFakes.h"
#include "vlmx/IOptionsFilterBuilder.h"
#include "vlmx/IOptionsFilterChain.h"
#include "vlmx/IOptionsFilterProviderAndListener.h"
#include "vlmx/ISessionedDiscImageWriter.h"
#include "vlmx/entryPoints.h"

namespace vlmx::engine {
namespace {

using test::CProviderListenerFake;

// One rule: values from low to high, both inclusive, are allowed for optionId, and defaultValue is
// what GetDefaultValue reports for it.
struct Rule {
    int32_t optionId;
    int32_t low;
    int32_t high;
    int32_t defaultValue;
};

// Wraps the BeginRules, AddRule, EndRules order the builder needs. EXPECT rather than ASSERT lets
// the helper return a value, so after a failure it still returns whatever GetBuiltFilter gives.
// The builder is released once the filter is taken, and the caller owns the filter.
IOptionsFilter* buildFilter(std::initializer_list<Rule> rules) {
    void* answer = nullptr;
    EXPECT_TRUE(VLMX_Project_CreateBuildOptionsFilter(IOptionsFilterBuilder::kId, &answer));
    auto* builder = static_cast<IOptionsFilterBuilder*>(answer);
    EXPECT_TRUE(builder->BeginRules());
    for (const Rule& rule : rules)
        EXPECT_TRUE(builder->AddRule(rule.optionId, rule.low, rule.high, rule.defaultValue));
    EXPECT_TRUE(builder->EndRules());
    IOptionsFilter* filter = builder->GetBuiltFilter();
    builder->Release();
    return filter;
}

IOptionsFilterChain* newChain() {
    void* answer = nullptr;
    EXPECT_TRUE(VLMX_Project_CreateOptionsFilterChain(IOptionsFilterChain::kId, &answer));
    return static_cast<IOptionsFilterChain*>(answer);
}

TEST(OptionsFilterTest, BuiltFilterAllowsExactlyItsRangeAndGivesTheDefault) {
    // Option 5 allows 2 to 3 with default 2; option 2 allows only 1.
    IOptionsFilter* filter = buildFilter({{5, 2, 3, 2}, {2, 1, 1, 1}});
    ASSERT_NE(filter, nullptr);
    struct Case {
        int32_t optionId;
        int32_t value;
        bool allowed;
    };
    // Option 4 has no rule, so every value passes, even -50.
    for (const Case& c : {Case{5, 1, false}, Case{5, 2, true}, Case{5, 3, true}, Case{5, 4, false},
                          Case{2, 0, false}, Case{2, 1, true}, Case{2, 2, false}, Case{4, -50, true},
                          Case{4, 1, true}}) {
        EXPECT_EQ(filter->IsValueAllowed(c.optionId, c.value), c.allowed) << c.optionId << "=" << c.value;
    }
    int32_t value = -1;
    EXPECT_TRUE(filter->GetDefaultValue(5, &value));
    EXPECT_EQ(value, 2);
    // With no rule for option 4 the call fails and leaves value at the 2 written before.
    EXPECT_FALSE(filter->GetDefaultValue(4, &value));
    EXPECT_EQ(value, 2);

    int32_t corrected = -1;
    // 3 already lies in 2..3, so no correction is reported; 0 lies outside and is corrected to the
    // default 2.
    EXPECT_FALSE(filter->CorrectValue(5, 3, &corrected));
    EXPECT_TRUE(filter->CorrectValue(5, 0, &corrected));
    EXPECT_EQ(corrected, 2);
    EXPECT_EQ(filter->Release(), 0);
}

TEST(OptionsFilterTest, BuilderRefusesRulesOutsideBeginAndEnd) {
    void* answer = nullptr;
    ASSERT_TRUE(VLMX_Project_CreateBuildOptionsFilter(IOptionsFilterBuilder::kId, &answer));
    auto* builder = static_cast<IOptionsFilterBuilder*>(answer);
    // Before BeginRules there is no filter, AddRule fails with an invalid-argument error, and
    // EndRules fails as well.
    EXPECT_EQ(builder->GetBuiltFilter(), nullptr);
    EXPECT_FALSE(builder->AddRule(9, 0, 0, 0));
    EXPECT_EQ(VLMX_GetLastError(), kResultInvalidArgument);
    EXPECT_FALSE(builder->EndRules());
    EXPECT_TRUE(builder->BeginRules());
    // A rule whose low exceeds its high is refused, so the built filter has no rules and allows
    // any value.
    EXPECT_FALSE(builder->AddRule(9, 1, 0, 0));
    EXPECT_TRUE(builder->EndRules());
    IOptionsFilter* empty = builder->GetBuiltFilter();
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->IsValueAllowed(9, 12345));
    empty->Release();
    EXPECT_EQ(builder->Release(), 0);
}

TEST(OptionsFilterTest, ChainAllowsAValueOnlyWhenEveryFilterDoes) {
    IOptionsFilter* verify = buildFilter({{4, 0, 1, 1}});
    IOptionsFilter* finalize = buildFilter({{5, 2, 3, 2}});
    IOptionsFilter* narrowFinalize = buildFilter({{5, 3, 9, 3}, {9, 0, 0, 0}});
    IOptionsFilterChain* chain = newChain();
    EXPECT_TRUE(chain->IsValueAllowed(5, 0));  // an empty chain allows everything
    EXPECT_TRUE(chain->AppendFilter(finalize));
    EXPECT_TRUE(chain->AppendFilter(verify));
    EXPECT_TRUE(chain->AppendFilter(narrowFinalize));
    // Null and the chain itself are refused as members.
    EXPECT_FALSE(chain->AppendFilter(nullptr));
    EXPECT_FALSE(chain->AppendFilter(chain));

    EXPECT_FALSE(chain->IsValueAllowed(5, 2));  // the third filter refuses it
    EXPECT_TRUE(chain->IsValueAllowed(5, 3));
    EXPECT_FALSE(chain->IsValueAllowed(5, 4));  // the first filter refuses it
    EXPECT_TRUE(chain->IsValueAllowed(4, 0));
    // narrowFinalize allows only 0 for option 9, so 1 fails in the whole chain.
    EXPECT_FALSE(chain->IsValueAllowed(9, 1));
    int32_t value = -1;
    EXPECT_TRUE(chain->GetDefaultValue(5, &value));
    EXPECT_EQ(value, 2);  // from the first filter that has one
    // Only narrowFinalize has a rule for option 9, so its default 0 is reported.
    EXPECT_TRUE(chain->GetDefaultValue(9, &value));
    EXPECT_EQ(value, 0);
    int32_t corrected = -1;
    // For option 5 the chain allows only 3, the overlap of 2..3 and 3..9. So whatever 7 is
    // corrected to must be 3 to pass the check below.
    EXPECT_TRUE(chain->CorrectValue(5, 7, &corrected));
    EXPECT_TRUE(chain->IsValueAllowed(5, corrected)) << corrected;

    // The test's own references go back here, after which the chain's Release returns 0.
    for (IOptionsFilter* filter : {verify, finalize, narrowFinalize})
        filter->Release();
    EXPECT_EQ(chain->Release(), 0);
}

TEST(OptionsFilterTest, AChangedWriterFilterReachesEveryRegisteredListenerOnce) {
    void* answer = nullptr;
    ASSERT_TRUE(VLMX_Project_CreateSessionedDiscImageWriter(ISessionedDiscImageWriter::kId, &answer));
    // The double cast reaches the concrete writer, whose filterProvider() is used to set filters
    // below.
    auto* writer = static_cast<CSessionedDiscImageWriter*>(static_cast<ISessionedDiscImageWriter*>(answer));
    IOptionsFilterProvider* writerProvider = writer->GetOptionsFilterProvider();
    ASSERT_NE(writerProvider, nullptr);
    EXPECT_EQ(writerProvider->GetFilter(), nullptr);  // no destination medium yet

    // The program's provider passes the writer's changes on through a
    // notifier, to which its controls register.
    ASSERT_TRUE(VLMX_Project_CreateOptionsFilterProviderAndListener(IOptionsFilterProviderAndListener::kId, &answer));
    auto* notifier = static_cast<IOptionsFilterProviderAndListener*>(answer);
    void* listenerFace = nullptr;
    // The notifier's listener face is registered on the writer's provider, so writer changes reach
    // it and it passes them on to its own listeners.
    ASSERT_TRUE(notifier->QueryInterface(IOptionsFilterProviderListener::kId, &listenerFace));
    auto* relay = static_cast<IOptionsFilterProviderListener*>(listenerFace);
    EXPECT_TRUE(writerProvider->AddListener(relay));
    CProviderListenerFake direct;
    CProviderListenerFake controls[2];
    EXPECT_TRUE(writerProvider->AddListener(&direct));
    // Adding the same listener again fails, so each change is heard once.
    EXPECT_FALSE(writerProvider->AddListener(&direct));
    for (CProviderListenerFake& control : controls)
        EXPECT_TRUE(notifier->AddListener(&control));

    IOptionsFilter* filter = buildFilter({{14, 0, 0, 0}});
    writer->filterProvider()->SetFilter(filter);
    EXPECT_EQ(direct.changes, 1);
    EXPECT_EQ(direct.lastProvider, writerProvider);
    for (CProviderListenerFake& control : controls) {
        EXPECT_EQ(control.changes, 1);
        // The controls see the notifier as the provider, not the writer's provider.
        EXPECT_EQ(control.lastProvider, static_cast<IOptionsFilterProvider*>(notifier));
    }
    // GetFilter gives a reference, released right after the comparison.
    IOptionsFilter* current = writerProvider->GetFilter();
    EXPECT_EQ(current, filter);
    current->Release();

    // A removed listener hears nothing more.
    EXPECT_TRUE(notifier->RemoveListener(&controls[1]));
    EXPECT_EQ(controls[1].detached, 1);
    // Setting the filter to null is still a change, heard by controls[0] only.
    writer->filterProvider()->SetFilter(nullptr);
    EXPECT_EQ(controls[0].changes, 2);
    EXPECT_EQ(controls[1].changes, 1);

    // The writer's end detaches its provider's listeners.
    writerProvider->Release();
    relay->Release();
    writer->Release();
    // Releasing the writer detached direct. Its count back at 1 shows no reference to it was kept.
    EXPECT_EQ(direct.detached, 1);
    EXPECT_EQ(direct.count(), 1);
    notifier->RemoveListener(&controls[0]);
    EXPECT_EQ(notifier->Release(), 0);
    EXPECT_EQ(controls[0].count(), 1);
    // The filter's last reference is the test's, so nothing else still holds it.
    EXPECT_EQ(filter->Release(), 0);
}

}  // namespace
}  // namespace vlmx::engine
