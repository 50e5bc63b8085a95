/*
 * Checks that buildPipeSecurityText turns a list of PipeAccessEntry values into one descriptor
 * text: a "D:" prefix followed by one parenthesised entry per item, in list order. Also checks
 * that getPipeServerAccessEntries yields the two entries the server uses.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "peru/win32/pipeSecurity.h"

namespace peru::win32 {
namespace {

TEST(PipeSecurityTest, ServerEntriesGiveAllAccessToUsersAndAdministrators) {
    EXPECT_EQ("D:(A;OICI;GA;;;AU)(A;OICI;GA;;;BA)", buildPipeSecurityText(getPipeServerAccessEntries()));
}

TEST(PipeSecurityTest, EntriesAreWrittenRightsAndTrusteeByTable) {
    struct Case {
        PipeAccessEntry entry;
        std::string text;
    };
    // Reading the cases: a true flag writes A and a false flag writes D. pipeRightAll outweighs
    // read and is written as GA alone. Zero rights leave the rights field empty, and
    // PipeTrustee::other leaves the trustee field empty.
    const std::vector<Case> cases = {
        {{PipeTrustee::anonymous, false, pipeRightRead | pipeRightWrite}, "D:(D;OICI;GRGW;;;AN)"},
        {{PipeTrustee::builtinGuests, true, pipeRightExecute | pipeRightRead}, "D:(A;OICI;GRGX;;;BG)"},
        {{PipeTrustee::other, true, pipeRightAll | pipeRightRead}, "D:(A;OICI;GA;;;)"},
        {{PipeTrustee::authenticatedUsers, true, 0}, "D:(A;OICI;;;;AU)"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, buildPipeSecurityText({c.entry}));
    EXPECT_EQ("D:", buildPipeSecurityText({}));
}

} // namespace
} // namespace peru::win32
