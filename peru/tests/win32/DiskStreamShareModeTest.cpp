/*
 * Checks how CDiskIOStream's share modes decide whether a second stream can open a file that
 * another stream already holds, and what a refused open leaves behind. Each test makes its own
 * TempFolder and opens a holder stream. It then tries a second open that must either succeed and
 * be closed, or throw CError, and closes the holder before checking the file and folder contents.
 * A refusal must not truncate, replace or remove the held file, and a new file is held by its name
 * while its creator keeps it open.
 */
#include <gtest/gtest.h>

#include <string>

#include "peru/CError.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "peru/win32/CDiskIOStream.h"
#include "peru/win32/CPathes.h"
#include "peru/win32/win32Errors.h"
#include "tempFolderTestSupport.h"

using namespace peru;
using namespace peru::win32;
using peru::test::TempFolder;

namespace {

P<IURI> fileURI(const std::string& path) {
    return createObject<CPathes>(__FILE__, __LINE__)->pathToURI(stringFromUTF8(path.c_str()));
}

// Opens a stream on the file URI of path with the given share mode, open mode and access bits;
// with deleteOnClose set, closing this stream removes the file, as the held-file test checks.
P<CDiskIOStream> openStream(const std::string& path, int32_t share, int32_t openMode, int32_t access,
                            bool deleteOnClose = false) {
    return createObject<CDiskIOStream>(__FILE__, __LINE__, *fileURI(path), share, openMode, access,
                                       deleteOnClose);
}

// Short names for the access flags, which are bits and combine as R | W.
constexpr int32_t R = CDiskIOStream::AccessRead;
constexpr int32_t W = CDiskIOStream::AccessWrite;

// One row: the holder's share mode and access, the second stream's share mode and access, and
// whether that second open must succeed.
struct ShareCase {
    const char* name;
    int32_t holderShare;
    int32_t holderAccess;
    int32_t share;
    int32_t access;
    bool opens;
};

// Writers that share with nobody wait about 3 seconds before they give up,
// so only one such case is in the table.
TEST(DiskStreamShareModeTest, ShareModesDecideWhichSecondStreamOpens) {
    // Share modes work in both directions: a reader that shares only reading refuses a writer that
    // shares everything. Yet an exclusive reader is admitted beside a writer that shares both
    // reading and writing.
    const ShareCase cases[] = {
        {"reader beside exclusive", CDiskIOStream::ShareExclusive, R, CDiskIOStream::ShareReadWrite, R, false},
        {"sharing writer beside exclusive", CDiskIOStream::ShareExclusive, W, CDiskIOStream::ShareReadWrite, W, false},
        {"exclusive writer beside exclusive", CDiskIOStream::ShareExclusive, W, CDiskIOStream::ShareRead, W, false},
        {"reader beside reader", CDiskIOStream::ShareRead, R, CDiskIOStream::ShareRead, R, true},
        {"sharing writer beside reader", CDiskIOStream::ShareRead, R, CDiskIOStream::ShareReadWrite, W, false},
        {"writers sharing everything", CDiskIOStream::ShareReadWrite, W, CDiskIOStream::ShareReadWrite, W, true},
        {"exclusive reader beside a sharing writer", CDiskIOStream::ShareReadWrite, W, CDiskIOStream::ShareExclusive, R, true},
    };
    TempFolder folder;
    const std::string path = folder.file("shared.bin");
    // Creates the file once, so that every row can open it with OpenExisting.
    openStream(path, CDiskIOStream::ShareReadWrite, CDiskIOStream::CreateAlways, W)->close();
    for (const ShareCase& c : cases) {
        SCOPED_TRACE(c.name);
        P<CDiskIOStream> holder = openStream(path, c.holderShare, CDiskIOStream::OpenExisting, c.holderAccess);
        if (c.opens) {
            EXPECT_NO_THROW(openStream(path, c.share, CDiskIOStream::OpenExisting, c.access)->close());
        } else {
            EXPECT_THROW(openStream(path, c.share, CDiskIOStream::OpenExisting, c.access), CError);
        }
        // Once the holder is closed the same open must succeed, which shows the refusal came from
        // the holder and not from the second stream's own arguments.
        holder->close();
        EXPECT_NO_THROW(openStream(path, c.share, CDiskIOStream::OpenExisting, c.access)->close());
    }
}

TEST(DiskStreamShareModeTest, RefusedReplacementsLeaveTheHeldFileAlone) {
    TempFolder folder;
    const std::string path = folder.file("held.bin");
    // An exclusive, delete-on-close writer: the folder must be empty once it closes.
    P<CDiskIOStream> writer =
        openStream(path, CDiskIOStream::ShareExclusive, CDiskIOStream::CreateAlways, R | W, true);
    writer->write("held", 4);
    // CreateAlways would truncate the file, so its refusal must leave the four written bytes and
    // their content untouched.
    EXPECT_THROW(openStream(path, CDiskIOStream::ShareReadWrite, CDiskIOStream::CreateAlways, W, true), CError);
    EXPECT_EQ(4, writer->getSize());
    EXPECT_EQ("held", peru::test::readFile(path));
    writer->close();
    EXPECT_EQ(std::vector<std::string>{}, folder.names());
}

std::string utf8Of(const String& text) {
    // A null String becomes an empty std::string; any other text is converted to UTF-8.
    return text->isNull() ? std::string() : static_cast<const char*>(toUTF8String(text).getData());
}

// A file being created is held by its name: the second writer is refused at
// once (a writer that shares everything has no retries), and the first
// writer's data is what lands on disk.
TEST(DiskStreamShareModeTest, NewFileIsHeldByItsNameWhileItIsWritten) {
    TempFolder folder;
    const std::string path = folder.file("new.bin");
    P<CDiskIOStream> first = openStream(path, CDiskIOStream::ShareExclusive, CDiskIOStream::CreateAlways, W);
    first->write("first", 5);
    // Both open modes that may create the file must be refused while the first writer holds its
    // name.
    for (int32_t openMode : {CDiskIOStream::CreateAlways, CDiskIOStream::OpenAlways}) {
        SCOPED_TRACE(openMode);
        try {
            openStream(path, CDiskIOStream::ShareReadWrite, openMode, W);
            FAIL() << "a second writer was admitted";
        } catch (const CError& error) {
            // The message must equal the system text for that code and must not be empty, so that
            // two empty texts cannot pass as equal.
            EXPECT_EQ(utf8Of(error.getMessage()), utf8Of(getSystemErrorText(32)));
            EXPECT_FALSE(utf8Of(error.getMessage()).empty());
        }
    }
    first->close();
    EXPECT_EQ("first", peru::test::readFile(path));
    // Only the one file exists, so the refused opens created nothing beside it.
    EXPECT_EQ(std::vector<std::string>{"new.bin"}, folder.names());

    // Closed, the name is free again, also for a reader of the new file.
    P<CDiskIOStream> second = openStream(path, CDiskIOStream::ShareExclusive, CDiskIOStream::CreateAlways, W);
    second->write("second", 6);
    // While the exclusive writer is open even a plain reader is refused; after the writer closes,
    // the reader opens.
    EXPECT_THROW(openStream(path, CDiskIOStream::ShareRead, CDiskIOStream::OpenExisting, R), CError);
    second->close();
    EXPECT_NO_THROW(openStream(path, CDiskIOStream::ShareRead, CDiskIOStream::OpenExisting, R)->close());
    EXPECT_EQ("second", peru::test::readFile(path));
}

// Two readers of a new name may share it; a writer beside a sharing reader
// may not.
TEST(DiskStreamShareModeTest, NameLocksFollowTheShareModes) {
    TempFolder folder;
    const std::string path = folder.file("shared-new.bin");
    // This stream shares reading only, so the writer sharing everything is refused. Once it
    // closes, two writers that both share everything may hold the new name together.
    P<CDiskIOStream> first = openStream(path, CDiskIOStream::ShareRead, CDiskIOStream::CreateAlways, R | W, false);
    EXPECT_THROW(openStream(path, CDiskIOStream::ShareReadWrite, CDiskIOStream::CreateAlways, W), CError);
    first->close();
    P<CDiskIOStream> sharing =
        openStream(path, CDiskIOStream::ShareReadWrite, CDiskIOStream::CreateAlways, W, false);
    EXPECT_NO_THROW(openStream(path, CDiskIOStream::ShareReadWrite, CDiskIOStream::CreateAlways, W)->close());
    sharing->close();
}

} // namespace
