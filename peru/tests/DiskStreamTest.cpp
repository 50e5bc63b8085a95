/*
 * Tests the disk-backed input, output and input/output streams, and the factory that chooses among
 * them, against real files in temporary folders. The shared stream contract suite runs twice,
 * through two traits structs that create streams over fresh files and read back what a stream
 * wrote. The fixture tests then check which URIs and mode values the factory accepts and which
 * error each failure raises. They also check that open mode 2 writes into a separate file that
 * replaces the target only on close or release, along with delete-on-close, markers, seeking,
 * closed streams and descriptor flags. Some tests use POSIX calls (signals, resource limits,
 * /proc/self/fd, symlinks, permission bits) to set up or observe files.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "peru/CCastError.h"
#include "peru/CError.h"
#include "peru/CFileAccessDeniedError.h"
#include "peru/CFileNotFoundError.h"
#include "peru/CInvalidArgError.h"
#include "peru/CMemoryIOStream.h"
#include "peru/CStreamClosedError.h"
#include "peru/CURI.h"
#include "peru/CURIFormatError.h"
#include "peru/IStreamManager.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "peru/win32/CDiskIOStream.h"
#include "peru/win32/CDiskInStream.h"
#include "peru/win32/CDiskOutStream.h"
#include "peru/win32/CDiskStreamFactory.h"
#include "streamContractTests.h"
#include "tempFolderTestSupport.h"

namespace peru::win32 {
namespace {

namespace fs = std::filesystem;
using test::contractBytes;
using test::contractText;
using test::TempFolder;
using test::fileURI;

// Replaces the whole file with the bytes, creating it if needed; this sets up content without
// going through the streams under test.
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Reads the file's entire content through the standard library, independent of the stream classes
// being tested.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bytes of the text without its terminating NUL.
std::vector<uint8_t> bytesOf(const char* text) {
    return std::vector<uint8_t>(text, text + std::char_traits<char>::length(text));
}

// A URI built from a plain filesystem path rather than a file: URI; both forms are expected to
// open the same file.
P<IURI> pathURI(const std::string& path) {
    return createObject<CURI>(__FILE__, __LINE__, stringFromUTF8(path.c_str()));
}

// Opens a CDiskIOStream with read and write access and share mode 0. openMode decides whether
// existing content is kept or started empty, as the open-mode test traces.
P<CDiskIOStream> openIO(const std::string& path, int32_t openMode, bool deleteOnClose = false) {
    return createObject<CDiskIOStream>(__FILE__, __LINE__, *pathURI(path), 0, openMode,
                                       CDiskIOStream::AccessRead | CDiskIOStream::AccessWrite,
                                       deleteOnClose);
}

// One folder for every contract-suite file, created on first use and kept for the rest of the run,
// because the static traits functions have no fixture to hold it.
TempFolder& contractFolder() {
    static TempFolder folder;
    return folder;
}

// Rewinds before reading getSize bytes, so the result is the whole content wherever the stream
// stood; the position is left at the end.
std::vector<uint8_t> readAll(IStreamBase* stream) {
    ISeekableIOStream* io = cast<ISeekableIOStream>(stream);
    io->seekFromBegin(0);
    std::vector<uint8_t> bytes(static_cast<size_t>(io->getSize()));
    io->read(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

struct DiskInStreamTraits {
    static constexpr bool checksClosed = true;
    static P<IInStream> makeInput(const std::vector<uint8_t>& bytes) {
        const std::string path = contractFolder().newFile();
        writeFile(path, bytes);
        // Share mode 1 over a file just written with the requested bytes.
        return createObject<CDiskInStream>(__FILE__, __LINE__, *pathURI(path), 1);
    }
    static P<IOutStream> makeOutput() {
        // Open mode 2 on a new name, so the content stays in a separate file until close.
        return createObject<CDiskOutStream>(__FILE__, __LINE__,
                                            *pathURI(contractFolder().newFile()), 0, 2, false);
    }
    // A new file reaches its name when its stream closes.
    static std::vector<uint8_t> writtenBytes(IOutStream* stream) {
        P<IURI> uri = stream->getURI();
        // The URI is taken while the stream is open, and the file is read only after close,
        // because only then do the bytes reach the path.
        stream->close();
        return readFile(static_cast<const char*>(toUTF8String(uri->getPath()).getData()));
    }
};

struct DiskIOStreamTraits {
    static constexpr bool checksClosed = true;
    static P<IInStream> makeInput(const std::vector<uint8_t>& bytes) {
        const std::string path = contractFolder().newFile();
        writeFile(path, bytes);
        // OpenExisting keeps the bytes just written, so the stream reads them back.
        return openIO(path, CDiskIOStream::OpenExisting);
    }
    static P<IOutStream> makeOutput() {
        // CreateAlways on a fresh name gives an empty output.
        return openIO(contractFolder().newFile(), CDiskIOStream::CreateAlways);
    }
    // An IO stream can read its own bytes back, so it needs no close, unlike the output-only
    // stream.
    static std::vector<uint8_t> writtenBytes(IOutStream* stream) { return readAll(stream); }
};

}  // namespace
}  // namespace peru::win32

namespace peru::test {
using DiskStreamTraits = ::testing::Types<win32::DiskInStreamTraits, win32::DiskIOStreamTraits>;
// Runs every StreamContractTest case once with each traits struct.
INSTANTIATE_TYPED_TEST_SUITE_P(DiskStreams, StreamContractTest, DiskStreamTraits);
}  // namespace peru::test

namespace peru::win32 {
namespace {

// Each test gets its own temporary folder and its own factory.
class DiskStreamTest : public ::testing::Test {
protected:
    TempFolder folder;
    P<CDiskStreamFactory> factory = createObject<CDiskStreamFactory>(__FILE__, __LINE__);
};

// Every stream kind of the factory, by its try and its create operation.
struct KindCase {
    const char* name;
    // Both operations return the stream as IBase, so one table covers all nine kinds.
    std::function<P<IBase>(IStreamFactory*, IURI*)> tryCreate;
    std::function<P<IBase>(IStreamFactory*, IURI*)> create;
    // The disk class the kind is expected to produce.
    enum { In, Out, IO } made;
};

const std::vector<KindCase>& kindCases() {
    // Input kinds use share mode 1. Output and IO kinds use share 0, open mode 3 and no
    // delete-on-close, which keeps an existing file's content.
    static const std::vector<KindCase> cases = {
        {"in", [](IStreamFactory* f, IURI* u) -> P<IBase> { return f->tryCreateInStream(u, 1); },
         [](IStreamFactory* f, IURI* u) -> P<IBase> { return f->createInStream(u, 1); },
         KindCase::In},
        {"resetable in",
         [](IStreamFactory* f, IURI* u) -> P<IBase> { return f->tryCreateResetableInStream(u, 1); },
         [](IStreamFactory* f, IURI* u) -> P<IBase> { return f->createResetableInStream(u, 1); },
         KindCase::In},
        {"seekable in",
         [](IStreamFactory* f, IURI* u) -> P<IBase> { return f->tryCreateSeekableInStream(u, 1); },
         [](IStreamFactory* f, IURI* u) -> P<IBase> { return f->createSeekableInStream(u, 1); },
         KindCase::In},
        {"out",
         [](IStreamFactory* f, IURI* u) -> P<IBase> { return f->tryCreateOutStream(u, 0, 3, false); },
         [](IStreamFactory* f, IURI* u) -> P<IBase> { return f->createOutStream(u, 0, 3, false); },
         KindCase::Out},
        {"resetable out",
         [](IStreamFactory* f, IURI* u) -> P<IBase> {
             return f->tryCreateResetableOutStream(u, 0, 3, false);
         },
         [](IStreamFactory* f, IURI* u) -> P<IBase> {
             return f->createResetableOutStream(u, 0, 3, false);
         },
         KindCase::Out},
        {"seekable out",
         [](IStreamFactory* f, IURI* u) -> P<IBase> {
             return f->tryCreateSeekableOutStream(u, 0, 3, false);
         },
         [](IStreamFactory* f, IURI* u) -> P<IBase> {
             return f->createSeekableOutStream(u, 0, 3, false);
         },
         KindCase::Out},
        {"io",
         [](IStreamFactory* f, IURI* u) -> P<IBase> { return f->tryCreateIOStream(u, 0, 3, false); },
         [](IStreamFactory* f, IURI* u) -> P<IBase> { return f->createIOStream(u, 0, 3, false); },
         KindCase::IO},
        {"resetable io",
         [](IStreamFactory* f, IURI* u) -> P<IBase> {
             return f->tryCreateResetableIOStream(u, 0, 3, false);
         },
         [](IStreamFactory* f, IURI* u) -> P<IBase> {
             return f->createResetableIOStream(u, 0, 3, false);
         },
         KindCase::IO},
        {"seekable io",
         [](IStreamFactory* f, IURI* u) -> P<IBase> {
             return f->tryCreateSeekableIOStream(u, 0, 3, false);
         },
         [](IStreamFactory* f, IURI* u) -> P<IBase> {
             return f->createSeekableIOStream(u, 0, 3, false);
         },
         KindCase::IO},
    };
    return cases;
}

TEST_F(DiskStreamTest, OtherSchemesGetNullFromTryAndFileNotFoundFromCreate) {
    // The path exists on disk, so only the scheme can make the factory refuse.
    const std::string path = folder.file("present.bin");
    writeFile(path, contractBytes(4));
    P<IURI> uri = createObject<CURI>(__FILE__, __LINE__, stringFromUTF8(("http://host" + path).c_str()));
    const std::string expected = contractText(CFileNotFoundError(uri).getMessage());
    for (const KindCase& kind : kindCases()) {
        SCOPED_TRACE(kind.name);
        // For a non-file scheme the try operation returns null, while create throws file-not-found
        // with the same message as one built from that URI.
        EXPECT_FALSE(kind.tryCreate(factory, uri));
        try {
            kind.create(factory, uri);
            ADD_FAILURE() << "create did not throw";
        } catch (const CFileNotFoundError& error) {
            EXPECT_EQ(expected, contractText(error.getMessage()));
        }
    }
    // A null URI is also refused with null rather than an exception.
    EXPECT_FALSE(factory->tryCreateInStream(nullptr, 1));
    // None of the attempts touched the existing file.
    EXPECT_EQ(contractBytes(4), readFile(path));
}

TEST_F(DiskStreamTest, EachKindGetsItsDiskStreamClass) {
    const std::string path = folder.file("kinds.bin");
    writeFile(path, contractBytes(8));
    P<IURI> uri = pathURI(path);
    for (const KindCase& kind : kindCases()) {
        SCOPED_TRACE(kind.name);
        for (const bool viaCreate : {false, true}) {
            // Resetable and seekable variants map to the same three classes as the plain kind, and
            // exactly one of the casts must succeed.
            P<IBase> stream = viaCreate ? kind.create(factory, uri) : kind.tryCreate(factory, uri);
            ASSERT_TRUE(stream);
            EXPECT_EQ(kind.made == KindCase::In, tryCast<CDiskInStream>(stream.get()) != nullptr);
            EXPECT_EQ(kind.made == KindCase::Out, tryCast<CDiskOutStream>(stream.get()) != nullptr);
            EXPECT_EQ(kind.made == KindCase::IO, tryCast<CDiskIOStream>(stream.get()) != nullptr);
        }
    }
    // Open mode 3 of an existing file changed nothing.
    EXPECT_EQ(contractBytes(8), readFile(path));
}

TEST_F(DiskStreamTest, InputOutputStreamsOfTheFactoryReadAndWrite) {
    const std::string path = folder.file("rw.bin");
    writeFile(path, bytesOf("abcdef"));
    // Open mode 1 writes in place at the current position, so after three bytes are read, XY
    // overwrites d and e.
    P<IIOStream> stream = factory->createIOStream(pathURI(path), 0, 1, false);
    char got[3] = {};
    stream->read(got, 3);
    EXPECT_EQ(std::string("abc"), std::string(got, 3));
    stream->write("XY", 2);
    stream->close();
    EXPECT_EQ(bytesOf("abcXYf"), readFile(path));
}

TEST_F(DiskStreamTest, PlainPathAndFileURIOpenTheSameFile) {
    const std::string path = folder.file("name with space \xc3\xa9.txt");
    writeFile(path, bytesOf("hello"));
    // The name contains a space and a non-ASCII character. Both the plain path and its file: URI
    // must open the file and be reported back by getURI as an equal URI.
    for (const P<IURI>& uri : {pathURI(path), fileURI(path)}) {
        SCOPED_TRACE(contractText(uri->toUTF8String()));
        P<IInStream> stream = factory->tryCreateInStream(uri, 1);
        ASSERT_TRUE(stream);
        char got[5] = {};
        stream->read(got, 5);
        EXPECT_EQ(std::string("hello"), std::string(got, 5));
        // Reading exactly the file's size leaves the stream at its end.
        EXPECT_TRUE(stream->isEndOfStream());
        EXPECT_TRUE(uri->equals(stream->getURI().get()));
    }
}

TEST_F(DiskStreamTest, MissingFileThrowsFromTryToo) {
    P<IURI> uri = pathURI(folder.file("missing.bin"));
    const std::string expected = contractText(CFileNotFoundError(uri).getMessage());
    // The message names the missing file.
    EXPECT_NE(std::string::npos, expected.find("missing.bin"));
    try {
        // Unlike a foreign scheme, a file: target that does not exist makes the try operation
        // throw rather than return null.
        factory->tryCreateInStream(uri, 1);
        FAIL() << "a missing file gave no error";
    } catch (const CFileNotFoundError& error) {
        EXPECT_EQ(expected, contractText(error.getMessage()));
    }
    EXPECT_THROW(factory->tryCreateIOStream(uri, 0, 1, false), CFileNotFoundError);
    // A missing parent folder and a path below a regular file are both not-found as well.
    EXPECT_THROW(factory->tryCreateOutStream(pathURI(folder.file("no/such/folder.bin")), 0, 2, false),
                 CFileNotFoundError);
    EXPECT_THROW(factory->tryCreateInStream(pathURI(folder.file("missing.bin/below")), 1),
                 CFileNotFoundError);
    // None of the failed opens left a file behind.
    EXPECT_TRUE(folder.names().empty());
}

TEST_F(DiskStreamTest, UnusableURIsAreNotFound) {
    const char* texts[] = {"file:", "file://host", "http://host/x"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        P<IURI> uri = createObject<CURI>(__FILE__, __LINE__, String(text));
        // An empty path, a host without a path, and another scheme all fail in the constructor
        // itself with file-not-found.
        EXPECT_THROW(CDiskIOStream(*uri, 0, 1, 1, false), CFileNotFoundError);
    }
}

// "%00" in a file URI would cut the kernel's name short at the NUL and open
// the file before it: such a URI names no file at all.
TEST_F(DiskStreamTest, NulInThePathIsABadURI) {
    writeFile(folder.file("a"), bytesOf("secret"));
    P<IURI> uri = createObject<CURI>(__FILE__, __LINE__, stringFromUTF8(("file://" + folder.file("a") + "%00b").c_str()));
    // Each entry point tried, including the process-wide openStream, raises a URI format error
    // instead of opening the file named before the NUL.
    EXPECT_THROW(CDiskIOStream(*uri, 0, 1, 1, false), CURIFormatError);
    EXPECT_THROW(factory->tryCreateInStream(uri.get(), 1), CURIFormatError);
    EXPECT_THROW(factory->createOutStream(uri.get(), 0, 2, false), CURIFormatError);
    EXPECT_THROW(openStream(uri.get(), 1), CURIFormatError);
    // The file before the NUL stays untouched, and nothing was created.
    EXPECT_EQ(bytesOf("secret"), readFile(folder.file("a")));
    EXPECT_EQ(std::vector<std::string>{"a"}, folder.names());
}

TEST_F(DiskStreamTest, ShareAndOpenModesOutOfRangeAreInvalidArguments) {
    const std::string path = folder.file("modes.bin");
    writeFile(path, contractBytes(2));
    P<IURI> uri = pathURI(path);
    struct Case {
        int32_t share;
        int32_t open;
    };
    // Valid share modes are 0 to 2 and valid open modes are 1 to 3. Each case puts at least one of
    // the two outside its range, including both int32 extremes.
    const Case bad[] = {{-1, 1}, {3, 1}, {0, 0}, {0, 4}, {2, -1}, {INT32_MAX, INT32_MIN}};
    for (const Case& c : bad) {
        SCOPED_TRACE(testing::Message() << c.share << "/" << c.open);
        EXPECT_THROW(factory->tryCreateIOStream(uri, c.share, c.open, false), CInvalidArgError);
        EXPECT_THROW(factory->tryCreateOutStream(uri, c.share, c.open, false), CInvalidArgError);
    }
    // An input stream takes only a share mode, with the same range.
    EXPECT_THROW(factory->tryCreateInStream(uri, 3), CInvalidArgError);
    EXPECT_THROW(factory->tryCreateInStream(uri, -1), CInvalidArgError);
    // Every valid combination opens, and none leaves an extra file in the folder.
    for (int32_t share = 0; share <= 2; ++share) {
        for (int32_t open = 1; open <= 3; ++open) {
            EXPECT_TRUE(factory->tryCreateIOStream(uri, share, open, false));
        }
        EXPECT_TRUE(factory->tryCreateInStream(uri, share));
    }
    EXPECT_EQ(std::vector<std::string>{"modes.bin"}, folder.names());
}

TEST_F(DiskStreamTest, FoldersCannotBeOpenedAsFiles) {
    P<IURI> uri = pathURI(folder.path().string());
    // A folder raises access-denied rather than not-found: for reading, for open mode 3, and for
    // open mode 2 with or without delete-on-close.
    EXPECT_THROW(factory->tryCreateInStream(uri, 1), CFileAccessDeniedError);
    EXPECT_THROW(factory->tryCreateIOStream(uri, 0, 3, false), CFileAccessDeniedError);
    EXPECT_THROW(factory->tryCreateOutStream(uri, 0, 2, false), CFileAccessDeniedError);
    EXPECT_THROW(factory->tryCreateOutStream(uri, 0, 2, true), CFileAccessDeniedError);
    try {
        factory->tryCreateInStream(uri, 1);
    } catch (const CFileAccessDeniedError& error) {
        // The message equals one built from the same URI.
        EXPECT_EQ(contractText(CFileAccessDeniedError(uri).getMessage()),
                  contractText(error.getMessage()));
    }
}

TEST_F(DiskStreamTest, ReplacingKeepsTheOldFileUntilTheStreamCloses) {
    const std::string path = folder.file("doc.txt");
    writeFile(path, bytesOf("old content"));
    // Open mode 2 starts the stream empty even though the file has content.
    P<IOutStream> stream = factory->createOutStream(pathURI(path), 0, 2, false);
    EXPECT_EQ(0, stream->getSize());
    stream->write("new", 3);
    stream->flush();
    // Even after flush, the new bytes are not at the path, because they go to a separate file.
    EXPECT_EQ(bytesOf("old content"), readFile(path));
    stream->close();
    EXPECT_TRUE(stream->isClosed());
    // Close moves the new content into place, and no separate file is left in the folder.
    EXPECT_EQ(bytesOf("new"), readFile(path));
    EXPECT_EQ(std::vector<std::string>{"doc.txt"}, folder.names());
}

TEST_F(DiskStreamTest, ReleasingTheStreamPutsTheNewFileInPlace) {
    const std::string path = folder.file("released.txt");
    {
        P<IIOStream> stream = factory->createIOStream(pathURI(path), 0, 2, false);
        stream->write("abc", 3);
        // While the stream lives, the target path does not exist yet.
        EXPECT_FALSE(fs::exists(path));
    }
    // Dropping the last reference publishes the file just as close would.
    EXPECT_EQ(bytesOf("abc"), readFile(path));
    EXPECT_EQ(std::vector<std::string>{"released.txt"}, folder.names());
}

TEST_F(DiskStreamTest, OpenModesKeepOrCreateContent) {
    struct Case {
        int32_t openMode;
        bool exists;
        std::vector<uint8_t> readFirst; // what the stream sees at first
    };
    // Mode 1 keeps existing content and mode 2 always starts empty. Mode 3 keeps the content when
    // the file exists and otherwise starts empty.
    const Case cases[] = {
        {1, true, bytesOf("0123456789")},
        {2, true, {}},
        {2, false, {}},
        {3, true, bytesOf("0123456789")},
        {3, false, {}},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.openMode << " exists " << c.exists);
        const std::string path = folder.file("mode" + std::to_string(index++) + ".bin");
        if (c.exists) writeFile(path, bytesOf("0123456789"));
        P<CDiskIOStream> stream = openIO(path, c.openMode);
        EXPECT_EQ(c.readFirst, readAll(stream));
        stream->seekFromBegin(2);
        stream->write("ab", 2);
        stream->close();
        // Writing ab at position 2 of an empty file fills bytes 0 and 1 with zeros, giving
        // 0,0,a,b; over the ten digits the result is 01ab456789.
        std::vector<uint8_t> expected = c.readFirst;
        if (expected.size() < 4) expected.resize(4, 0);
        expected[2] = 'a';
        expected[3] = 'b';
        EXPECT_EQ(expected, readFile(path));
    }
    // Each case used its own name, and no extra files remain.
    EXPECT_EQ(5u, folder.names().size());
}

TEST_F(DiskStreamTest, FailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    const std::string path = folder.file("keep.txt");
    writeFile(path, bytesOf("precious"));
    struct sigaction ignore = {};
    struct sigaction previousAction = {};
    ignore.sa_handler = SIG_IGN;
    // With SIGXFSZ ignored, a write beyond the file size limit fails with an error instead of
    // ending the process.
    sigaction(SIGXFSZ, &ignore, &previousAction);
    struct rlimit previousLimit = {};
    getrlimit(RLIMIT_FSIZE, &previousLimit);
    {
        // The stream is created before the limit drops, so its setup is not affected.
        P<IOutStream> stream = factory->createOutStream(pathURI(path), 0, 2, false);
        struct rlimit small = previousLimit;
        small.rlim_cur = 4;
        // A four-byte soft limit makes the ten-byte write fail partway.
        setrlimit(RLIMIT_FSIZE, &small);
        EXPECT_THROW(stream->write("0123456789", 10), CError);
        // The limit goes back before close, so only the write runs under it.
        setrlimit(RLIMIT_FSIZE, &previousLimit);
        stream->close();
    }
    // Process state is restored before the checks, so the checks and later tests run without the
    // limit.
    setrlimit(RLIMIT_FSIZE, &previousLimit);
    sigaction(SIGXFSZ, &previousAction, nullptr);
    // The failed replacement left the original content and removed its separate file.
    EXPECT_EQ(bytesOf("precious"), readFile(path));
    EXPECT_EQ(std::vector<std::string>{"keep.txt"}, folder.names());
}

TEST_F(DiskStreamTest, ReplacingKeepsPermissionsAndSymbolicLinks) {
    const std::string target = folder.file("target.txt");
    const std::string link = folder.file("link.txt");
    writeFile(target, bytesOf("old"));
    ASSERT_EQ(0, chmod(target.c_str(), 0640));
    ASSERT_EQ(0, symlink(target.c_str(), link.c_str()));
    // Writing through a symbolic link replaces the target's content. The link stays a link, and
    // the target keeps its 0640 permission bits.
    P<IOutStream> stream = factory->createOutStream(pathURI(link), 0, 2, false);
    stream->write("new!", 4);
    stream->close();
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(bytesOf("new!"), readFile(target));
    struct stat info;
    ASSERT_EQ(0, stat(target.c_str(), &info));
    EXPECT_EQ(0640u, info.st_mode & 07777);
    EXPECT_EQ((std::vector<std::string>{"link.txt", "target.txt"}), folder.names());
}

TEST_F(DiskStreamTest, DeleteOnCloseRemovesTheFile) {
    struct Case {
        int32_t openMode;
        bool exists;
        bool closeExplicitly;
    };
    // Covers open modes 1, 2 and 3, with and without an existing file, closed explicitly or by
    // releasing the stream.
    const Case cases[] = {{1, true, true}, {2, true, true}, {2, false, false}, {3, false, true},
                          {3, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.openMode);
        const std::string path = folder.file("scratch.tmp");
        if (c.exists) writeFile(path, bytesOf("data"));
        {
            P<IIOStream> stream = factory->createIOStream(pathURI(path), 0, c.openMode, true);
            stream->write("xyz", 3);
            // With delete-on-close the file exists at its path while the stream is open, even in
            // mode 2.
            EXPECT_TRUE(fs::exists(path));
            if (c.closeExplicitly) stream->close();
        }
        // Whether the stream was closed or released, the file is gone and no other file remains.
        EXPECT_FALSE(fs::exists(path));
        EXPECT_TRUE(folder.names().empty());
    }
}

TEST_F(DiskStreamTest, MarkerHoldsOnlyThePosition) {
    const std::string first = folder.file("a.bin");
    const std::string second = folder.file("b.bin");
    writeFile(first, contractBytes(20));
    writeFile(second, contractBytes(30));
    P<ISeekableIOStream> one = factory->createSeekableIOStream(pathURI(first), 0, 1, false);
    P<ISeekableIOStream> other = factory->createSeekableIOStream(pathURI(second), 0, 1, false);
    one->seekFromBegin(10);
    P<IStreamMarker> marker = one->createMarker();
    // The disk marker type exposes the stored position.
    ASSERT_TRUE(tryCast<CDiskIOStream::IMarker>(marker.get()));
    EXPECT_EQ(10, cast<CDiskIOStream::IMarker>(marker.get())->getPosition());
    marker->discard();
    one->close();
    // The marker holds only a position: after discard, and after its own stream closed, it still
    // moves a different stream to 10.
    other->resetToMarker(marker);
    EXPECT_EQ(10, other->getPosition());
    uint8_t byte = 0;
    other->read(&byte, 1);
    EXPECT_EQ(contractBytes(30)[10], byte);
}

TEST_F(DiskStreamTest, ForeignMarkersAreRefusedAndThePositionStays) {
    const std::string path = folder.file("m.bin");
    writeFile(path, contractBytes(20));
    P<ISeekableInStream> stream = factory->createSeekableInStream(pathURI(path), 1);
    stream->seekFromBegin(7);
    P<CMemoryIOStream> memory = createMemoryIOStream(nullptr);
    P<IStreamMarker> foreign = memory->createMarker();
    // A marker from a memory stream fails the cast and a null marker is an invalid argument;
    // neither changes the position.
    EXPECT_THROW(stream->resetToMarker(foreign), CCastError);
    EXPECT_EQ(7, stream->getPosition());
    EXPECT_THROW(stream->resetToMarker(nullptr), CInvalidArgError);
    EXPECT_EQ(7, stream->getPosition());
}

TEST_F(DiskStreamTest, SeeksAndSkipsMoveThePosition) {
    const std::string path = folder.file("seek.bin");
    writeFile(path, contractBytes(100));
    P<CDiskIOStream> stream = openIO(path, CDiskIOStream::OpenExisting);
    struct Step {
        const char* name;
        std::function<void()> action;
        int64_t position;
    };
    // Traced on a 100-byte file: end-3=97, then 97-7=90, then 90-40=50. skipSome(80) from 50 moves
    // only the 50 bytes left, to 100. Seeking to 120, past the end, is allowed, and skipSome there
    // moves 0.
    const Step steps[] = {
        {"from end", [&] { stream->seekFromEnd(-3); }, 97},
        {"relative back", [&] { stream->seekRelative(-7); }, 90},
        {"skip back", [&] { stream->skip(-40); }, 50},
        {"skipSome clipped", [&] { EXPECT_EQ(50, stream->skipSome(80)); }, 100},
        {"from begin", [&] { stream->seekFromBegin(5); }, 5},
        {"skip", [&] { stream->skip(10); }, 15},
        {"past the end", [&] { stream->seekFromBegin(120); }, 120},
        {"skipSome past the end", [&] { EXPECT_EQ(0, stream->skipSome(5)); }, 120},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.action();
        EXPECT_EQ(step.position, stream->getPosition());
    }
    EXPECT_TRUE(stream->isEndOfStream());
    stream->seekFromBegin(10);
    // Targets before the start throw and leave the position at 10.
    EXPECT_THROW(stream->seekRelative(-11), CError);
    EXPECT_THROW(stream->seekFromBegin(-1), CError);
    EXPECT_EQ(10, stream->getPosition());
    // Writing past the end extends the file with zeros.
    stream->seekFromBegin(102);
    stream->write("z", 1);
    // One byte written at 102 makes the size 103, and bytes 100 and 101 read back as zero.
    EXPECT_EQ(103, stream->getSize());
    stream->close();
    const std::vector<uint8_t> bytes = readFile(path);
    ASSERT_EQ(103u, bytes.size());
    EXPECT_EQ(0, bytes[100]);
    EXPECT_EQ('z', bytes[102]);
}

TEST_F(DiskStreamTest, ClosedStreamsAnswerOnlyIsClosedCloseAndGetURI) {
    const std::string path = folder.file("closed.bin");
    writeFile(path, contractBytes(5));
    P<IURI> uri = pathURI(path);
    P<ISeekableIOStream> stream = factory->createSeekableIOStream(uri, 0, 1, false);
    P<IStreamMarker> marker = stream->createMarker();
    stream->close();
    // A second close is accepted.
    stream->close();
    EXPECT_TRUE(stream->isClosed());
    // getURI still answers after close.
    EXPECT_TRUE(uri->equals(stream->getURI().get()));
    // Every listed call throws stream-closed, even with zero or harmless arguments.
    const std::function<void()> refused[] = {
        [&] { stream->getPosition(); },      [&] { stream->getSize(); },
        [&] { stream->createMarker(); },     [&] { stream->resetToMarker(marker); },
        [&] { stream->seekFromBegin(0); },   [&] { stream->seekFromEnd(0); },
        [&] { stream->seekRelative(0); },    [&] { stream->isEndOfStream(); },
        [&] { stream->skipImmediate(1); },   [&] { stream->writeSome("a", 1); },
    };
    for (const auto& action : refused) EXPECT_THROW(action(), CStreamClosedError);
}

TEST_F(DiskStreamTest, NegativeCountsAreInvalid) {
    const std::string path = folder.file("neg.bin");
    writeFile(path, contractBytes(5));
    P<CDiskIOStream> stream = openIO(path, CDiskIOStream::OpenExisting);
    uint8_t buffer[4] = {};
    // Negative counts throw before anything moves, so position and size stay as they were.
    EXPECT_THROW(stream->readSome(buffer, -1), CInvalidArgError);
    EXPECT_THROW(stream->write(buffer, -1), CInvalidArgError);
    EXPECT_EQ(0, stream->getPosition());
    EXPECT_EQ(5, stream->getSize());
}

TEST_F(DiskStreamTest, DescriptorsAreNotInheritedByChildProcesses) {
    const std::string path = folder.file("cloexec.bin");
    writeFile(path, contractBytes(3));
    const std::string created = folder.file("created.bin");
    P<IInStream> input = factory->createInStream(pathURI(path), 1);
    // The output uses mode 2 on a new name, so its descriptor refers to a separate file.
    P<IOutStream> output = factory->createOutStream(pathURI(created), 0, 2, false);
    int found = 0;
    // Lists every open descriptor of the process. Only those whose target lies directly in the
    // test folder are checked, which excludes the descriptor the directory iteration itself holds.
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const fs::path target = fs::read_symlink(entry.path(), error);
        if (error || target.parent_path() != folder.path()) continue;
        // The entry name is the descriptor number.
        const int fd = std::atoi(entry.path().filename().c_str());
        const int flags = fcntl(fd, F_GETFD);
        EXPECT_NE(-1, flags);
        // With FD_CLOEXEC set, the descriptor is closed in any program started through exec.
        EXPECT_TRUE(flags & FD_CLOEXEC) << target;
        ++found;
    }
    // Two descriptors lie in the folder: the input file and the separate file the output writes
    // into.
    EXPECT_EQ(2, found);
}

TEST_F(DiskStreamTest, ProcessWideManagerOpensDiskFilesFirst) {
    const std::string path = folder.file("global.txt");
    writeFile(path, bytesOf("global"));
    // The process-wide openStream picks the disk input stream for a plain path.
    P<IInStream> stream = openStream(pathURI(path), 1);
    ASSERT_TRUE(tryCast<CDiskInStream>(stream.get()));
    char got[6] = {};
    stream->read(got, 6);
    EXPECT_EQ(std::string("global"), std::string(got, 6));
    // A missing file throws not-found through this path as well.
    EXPECT_THROW(openStream(pathURI(folder.file("nothing.txt")), 1), CFileNotFoundError);
}

}  // namespace
}  // namespace peru::win32
