// The engine objects of disc information and mode pages: queries, Allocate
// and a Clone that copies what was allocated, whatever the headers say.

#include <gtest/gtest.h>

#include <cstring>

#include "drive_commands/driver_layer/CCDInfo_Impl.h"
#include "drive_commands/driver_layer/CModePage_Impl.h"

namespace drive_commands {
namespace {

TEST(CDInfoObjectsTest, QueriesAnswerTheirOwnIdsOnly) {
    auto* info = new CCDInfo_Impl(CDInfoRecord{});
    void* out = &out;
    EXPECT_FALSE(info->QueryInterface(23, &out));
    EXPECT_EQ(out, nullptr);
    EXPECT_TRUE(info->QueryInterface(20, &out));
    EXPECT_EQ(out, static_cast<vlmx::ICDInfo*>(info));
    EXPECT_EQ(info->Release(), 1);
    EXPECT_EQ(info->Release(), 0);
    auto* page = new CModePage_Impl(10, 0x2A, -1);
    EXPECT_FALSE(page->QueryInterface(20, &out));
    EXPECT_TRUE(page->QueryInterface(0, &out));
    page->Release();
    page->Release();
}

TEST(CDInfoObjectsTest, AllocateKeepsTheFirstBuffer) {
    auto* info = new CCDInfo_Impl(CDInfoRecord{});
    ASSERT_TRUE(info->Allocate(4, 3));
    EXPECT_EQ(info->getTrackCount(), 3);
    uint8_t* first = info->getTrackRecords();
    EXPECT_FALSE(info->Allocate(4, 5));
    EXPECT_EQ(info->getTrackRecords(), first);
    EXPECT_EQ(info->getTrackCount(), 3);
    EXPECT_FALSE(info->Allocate(7, 1));
    info->Release();
}

// The drive wrote a data length of 65535 into a TOC of one descriptor: the
// clone copies the 12 bytes allocated.
TEST(CDInfoObjectsTest, CloneCopiesTheAllocatedTocNotItsDataLength) {
    CDInfoRecord record;
    record.tocCount = 1;
    record.toc = AllocateBytes(12);
    record.tocBytes = 12;
    std::memset(record.toc.get(), 0xFF, 12);
    record.fullTocCount = 0;
    record.fullToc = AllocateBytes(4);
    record.fullTocBytes = 4;
    record.fullToc[0] = record.fullToc[1] = 0xFF;
    auto* info = new CCDInfo_Impl(std::move(record));
    vlmx::ICDInfo* clone = info->Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone->getToc(), info->getToc());
    info->Release();
    EXPECT_EQ(clone->getToc()[11], 0xFF);
    EXPECT_EQ(clone->getFullToc()[0], 0xFF);
    EXPECT_EQ(clone->getSessionInformation(), nullptr);
    clone->Release();
}

}  // namespace
}  // namespace drive_commands
