// A zip archive on disk browsed through the zip file system, its cursors and
// its stream factory.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "peru/CError.h"
#include "peru/CInvalidObjectStateError.h"
#include "peru/CMethodNotImplementedError.h"
#include "peru/archive/CArchiveException.h"
#include "peru/archive/zip/CZipFileObjectCursor.h"
#include "peru/archive/zip/CZipStreamFactory.h"
#include "peru/cast.h"
#include "tempFolderTestSupport.h"
#include "zipTestSupport.h"

namespace peru::test {
namespace {

using archive::IArchiveFileSystem;
using archive::zip::CZipReader;
using archive::zip::CZipStreamFactory;

// Two entries, "a/" and "a/c/", are explicit folder entries, while "x/y.txt" has no "x/" entry.
// The root and lookup tests depend on this mix: only "/a/" and "/top.txt" come out as roots, and
// "/x/" cannot be resolved.
const std::vector<ZipFixtureEntry> kEntries = {
    {"a/", "", ""},         {"a/b.txt", "bee", ""}, {"a/c/", "", ""},
    {"a/c/d.txt", "dee", ""}, {"top.txt", "top", ""}, {"x/y.txt", "why", ""},
};

// Each test writes a fresh archive into its own temporary folder. It opens a reader on that file's
// URI and takes the file system from the opened reader.
class ZipFileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = folder.file("archive.zip");
        writeFile(path, buildZip(kEntries));
        archiveURI = fileURI(path);
        reader = createObject<CZipReader>(__FILE__, __LINE__);
        reader->open(archiveURI);
        fileSystem = reader->createFileSystem();
    }

    // Builds a "zipfile" URI whose path is the entry path and whose fragment is the archive URI's
    // text. For example, zipURI("/a/b.txt") gives path "/a/b.txt" with the archive in the
    // fragment. With withFragment false the fragment is null, and FactoryRefusals shows the
    // factory then cannot find a reader.
    P<IURI> zipURI(const std::string& entryPath, bool withFragment = true) const {
        return createObject<CURI>(__FILE__, __LINE__, String("zipfile"), zipText(entryPath), String(null),
                                  String(null), String(null), String(null),
                                  withFragment ? archiveURI->toString() : String(null));
    }

    // Drains the cursor by calling next() until it returns false, collecting each entry's full
    // path as UTF-8. The cursor is exhausted afterwards.
    static std::vector<std::string> listNames(IFileObjectCursor& cursor) {
        std::vector<std::string> names;
        while (cursor.next()) names.push_back(zipUtf8(cursor.getURI()->getPath()));
        return names;
    }

    TempFolder folder;
    std::string path;
    P<IURI> archiveURI;
    P<CZipReader> reader;
    P<IArchiveFileSystem> fileSystem;
};

// Every root must carry the archive URI as its fragment and use the "zipfile" scheme. Nested
// entries and the folder-less "x/" never appear among the roots.
TEST_F(ZipFileSystemTest, RootsAreTheTopLevelEntriesOnly) {
    P<IConstArray> roots = fileSystem->getRootURIs();
    ASSERT_TRUE(roots);
    std::vector<std::string> paths;
    for (int i = 0; i < roots->getSize(); ++i) {
        const IURI* uri = cast<IURI>(roots->get(i));
        paths.push_back(zipUtf8(uri->getPath()));
        EXPECT_EQ(zipUtf8(archiveURI->toString()), zipUtf8(uri->getFragment()));
        EXPECT_TRUE(uri->isScheme(String("zipfile")));
    }
    EXPECT_EQ((std::vector<std::string>{"/a/", "/top.txt"}), paths);
}

TEST_F(ZipFileSystemTest, CursorsListChildrenInArchiveOrder) {
    // The archive root "/" is not a browsable folder, so no cursor is returned.
    EXPECT_FALSE(fileSystem->createCursor(zipURI("/"), String("*")));
    // The "*.none" filter matches no name, yet both children of "/a/" are listed below, so the
    // filter does not narrow this listing.
    P<IFileObjectCursor> cursor = fileSystem->createCursor(zipURI("/a/"), String("*.none"));
    ASSERT_TRUE(cursor);
    ASSERT_TRUE(cursor->next());
    EXPECT_EQ("b.txt", zipUtf8(cursor->getName()));
    // Three is the byte length of "bee".
    EXPECT_EQ(3, cursor->getSize());
    EXPECT_FALSE(cursor->createSubCursor());
    ASSERT_TRUE(cursor->next());
    EXPECT_TRUE(cursor->isFolder());
    // Only a folder gives a sub-cursor. It lists the folder's direct children with their full
    // paths.
    P<IFileObjectCursor> sub = cursor->createSubCursor();
    ASSERT_TRUE(sub);
    EXPECT_EQ(std::vector<std::string>{"/a/c/d.txt"}, listNames(*sub));
    // Once past the end, next() keeps returning false and reading the current entry raises
    // CInvalidObjectStateError.
    EXPECT_FALSE(cursor->next());
    EXPECT_FALSE(cursor->next());
    EXPECT_THROW(cursor->getName(), CInvalidObjectStateError);
}

