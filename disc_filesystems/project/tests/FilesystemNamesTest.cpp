/*
 * Checks filesystemNamesOfFlags against a table of flags and the names, in order, that each must
 * give.
 */
#include <gtest/gtest.h>

#include "disc_filesystems/project/filesystemNames.h"

namespace vlmx {
namespace {

TEST(FilesystemNamesTest, FlagsGiveTheirNamesInOrder) {
    struct Row {
        uint32_t flags;
        std::vector<std::string> names;
    };
    // 0x10 alone gives no name. 0xFFFFFFFF sets every bit, so Level 1 hides Level 2 and Romeo, and
    // the six UDF bits collapse to "UDF".
    const Row rows[] = {
        {0x3000000, {"DiscTypeAppropriate.Primary", "DiscTypeAppropriate.Secondary"}},
        {9, {"Joliet", "ISO9660-Level 1"}},
        {3, {"ISO9660-Level 1"}},
        {6, {"ISO9660-Level 2"}},
        {4, {"Romeo"}},
        {0x10, {}},
        {0, {}},
        // One revision bit keeps the revision the user chose.
        {0x80, {"UDF 1.02"}},
        {0x200, {"UDF 2.00"}},
        {0x1000, {"UDF 2.60"}},
        {0x20A, {"Joliet", "ISO9660-Level 2", "UDF 2.00"}},
        // Several leave the revision to the creator.
        {0x180, {"UDF"}},
        {0x1F80 | 0x1000000, {"UDF", "DiscTypeAppropriate.Primary"}},
        {0xFFFFFFFF,
         {"Joliet", "ISO9660-Level 1", "UDF", "DiscTypeAppropriate.Primary", "DiscTypeAppropriate.Secondary"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(filesystemNamesOfFlags(row.flags), row.names) << std::hex << row.flags;
}

}  // namespace
}  // namespace vlmx
