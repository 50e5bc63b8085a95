/*
 * Tests the options store: values kept by id, which ids are set, enumeration of entries, copies
 * independent of the original, and listeners. Listeners hear only real changes and are attached
 * and detached. entriesOf walks EnumEntries into a map, so entry order does not affect the
 * comparisons.
 */
#include <gtest/gtest.h>

#include <map>

#include "options/COptions.h"
#include "options/optionsFakes.h"
#include "vlmx/IEnum.h"
#include "vlmx/entryPoints.h"

namespace vlmx::engine {
namespace {

using test::COptionsListenerFake;

IOptions* newOptions() {
    void* options = nullptr;
    EXPECT_TRUE(VLMX_Project_CreateOptions(IOptions::kId, &options));
    return static_cast<IOptions*>(options);
}

std::map<int32_t, int32_t> entriesOf(IOptions* options) {
    std::map<int32_t, int32_t> entries;
    IEnum* walk = options->EnumEntries();
    EXPECT_NE(walk, nullptr);
    while (walk && walk->hasMore()) {
        void* entry = nullptr;
        walk->next(IOptionsEntry::kId, &entry);
        // A null entry ends the walk even if hasMore still says true, which keeps the loop from
        // running forever.
        if (!entry)
            break;
        auto* optionsEntry = static_cast<IOptionsEntry*>(entry);
        entries[optionsEntry->GetOptionId()] = optionsEntry->GetValue();
        optionsEntry->Release();
    }
    if (walk)
        walk->Release();
    return entries;
}

TEST(OptionsTest, KeepsValuesAndKnowsWhichAreSet) {
    IOptions* options = newOptions();
    ASSERT_NE(options, nullptr);
    EXPECT_FALSE(options->IsOptionSet(9));
    // An unset option reads as 0, so only IsOptionSet tells a set 0 from an unset one.
    EXPECT_EQ(options->GetOption(9), 0);
    options->SetOption(9, 0);
    options->SetOption(14, 1385);
    options->SetOption(5, 3);
    EXPECT_TRUE(options->IsOptionSet(9));
    EXPECT_EQ(options->GetOption(14), 1385);
    // Option 9 counts as an entry even though its value is 0.
    EXPECT_EQ(entriesOf(options), (std::map<int32_t, int32_t>{{5, 3}, {9, 0}, {14, 1385}}));
    options->ClearOption(14);
    EXPECT_FALSE(options->IsOptionSet(14));
    EXPECT_EQ(options->Release(), 0);
}

TEST(OptionsTest, ACopyIsIndependentOfTheOriginal) {
    IOptions* original = newOptions();
    original->SetOption(1, 1);
    original->SetOption(17, 0);
    COptionsListenerFake listener;
    original->AddOptionsListener(&listener);
    IOptions* copy = original->Copy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(entriesOf(copy), entriesOf(original));

    copy->SetOption(1, 0);
    copy->SetOption(4, 1);
    original->SetOption(17, 1);
    EXPECT_EQ(original->GetOption(1), 1);
    EXPECT_FALSE(original->IsOptionSet(4));
    EXPECT_EQ(copy->GetOption(17), 0);
    // The copy has no listeners: only the original's change was heard.
    EXPECT_EQ(listener.changes, (std::vector<std::pair<int32_t, int32_t>>{{17, 1}}));
    EXPECT_EQ(copy->Release(), 0);
    original->RemoveOptionsListener(&listener);
    EXPECT_EQ(original->Release(), 0);
    // With both stores gone, only the fake's own reference is left.
    EXPECT_EQ(listener.count(), 1);
}

TEST(OptionsTest, ListenersHearEachChangeOnceAndAreAttachedAndDetached) {
    IOptions* options = newOptions();
    COptionsListenerFake first;
    COptionsListenerFake second;
    EXPECT_TRUE(options->AddOptionsListener(&first));
    EXPECT_FALSE(options->AddOptionsListener(&first));
    EXPECT_FALSE(options->AddOptionsListener(nullptr));
    EXPECT_TRUE(options->AddOptionsListener(&second));
    EXPECT_EQ(first.attached, 1);
    // A count of 2 means the options hold one reference to first on top of the fake's own.
    EXPECT_EQ(first.count(), 2);

    options->SetOption(5, 2);
    options->SetOption(5, 2);  // the same value again: nothing to tell
    options->SetOption(5, 3);
    EXPECT_EQ(first.changes, (std::vector<std::pair<int32_t, int32_t>>{{5, 2}, {5, 3}}));
    EXPECT_EQ(second.changes, first.changes);

    EXPECT_TRUE(options->RemoveOptionsListener(&first));
    EXPECT_FALSE(options->RemoveOptionsListener(&first));
    EXPECT_EQ(first.detached, 1);
    options->SetOption(5, 0);
    EXPECT_EQ(first.changes.size(), 2u);
    EXPECT_EQ(second.changes.size(), 3u);
    // Removal gave back the options' reference to first.
    EXPECT_EQ(first.count(), 1);
    // The options' last release lets the remaining listener go.
    EXPECT_EQ(options->Release(), 0);
    EXPECT_EQ(second.count(), 1);
}

}  // namespace
}  // namespace vlmx::engine