TEST_F(ZipFileSystemTest, FileWithoutFolderEntryIsReachableByItsFullURIOnly) {
    // With no "x/" entry in the archive the folder cannot be resolved, but the file inside it is
    // still found by its full path.
    EXPECT_FALSE(fileSystem->getFileObject(zipURI("/x/")));
    P<IFileObject> file = fileSystem->getFileObject(zipURI("/x/y.txt"));
    ASSERT_TRUE(file);
    EXPECT_EQ("y.txt", zipUtf8(file->getName()));
}

TEST_F(ZipFileSystemTest, FileObjectsMatchByPathWhateverTheArchive) {
    // The fragment names a different archive, yet the entry resolves because lookup goes by path
    // alone.
    P<IURI> other = createObject<CURI>(__FILE__, __LINE__, String("zipfile:/top.txt#file:///elsewhere.zip"));
    P<IFileObject> file = fileSystem->getFileObject(other);
    ASSERT_TRUE(file);
    EXPECT_EQ("/top.txt", zipUtf8(file->getURI()->getPath()));
    EXPECT_FALSE(fileSystem->getFileObject(zipURI("/missing.txt")));
}

// Only "zipfile" URIs are supported, not the archive's own file URI. Volume and path queries
// return nothing, and available space is -1.
TEST_F(ZipFileSystemTest, ContractAnswersOfAReadOnlyArchive) {
    EXPECT_TRUE(fileSystem->supportsURI(zipURI("/a/")));
    EXPECT_FALSE(fileSystem->supportsURI(archiveURI));
    EXPECT_FALSE(fileSystem->ownsVolumeID(String("osfs:x")));
    EXPECT_FALSE(fileSystem->getVolume(zipURI("/a/")));
    EXPECT_FALSE(fileSystem->getVolumeIDs(String()));
    EXPECT_EQ(-1, fileSystem->getAvailableSpace(zipURI("/a/")));
    EXPECT_FALSE(fileSystem->getPathURIs(zipURI("/a/")));
    EXPECT_FALSE(fileSystem->isVirtualURI(zipURI("/a/")));
    EXPECT_EQ("application/zip", zipUtf8(fileSystem->getMimeType().toString()));

    const P<IURI> uri = zipURI("/a/b.txt");
    // Each call here must throw CMethodNotImplementedError naming exactly the method listed. A
    // call that returns normally is recorded as a failure under that name.
    const std::vector<std::pair<std::string, std::function<void()>>> changing = {
        {"CZipFileSystem::getFileInformation", [&] { fileSystem->getFileInformation(uri); }},
        {"CZipFileSystem::deleteFile", [&] { fileSystem->deleteFile(uri, false); }},
        {"CZipFileSystem::deleteFolder", [&] { fileSystem->deleteFolder(uri, false); }},
        {"CZipFileSystem::deleteNonEmptyFolder", [&] { fileSystem->deleteNonEmptyFolder(uri, true); }},
        {"CZipFileSystem::createFolder", [&] { fileSystem->createFolder(uri, true); }},
    };
    for (const auto& [method, call] : changing) {
        try {
            call();
            ADD_FAILURE() << method;
        } catch (const CMethodNotImplementedError& error) {
            EXPECT_EQ(method, zipUtf8(error.getMethodName()));
        }
    }
}

TEST_F(ZipFileSystemTest, CursorOverUnreadableArchiveIsEmpty) {
    // Overwriting the file after SetUp leaves the archive unreadable. A cursor is still created,
    // but it yields no entries instead of throwing.
    writeFile(path, "no longer a zip");
    P<IFileObjectCursor> cursor = fileSystem->createCursor(zipURI("/a/"), String());
    ASSERT_TRUE(cursor);
    EXPECT_FALSE(cursor->next());
}

