/*
 * Exercises the disk-backed folder cursor and file object against a real temporary folder: name
 * patterns, entry order, entry URIs, kinds, sizes, attributes, sub-cursors, and times counted in
 * microseconds from 1900. Before each test the fixture fills a fresh TempFolder with plain,
 * hidden, upper-case, backslashed, non-ASCII, extensionless and 255-character names, plus one
 * sub-folder holding a five-byte file, so the expectations can list the whole folder. Cursors are
 * built from file URIs made by CPathes and walked with next() until it returns false. Their
 * findings are then cross-checked against CFileSystemFileObject and stat.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "peru/CError.h"
#include "peru/CFileNotFoundError.h"
#include "peru/CURI.h"
#include "peru/CURIFormatError.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "peru/win32/CFileSystemFileObject.h"
#include "peru/win32/CFileSystemFolderCursor.h"
#include "peru/win32/CFileTimes.h"
#include "peru/win32/CPathes.h"
#include "peru/win32/diskEntries.h"
#include "peru/win32/localPaths.h"
#include "peru/win32/pathText.h"
#include "tempFolderTestSupport.h"

using namespace peru;
using namespace peru::win32;
using peru::test::TempFolder;

namespace {

// 251 letters plus ".txt" make a 255-byte name, the usual single-name limit of Linux file systems,
// so any cutting of names shows up as a mismatch.
const std::string LONG_NAME = std::string(251, 'n') + ".txt";

// Turns a local UTF-8 path into the library's file URI through a fresh CPathes object.
P<IURI> fileURI(const std::string& path) {
    return createObject<CPathes>(__FILE__, __LINE__)->pathToURI(stringFromUTF8(path.c_str()));
}

std::string utf8(const String& text) {
    return toUtf8(text);
}

// Writes content in binary mode, creating or truncating the file; the one-byte default is why most
// expected sizes below are 1.
void touch(const std::string& path, const std::string& content = "x") {
    std::ofstream(path, std::ios::binary) << content;
}

// Drains the cursor and collects each name next() yields, in the order it yields them, so the
// caller afterwards holds an exhausted cursor.
std::vector<std::string> namesOf(const P<IFileObjectCursor>& cursor) {
    std::vector<std::string> names;
    while (cursor->next()) names.push_back(utf8(cursor->getName()));
    return names;
}

class DiskFolderCursorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // "back\\slash.txt" holds a real backslash in its name, which is legal here and lets the
        // "*\\*" pattern below match it as a plain character.
        for (const char* name : {"song.mp3", "LOUD.MP3", "notes.txt", ".hidden", "back\\slash.txt",
                                 "\xc3\xbcml\xc3\xa4ut.mp3", "noext"}) {
            touch(folder.file(name));
        }
        touch(folder.file(LONG_NAME));
        // The folder and its five-byte file give one entry of each kind, and a known size for the
        // sub-cursor test.
        std::filesystem::create_directory(folder.file("sub"));
        touch(folder.file("sub/inner.bin"), "12345");
    }
    TempFolder folder;
};

struct PatternCase {
    const char* pattern;
    std::vector<std::string> names;
};

TEST_F(DiskFolderCursorTest, PatternsChooseEntriesInNameOrder) {
    // The full listing in byte order: '.' sorts before upper case, and upper case before lower
    // case. LONG_NAME's second 'n' puts it before "noext", and the non-ASCII name's leading byte
    // is above every ASCII byte, so it comes last.
    const std::vector<std::string> all = {".hidden", "LOUD.MP3", "back\\slash.txt", LONG_NAME, "noext",
                                          "notes.txt", "song.mp3", "sub", "\xc3\xbcml\xc3\xa4ut.mp3"};
    // Case is ignored ("*.mp3" and "*.MP3" pick the same three names), and "*.*" also takes names
    // with no dot. An empty pattern acts as "*", "?" stands for one character, the non-ASCII
    // prefix picks only the non-ASCII name, and a pattern that matches nothing gives an empty list
    // rather than an error.
    const PatternCase cases[] = {
        {"", all},
        {"*", all},
        {"*.*", all},
        {"*.mp3", {"LOUD.MP3", "song.mp3", "\xc3\xbcml\xc3\xa4ut.mp3"}},
        {"*.MP3", {"LOUD.MP3", "song.mp3", "\xc3\xbcml\xc3\xa4ut.mp3"}},
        {"?otes.*", {"notes.txt"}},
        {"*\\*", {"back\\slash.txt"}},
        {"\xc3\x9c*", {"\xc3\xbcml\xc3\xa4ut.mp3"}},
        {"nothing*", {}},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.pattern);
        P<IFileObjectCursor> cursor = createObject<CFileSystemFolderCursor>(
            __FILE__, __LINE__, fileURI(folder.path().string() + "/"), stringFromUTF8(c.pattern));
        EXPECT_EQ(c.names, namesOf(cursor));
        // A drained cursor must keep answering false rather than start over.
        EXPECT_FALSE(cursor->next());
    }
}

TEST_F(DiskFolderCursorTest, EmptyAndMissingFoldersGiveNoEntriesAndNoError) {
    std::filesystem::create_directory(folder.file("empty"));
    // An empty folder, a missing folder and a regular file addressed as a folder all behave alike:
    // no entries, and next() stays false instead of throwing.
    for (const std::string& path : {folder.file("empty") + "/", folder.file("missing") + "/", folder.file("notes.txt/")}) {
        SCOPED_TRACE(path);
        P<IFileObjectCursor> cursor = createFolderCursor(fileURI(path));
        EXPECT_FALSE(cursor->next());
        EXPECT_FALSE(cursor->next());
    }
}

TEST_F(DiskFolderCursorTest, EntryURIsLieInsideTheFolderWithOrWithoutFinalSlash) {
    // The folder is given both without and with the final slash; both forms must list the same
    // entries inside it.
    for (const std::string& folderPath : {folder.path().string(), folder.path().string() + "/"}) {
        SCOPED_TRACE(folderPath);
        P<IFileObjectCursor> cursor = createFolderCursor(fileURI(folderPath));
        int seen = 0;
        while (cursor->next()) {
            ++seen;
            const std::string name = utf8(cursor->getName());
            const P<IURI> uri = cursor->getURI();
            // The kind the cursor reports and the kind carried by the entry's URI must agree.
            EXPECT_EQ(cursor->isFolder(), uri->isFolder()) << name;
            std::string path = localPathOf(uri.get());
            // Folder URIs map to paths ending in "/", so the slash is checked and dropped before
            // the path is compared with the plainly joined one.
            if (cursor->isFolder()) {
                ASSERT_FALSE(path.empty());
                EXPECT_EQ('/', path.back());
                path.pop_back();
            }
            EXPECT_EQ(folder.file(name), path);
        }
        // Seven names from SetUp's list, plus LONG_NAME and "sub".
        EXPECT_EQ(9, seen);
    }
}

TEST_F(DiskFolderCursorTest, EntriesReportKindSizeAndAttributes) {
    // Mode 0444 clears every write bit, which is reported as read-only; a leading dot is reported
    // as hidden, and ".secret" gets both flags.
    chmod(folder.file("notes.txt").c_str(), 0444);
    touch(folder.file(".secret"), "abc");
    chmod(folder.file(".secret").c_str(), 0444);
    struct Expected {
        const char* name;
        bool folder;
        int64_t size;
        uint32_t attributes;
    };
    const Expected expected[] = {
        {".hidden", false, 1, IFileObject::ATTRIBUTE_HIDDEN},
        {".secret", false, 3, IFileObject::ATTRIBUTE_HIDDEN | IFileObject::ATTRIBUTE_READ_ONLY},
        {"notes.txt", false, 1, IFileObject::ATTRIBUTE_READ_ONLY},
        {"song.mp3", false, 1, 0},
        {"sub", true, 0, 0},
    };
    // Each exact name serves as its own pattern, so the first next() lands on that entry.
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        P<IFileObjectCursor> cursor = createObject<CFileSystemFolderCursor>(
            __FILE__, __LINE__, fileURI(folder.path().string()), stringFromUTF8(e.name));
        ASSERT_TRUE(cursor->next());
        EXPECT_EQ(e.folder, cursor->isFolder());
        EXPECT_EQ(!e.folder, cursor->isFile());
        // Only folders can contain files, and a folder reports size 0.
        EXPECT_EQ(e.folder, cursor->canContainFiles());
        EXPECT_EQ(e.size, cursor->getSize());
        EXPECT_EQ(e.attributes, cursor->getAttributes());

        // A file object opened from the cursor's URI must report the same facts, down to the
        // modification time.
        P<IFileObject> entry = createObject<CFileSystemFileObject>(__FILE__, __LINE__, cursor->getURI());
        EXPECT_EQ(e.name, utf8(entry->getName()));
        EXPECT_EQ(e.folder, entry->isFolder());
        EXPECT_EQ(e.size, entry->getSize());
        EXPECT_EQ(e.attributes, entry->getAttributes());
        EXPECT_EQ(cursor->getModifiedTimeMicros(), entry->getModifiedTimeMicros());
    }
}

TEST_F(DiskFolderCursorTest, SubCursorsListFoldersAndRefuseFiles) {
    // "s*" matches "song.mp3" and then "sub" in name order, giving a file first and a folder
    // second.
    P<IFileObjectCursor> cursor =
        createObject<CFileSystemFolderCursor>(__FILE__, __LINE__, fileURI(folder.path().string()), String("s*"));
    ASSERT_TRUE(cursor->next());
    ASSERT_EQ("song.mp3", utf8(cursor->getName()));
    // Asking a file for a sub-cursor throws a CError with a fixed message, and the cursor still
    // moves on to the next entry afterwards.
    try {
        cursor->createSubCursor();
        FAIL() << "a file gave a sub-cursor";
    } catch (const CError& error) {
        EXPECT_EQ("The file object is not a folder.", utf8(error.getMessage()));
    }
    ASSERT_TRUE(cursor->next());
    ASSERT_EQ("sub", utf8(cursor->getName()));
    P<IFileObjectCursor> sub = cursor->createSubCursor();
    ASSERT_TRUE(sub->next());
    EXPECT_EQ("inner.bin", utf8(sub->getName()));
    EXPECT_EQ(5, sub->getSize());
    EXPECT_FALSE(sub->next());
}

TEST_F(DiskFolderCursorTest, SetAttributesChangesOnlyTheWriteBits) {
    const std::string path = folder.file("notes.txt");
    // Starts from 0555 so that the execute bits are set and must survive both changes.
    chmod(path.c_str(), 0555);
    P<IFileObject> entry = createObject<CFileSystemFileObject>(__FILE__, __LINE__, fileURI(path));
    EXPECT_EQ(IFileObject::ATTRIBUTE_READ_ONLY, entry->getAttributes());
    // Clearing read-only adds only the owner's write bit, so 0555 becomes 0755, not 0777. Setting
    // read-only again removes write bits and gives 0555 back.
    entry->setAttributes(0);
    EXPECT_EQ(0u, entry->getAttributes());
    struct stat info {};
    ASSERT_EQ(0, stat(path.c_str(), &info));
    EXPECT_EQ(0755u, info.st_mode & 0777);
    entry->setAttributes(IFileObject::ATTRIBUTE_READ_ONLY);
    ASSERT_EQ(0, stat(path.c_str(), &info));
    EXPECT_EQ(0555u, info.st_mode & 0777);
    EXPECT_EQ(IFileObject::ATTRIBUTE_READ_ONLY, entry->getAttributes());
}

TEST_F(DiskFolderCursorTest, ChangesToAVanishedFileFailAndKeepTheRecord) {
    const std::string path = folder.file("song.mp3");
    P<IFileObject> entry = createObject<CFileSystemFileObject>(__FILE__, __LINE__, fileURI(path));
    // The creation time is read while the file still exists and must still be returned after the
    // failed changes below.
    const int64_t created = entry->getCreatedTimeMicros();
    std::filesystem::remove(path);
    // Both setters fail with CFileNotFoundError once the file is gone. The getters still answer
    // with what the object already held: no attributes for song.mp3, and the same created time.
    EXPECT_THROW(entry->setAttributes(IFileObject::ATTRIBUTE_READ_ONLY), CFileNotFoundError);
    EXPECT_THROW(entry->setCreatedTimeMicros(42), CFileNotFoundError);
    EXPECT_EQ(0u, entry->getAttributes());
    EXPECT_EQ(created, entry->getCreatedTimeMicros());
}

TEST_F(DiskFolderCursorTest, FileObjectsOfMissingFilesAndTheRoot) {
    // Unlike a folder cursor, a file object of a missing path throws when it is constructed.
    EXPECT_THROW(createObject<CFileSystemFileObject>(__FILE__, __LINE__, fileURI(folder.file("missing"))),
                 CFileNotFoundError);
    // The root's name is "/" itself, not an empty last path part.
    P<IFileObject> root = createObject<CFileSystemFileObject>(__FILE__, __LINE__, fileURI("/"));
    EXPECT_TRUE(root->isFolder());
    EXPECT_EQ("/", utf8(root->getName()));
    P<IFileObject> longName =
        createObject<CFileSystemFileObject>(__FILE__, __LINE__, fileURI(folder.file(LONG_NAME)));
    EXPECT_EQ(LONG_NAME, utf8(longName->getName()));
}

// "%00" would cut the kernel's name short at the NUL and name the file "a".
TEST_F(DiskFolderCursorTest, FileObjectOfAPathWithANulIsABadURI) {
    // Creating "a" first means a name cut at the NUL would find a real file, so only a format
    // check on the URI can make the construction below throw.
    touch(folder.file("a"));
    P<IURI> uri = createObject<CURI>(__FILE__, __LINE__, stringFromUTF8(("file://" + folder.file("a") + "%00b").c_str()));
    EXPECT_THROW(createObject<CFileSystemFileObject>(__FILE__, __LINE__, uri), CURIFormatError);
}

TEST(DiskTimesTest, MicrosecondsCountFrom1900AndAreNegativeBefore) {
    struct Case {
        int64_t seconds;
        uint32_t nanoseconds;
        int64_t micros;
    };
    // Seconds of -2208988800 map to zero, so that is where the count starts. Nanoseconds are cut
    // to whole microseconds (1500 ns gives 1) and are added forward even when the seconds are
    // negative: a day and a quarter second past one day before gives -86400000000 + 250000.
    const Case cases[] = {
        {0, 0, 2208988800LL * 1000000},
        {-2208988800LL, 0, 0},
        {-2208988800LL, 1500, 1},
        {-2208988800LL - 1, 0, -1000000},
        {-2208988800LL - 86400, 250000000, -86400LL * 1000000 + 250000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.micros, microsSince1900(c.seconds, c.nanoseconds)) << c.seconds;
    }
}

TEST(DiskTimesTest, FileTimesOfAFileAndOfAMissingFile) {
    TempFolder folder;
    const std::string path = folder.file("dated.bin");
    touch(path);
    // utimensat takes the access time first and the modification time second, so access is set to
    // 1000000000 and last write to 1200000000 seconds after the Unix epoch.
    const struct timespec times[2] = {{1000000000, 0}, {1200000000, 0}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0));
    P<IFileTimes> fileTimes = createObject<peru::win32::CFileTimes>(__FILE__, __LINE__, fileURI(path));
    // Milliseconds from 1900: add the 2208988800-second offset, then multiply by 1000.
    EXPECT_EQ((1200000000LL + 2208988800LL) * 1000, fileTimes->getLastWriteTimeMillis());
    EXPECT_EQ((1000000000LL + 2208988800LL) * 1000, fileTimes->getLastAccessTimeMillis());
    P<IFileTimes> missing =
        createObject<peru::win32::CFileTimes>(__FILE__, __LINE__, fileURI(folder.file("missing")));
    // A missing file yields zero for all three times rather than an error.
    EXPECT_EQ(0, missing->getCreationTimeMillis());
    EXPECT_EQ(0, missing->getLastAccessTimeMillis());
    EXPECT_EQ(0, missing->getLastWriteTimeMillis());
}

} // namespace