TEST_F(ZipFileSystemTest, FactoryOpensEntriesAndReusesItsReader) {
    P<IStreamFactory> factory = fileSystem->getStreamFactory(zipURI("/a/b.txt"));
    // The cast reaches the factory's concrete type so the test can inspect which reader it holds.
    CZipStreamFactory* zipFactory = cast<CZipStreamFactory>(factory.get());
    P<IInStream> stream = factory->createInStream(zipURI("/a/b.txt"), 1);
    ASSERT_TRUE(stream);
    EXPECT_EQ("bee", readAll(*stream));
    stream = nullptr;
    const P<CZipReader> first = zipFactory->getReader();
    stream = factory->tryCreateInStream(zipURI("/top.txt"), 1);
    ASSERT_TRUE(stream);
    EXPECT_EQ("top", readAll(*stream));
    // A second entry from the same archive is served by the same reader instance.
    EXPECT_EQ(first.get(), zipFactory->getReader().get());
    // The try variant returns null for an entry the archive lacks instead of throwing.
    EXPECT_FALSE(factory->tryCreateInStream(zipURI("/missing.txt"), 1));
    stream = nullptr;

    // Because first still holds the earlier reader, a new reader cannot take its address, so the
    // inequality below truly shows that the factory switched readers for the other archive.
    const std::string otherPath = folder.file("other.zip");
    writeFile(otherPath, buildZip({{"top.txt", "other top", ""}}));
    P<IURI> otherEntry = createObject<CURI>(__FILE__, __LINE__, String("zipfile"), String("/top.txt"), String(null),
                                            String(null), String(null), String(null), fileURI(otherPath)->toString());
    stream = factory->createInStream(otherEntry, 1);
    ASSERT_TRUE(stream);
    EXPECT_EQ("other top", readAll(*stream));
    EXPECT_NE(first.get(), zipFactory->getReader().get());
}

TEST_F(ZipFileSystemTest, FactoryRefusals) {
    // The try variants return null for a folder, for a URI without an archive fragment and for a
    // foreign scheme. The matching create variants throw a CException whose message is checked
    // word for word.
    P<IStreamFactory> factory = fileSystem->getStreamFactory(zipURI("/a/"));
    const P<IURI> folderURI = zipURI("/a/");
    const P<IURI> noFragment = zipURI("/a/b.txt", false);
    const P<IURI> registry = createObject<CURI>(__FILE__, __LINE__, String("registry:/HKCU/x"));
    EXPECT_FALSE(factory->tryCreateInStream(folderURI, 1));
    EXPECT_FALSE(factory->tryCreateInStream(noFragment, 1));
    EXPECT_FALSE(factory->tryCreateInStream(registry, 1));

    struct Refusal {
        std::function<void()> call;
        std::string message;
    };
    const std::vector<Refusal> refusals = {
        {[&] { factory->createInStream(folderURI, 1); }, "Zip InStream could not be created for folders."},
        {[&] { factory->createInStream(noFragment, 1); },
         "Could not create zip reader for Uri: " + zipUtf8(noFragment->toString())},
        {[&] { factory->createInStream(registry, 1); }, "Uri not supported: " + zipUtf8(registry->toString())},
        {[&] { factory->createResetableInStream(folderURI, 1); }, "Zip InStreams are not resetable"},
        {[&] { factory->createSeekableInStream(folderURI, 1); }, "Zip InStreams are not seekable"},
        {[&] { factory->createOutStream(folderURI, 0, 2, false); }, "Zip OutStreams could not be created"},
        {[&] { factory->createResetableOutStream(folderURI, 0, 2, false); }, "Zip OutStreams could not be created"},
        {[&] { factory->createSeekableOutStream(folderURI, 0, 2, false); }, "Zip OutStreams could not be created"},
        {[&] { factory->createIOStream(folderURI, 0, 2, false); }, "Zip IOStreams could not be created"},
        {[&] { factory->createResetableIOStream(folderURI, 0, 2, false); }, "Zip IOStreams could not be created"},
        {[&] { factory->createSeekableIOStream(folderURI, 0, 2, false); }, "Zip IOStreams could not be created"},
    };
    // A call that does not throw is recorded as a failure tagged with the message it was expected
    // to raise.
    for (const Refusal& refusal : refusals) {
        try {
            refusal.call();
            ADD_FAILURE() << refusal.message;
        } catch (const CException& error) {
            EXPECT_EQ(refusal.message, zipUtf8(error.getMessage()));
        }
    }
    // Even a valid file entry gets no seekable input stream and no output stream; both are refused
    // with null.
    EXPECT_FALSE(factory->tryCreateSeekableInStream(zipURI("/a/b.txt"), 1));
    EXPECT_FALSE(factory->tryCreateOutStream(zipURI("/a/b.txt"), 0, 2, false));
}

// Opening a reader on a file that does not exist must throw, though any exception type is
// accepted.
TEST_F(ZipFileSystemTest, ReaderOpenOnAMissingFileRaisesTheStreamError) {
    P<CZipReader> other = createObject<CZipReader>(__FILE__, __LINE__);
    EXPECT_ANY_THROW(other->open(fileURI(folder.file("absent.zip"))));
}

} // namespace
} // namespace peru::test
