// Archives made by other tools, Info-ZIP zip and Python's zipfile, read by
// the zip reader and checked against Info-ZIP unzip (and zipfile where unzip
// shows names as raw bytes).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "peru/CLogBase.h"
#include "peru/ILogManager.h"
#include "peru/archive/CArchiveException.h"
#include "peru/cast.h"
#include "tempFolderTestSupport.h"
#include "zipTestSupport.h"

namespace peru::test {
namespace {

using archive::CArchiveException;
using archive::IArchiveFileObject;
using archive::IArchiveInStream;
using archive::zip::CZipReader;

const char* const PYTHON = "/usr/bin/python3";

// Single quotes for the shell; the names used here hold none.
std::string quoted(const std::string& text) { return "'" + text + "'"; }

std::string outputOf(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    for (size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, count);
    ::pclose(pipe);
    return output;
}

struct Listed {
    std::string name;
    int64_t size;
    bool operator==(const Listed& other) const { return name == other.name && size == other.size; }
};

std::ostream& operator<<(std::ostream& out, const Listed& entry) { return out << entry.name << ":" << entry.size; }

// The entries "unzip -l" shows: the lines between its two rulers.
std::vector<Listed> unzipListing(const std::string& archive) {
    const std::string text = outputOf("unzip -l " + quoted(archive));
    std::vector<Listed> entries;
    bool inside = false;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = text.substr(start, end - start);
        if (line.rfind("---------", 0) == 0) {
            if (inside) break;
            inside = true;
            continue;
        }
        if (!inside) continue;
        // "%9lu  yyyy-mm-dd hh:mm   name"
        const size_t dateAt = line.find_first_not_of(' ', line.find_first_of(' ', line.find_first_not_of(' ')));
        const size_t nameAt = dateAt + 10 + 1 + 5 + 3;
        entries.push_back({line.substr(nameAt), std::stoll(line)});
    }
    return entries;
}

std::vector<Listed> ourListing(CZipReader& reader) {
    std::vector<Listed> entries;
    reader.reset();
    while (reader.hasMoreElements()) {
        IArchiveFileObject* entry = cast<IArchiveFileObject>(reader.next().get());
        entries.push_back({zipUtf8(entry->getURI()->getPath()).substr(1), entry->getSize()});
    }
    return entries;
}

// Every listed entry, in archive order.
std::vector<P<IArchiveFileObject>> entriesOf(CZipReader& reader) {
    std::vector<P<IArchiveFileObject>> entries;
    reader.reset();
    while (reader.hasMoreElements()) entries.emplace_back(cast<IArchiveFileObject>(reader.next().get()));
    return entries;
}

std::string readEntry(CZipReader& reader, IArchiveFileObject& entry) {
    P<IArchiveInStream> stream = reader.openEntry(entry.getURI());
    if (!stream) return "<no stream>";
    int32_t last = 0;
    std::string data = readAll(*stream, &last);
    if (last < 0) return "<damaged>";
    stream->close();
    return data;
}

P<CZipReader> readerOfFile(const std::string& path) {
    P<CZipReader> reader = createObject<CZipReader>(__FILE__, __LINE__);
    reader->open(fileURI(path));
    return reader;
}

// Remembers the lines the zip reader logs.
class CReaderLog : public CObject, public CLogBase {
public:
    CReaderLog() { getLogManager()->addLog(String("peru.archive.zip.CZipReader"), P<ILog>(this)); }
    ~CReaderLog() override = default;
    void detach() { getLogManager()->removeLog(String("peru.archive.zip.CZipReader"), this); }
    void setFormat(const String&, const String&) override {}
    void setLogLevel(int32_t) override {}
    int32_t getLogLevel() override { return 0; }
    void log(int32_t, const String&, const String& text, int64_t) override { lines.push_back(zipUtf8(text)); }
    std::vector<std::string> lines;
};

class ZipOutsideArchivesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(0, std::system("command -v zip unzip bsdtar 7z >/dev/null"))
            << "Info-ZIP zip and unzip, bsdtar and 7z are needed (scripts/setup.sh installs them)";
    }

    // Runs a Python zipfile script with the archive path as sys.argv[1];
    // raw(z, name, data, flags, system, extra) writes an entry with the name's
    // bytes, flags and extra field as given, made on the given system (0 DOS,
    // 3 Unix); unicode(stored, name) is an Info-ZIP Unicode path field.
    std::string pythonArchive(const std::string& name, const std::string& script) {
        const std::string path = folder.file(name);
        writeFile(folder.file("make.py"), "import sys, zipfile, warnings\n"
                                          "warnings.simplefilter('ignore')\n"
                                          "class Raw(zipfile.ZipInfo):\n"
                                          "    __slots__ = ('raw_name', 'raw_flags')\n"
                                          "    def _encodeFilenameFlags(self):\n"
                                          "        return self.raw_name, self.raw_flags\n"
                                          "def raw(z, name, data, flags=0, system=3, extra=b''):\n"
                                          "    info = Raw('x')\n"
                                          "    info.raw_name, info.raw_flags, info.create_system = name, flags, system\n"
                                          "    info.extra = extra\n"
                                          "    z.writestr(info, data)\n"
                                          "def unicode(stored, name):\n"
                                          "    import struct, zlib\n"
                                          "    text = name.encode('utf-8')\n"
                                          "    return struct.pack('<HHBI', 0x7075, 5 + len(text), 1, zlib.crc32(stored)) + text\n" +
                                              script);
        EXPECT_EQ(0, std::system((std::string(PYTHON) + " " + quoted(folder.file("make.py")) + " " + quoted(path)).c_str()));
        return path;
    }

    // Files of the given names and contents in a work folder, then Info-ZIP
    // zip with the options over them, run inside that folder.
    std::string infoZipArchive(const std::string& name, const std::string& options,
                               const std::vector<std::pair<std::string, std::string>>& files) {
        return toolArchive(name, "zip -q " + options, files);
    }

    // The same with any tool: the command, the archive's path and the names
    // of the files.
    std::string toolArchive(const std::string& name, const std::string& command,
                            const std::vector<std::pair<std::string, std::string>>& files) {
        const std::string work = folder.file("work-" + name);
        std::filesystem::create_directories(work);
        std::string names;
        for (const auto& [file, data] : files) {
            std::filesystem::create_directories(std::filesystem::path(work + "/" + file).parent_path());
            writeFile(work + "/" + file, data);
            names += " " + quoted(file);
        }
        const std::string path = folder.file(name);
        EXPECT_EQ(0, std::system(("cd " + quoted(work) + " && " + command + " " + quoted(path) + names).c_str()));
        return path;
    }

    // Every entry reads what "unzip -p" gives for its name.
    void expectSameDataAsUnzip(const std::string& archive, CZipReader& reader) {
        for (const P<IArchiveFileObject>& entry : entriesOf(reader)) {
            if (entry->isFolder()) continue;
            const std::string name = zipUtf8(entry->getURI()->getPath()).substr(1);
            SCOPED_TRACE(name);
            EXPECT_EQ(readEntry(reader, *entry), outputOf("unzip -p " + quoted(archive) + " " + quoted(name)));
        }
    }

    TempFolder folder;
};

// Two entries of one name: each is found by its own place in the central
// directory, so the second never streams the first one's bytes.
TEST_F(ZipOutsideArchivesTest, DuplicatedNamesReadTheirOwnData) {
    const std::string archive = pythonArchive("dup.zip",
                                              "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
                                              "z.writestr('a.txt', 'A' * 200)\n"
                                              "z.writestr('a.txt', 'B' * 10)\n"
                                              "z.writestr('b.txt', 'C' * 20)\n"
                                              "z.close()\n");
    P<CZipReader> reader = readerOfFile(archive);
    EXPECT_EQ(unzipListing(archive), ourListing(*reader));
    std::vector<std::string> data;
    for (const P<IArchiveFileObject>& entry : entriesOf(*reader)) data.push_back(readEntry(*reader, *entry));
    EXPECT_EQ(data, (std::vector<std::string>{std::string(200, 'A'), std::string(10, 'B'), std::string(20, 'C')}));
    // unzip -p writes every entry of the name, in archive order.
    EXPECT_EQ(data[0] + data[1], outputOf("unzip -p " + quoted(archive) + " a.txt"));
    // A lookup by path alone finds the first of them.
    EXPECT_EQ(std::string(200, 'A'), readAll(*reader->openEntry(entryURI("a.txt"))));
}

TEST_F(ZipOutsideArchivesTest, StoredAndDeflatedEntriesReadAsUnzipReadsThem) {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "line " + std::to_string(i) + "\n";
    const std::vector<std::pair<std::string, std::string>> files = {
        {"text.txt", text}, {"empty.txt", ""}, {"dir/inner.bin", std::string(70000, '\x7f')}};
    for (const char* options : {"", "-0", "-9"}) {
        SCOPED_TRACE(options);
        const std::string archive = infoZipArchive(std::string("plain") + options + ".zip", options, files);
        P<CZipReader> reader = readerOfFile(archive);
        EXPECT_EQ(unzipListing(archive), ourListing(*reader));
        expectSameDataAsUnzip(archive, *reader);
    }
}

// Methods other than stored and deflated are refused by name before any
// byte, instead of handing out the compressed bytes.
TEST_F(ZipOutsideArchivesTest, UnsupportedMethodsAreRefusedByName) {
    const struct {
        const char* archive;
        const char* command;
        const char* method;
    } cases[] = {
        {"bzip2.zip", "zip -q -Z bzip2", "12 (bzip2)"},
        {"deflate64.zip", "7z a -tzip -bso0 -bsp0 -mm=Deflate64", "9 (deflate64)"},
        {"lzma.zip", "7z a -tzip -bso0 -bsp0 -mm=LZMA", "14 (lzma)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        const std::string archive = toolArchive(c.archive, c.command, {{"b.txt", std::string(5000, 'b')}});
        P<CZipReader> reader = readerOfFile(archive);
        ASSERT_EQ(1, reader->getCount());
        try {
            reader->openEntry(entriesOf(*reader)[0]->getURI());
            ADD_FAILURE() << "the entry was opened";
        } catch (const CArchiveException& error) {
            EXPECT_EQ(std::string("Zip entry uses the unsupported compression method ") + c.method,
                      zipUtf8(error.getMessage()));
            EXPECT_EQ("peru.archive.zip.exception", zipUtf8(error.getTitle()));
        }
    }
}

// Archives of bsdtar (its data descriptors after the data) and 7-Zip,
// deflated and stored, read as unzip reads them.
TEST_F(ZipOutsideArchivesTest, ArchivesOfBsdtarAnd7ZipReadAsUnzipReadsThem) {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "row " + std::to_string(i) + "\n";
    const std::vector<std::pair<std::string, std::string>> files = {
        {"text.txt", text}, {"empty.txt", ""}, {"dir/inner.bin", std::string(70000, '\x7f')}, {"caf\xC3\xA9.txt", "named"}};
    const struct {
        const char* archive;
        const char* command;
    } cases[] = {
        {"bsdtar.zip", "bsdtar --format zip -cf"},
        {"bsdtar-stored.zip", "bsdtar --format zip --options zip:compression=store -cf"},
        {"7z.zip", "7z a -tzip -bso0 -bsp0"},
        {"7z-stored.zip", "7z a -tzip -bso0 -bsp0 -mx=0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        const std::string archive = toolArchive(c.archive, c.command, files);
        P<CZipReader> reader = readerOfFile(archive);
        EXPECT_EQ(unzipListing(archive), ourListing(*reader));
        EXPECT_EQ(4, reader->getCount());
        expectSameDataAsUnzip(archive, *reader);
    }
}

// The writer's archives, read entry by entry by unzip, bsdtar and 7-Zip,
// give back every name and every byte written.
TEST_F(ZipOutsideArchivesTest, IndependentToolsReadOurArchives) {
    std::string random(70000, '\0');
    uint32_t state = 7;
    for (char& byte : random) byte = char((state = state * 1103515245u + 12345u) >> 24);
    const std::vector<ZipFixtureEntry> entries = {
        {"readme.txt", "hello zip", "a comment"},
        {"docs/", "", ""},
        {"docs/deep/note.txt", std::string(5000, 'n'), ""},
        {"empty.bin", "", ""},
        {"random.bin", random, ""},
        {"caf\xC3\xA9/\xE2\x82\xAC-\xE6\x97\xA5\xE6\x9C\xAC.txt", "unicode", ""},
    };
    const std::string archive = folder.file("ours.zip");
    writeFile(archive, buildZip(entries));
    // Commands with %A for the archive and %N for an entry's name.
    const struct {
        const char* tool;
        const char* test;     // exit code 0 when every entry checks
        const char* names;    // one a line, in archive order, folders with "/"
        const char* extract;  // the bytes of one entry
    } tools[] = {
        {"unzip", "unzip -tqq %A", "unzip -Z1 %A", "unzip -p %A %N"},
        {"bsdtar", "bsdtar -tf %A >/dev/null", "bsdtar -tf %A", "bsdtar -xOf %A %N"},
        {"7z", "7z t -bso0 -bsp0 %A",
         "7z l -ba -slt %A | awk '/^Path = /{p=substr($0,8)} /^Folder = /{print p ($3==\"+\" ? \"/\" : \"\")}'",
         "7z x -so -bsp0 %A %N"},
    };
    const auto command = [&](std::string text, const std::string& name) {
        text.replace(text.find("%A"), 2, quoted(archive));
        if (const size_t at = text.find("%N"); at != std::string::npos) text.replace(at, 2, quoted(name));
        return text;
    };
    std::string expectedNames;
    for (const ZipFixtureEntry& entry : entries) expectedNames += entry.name + "\n";
    for (const auto& t : tools) {
        SCOPED_TRACE(t.tool);
        EXPECT_EQ(0, std::system(command(t.test, "").c_str()));
        EXPECT_EQ(expectedNames, outputOf(command(t.names, "")));
        for (const ZipFixtureEntry& entry : entries) {
            if (entry.name.back() == '/') continue;
            SCOPED_TRACE(entry.name);
            EXPECT_EQ(entry.data, outputOf(command(t.extract, entry.name)));
        }
    }
    // Extracted, the files can be read and the folders entered (the umask
    // may take away more than the stored modes do).
    const std::string extracted = folder.file("extracted");
    ASSERT_EQ(0, std::system(("unzip -qd " + quoted(extracted) + " " + quoted(archive)).c_str()));
    using std::filesystem::perms;
    const perms file = std::filesystem::status(extracted + "/docs/deep/note.txt").permissions();
    const perms folderModes = std::filesystem::status(extracted + "/docs").permissions();
    EXPECT_EQ(perms::owner_read | perms::owner_write, file & perms::owner_all);
    EXPECT_EQ(perms::none, file & (perms::owner_exec | perms::group_write | perms::others_write));
    EXPECT_EQ(perms::owner_all, folderModes & perms::owner_all);
}

// Zip64 archives of Info-ZIP keep their sizes in the zip64 extra fields.
TEST_F(ZipOutsideArchivesTest, Zip64ArchivesOfInfoZipAreRead) {
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 1; i <= 5; ++i) files.push_back({"f" + std::to_string(i) + ".txt", std::string(size_t(i) * 300, char('a' + i))});
    const std::string archive = infoZipArchive("z64.zip", "-fz", files);
    P<CZipReader> reader = readerOfFile(archive);
    EXPECT_EQ(unzipListing(archive), ourListing(*reader));
    expectSameDataAsUnzip(archive, *reader);
}

// Names in code page 437 (made on DOS, not UTF-8), flagged UTF-8 names, the
// unflagged UTF-8 names of Unix tools and Info-ZIP Unicode path fields, as
// Python's zipfile and unzip show them; every listed entry opens, also one
// with a name over 256 bytes.
TEST_F(ZipOutsideArchivesTest, NamesAreDecodedAsTheirArchiveSays) {
    const std::string archive = pythonArchive(
        "names.zip",
        "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
        "raw(z, b'\\x81ber/gr\\x81n.txt', 'cp437', 0, 0)\n"
        "raw(z, b'\\x81\\x81/etc/passwd', 'climbs nowhere', 0, 0)\n"
        "raw(z, 'caf\\u00e9/\\u20ac.txt'.encode('utf-8'), 'unix utf-8', 0, 3)\n"
        "z.writestr('flagged \\u65e5\\u672c.txt', 'flagged')\n"
        "z.writestr('L' * 300, 'long')\n"
        "raw(z, b'x\\x81.txt', 'unicode field', 0, 0, unicode(b'x\\x81.txt', 'x\\u20ac.txt'))\n"
        "z.close()\n");
    P<CZipReader> reader = readerOfFile(archive);
    const std::vector<Listed> expected = {
        {"\xC3\xBC" "ber/gr\xC3\xBC" "n.txt", 5},
        {"\xC3\xBC\xC3\xBC/etc/passwd", 14},
        {"caf\xC3\xA9/\xE2\x82\xAC.txt", 10},
        {"flagged \xE6\x97\xA5\xE6\x9C\xAC.txt", 7},
        {std::string(300, 'L'), 4},
        {"x\xE2\x82\xAC.txt", 13},
    };
    EXPECT_EQ(expected, ourListing(*reader));
    // zipfile decodes names without the flag as code page 437; unzip shows
    // them as they are stored, which the Unix name is.
    const std::string names = outputOf(std::string(PYTHON) +
                                       " -c \"import sys, zipfile; print('\\n'.join(zipfile.ZipFile(sys.argv[1]).namelist()))\" " +
                                       quoted(archive));
    EXPECT_EQ(expected[0].name + "\n" + expected[1].name + "\n", names.substr(0, names.find("caf")));
    EXPECT_EQ(expected[2].name, unzipListing(archive).at(2).name);
    EXPECT_EQ(expected[5].name, unzipListing(archive).at(5).name);
    std::vector<std::string> data;
    for (const P<IArchiveFileObject>& entry : entriesOf(*reader)) data.push_back(readEntry(*reader, *entry));
    EXPECT_EQ(data, (std::vector<std::string>{"cp437", "climbs nowhere", "unix utf-8", "flagged", "long",
                                              "unicode field"}));
}

// A flagged name that is not UTF-8 keeps its bytes by the platform's rule
// (Windows-1252 for a byte that starts no sequence) and opens.
TEST_F(ZipOutsideArchivesTest, MalformedFlaggedNamesKeepTheirBytes) {
    const std::string archive = pythonArchive("malformed.zip",
                                              "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
                                              "raw(z, b'bad\\xff\\xc0\\xaf.txt', 'malformed', 0x800)\n"
                                              "z.close()\n");
    P<CZipReader> reader = readerOfFile(archive);
    EXPECT_EQ((std::vector<Listed>{{"bad\xC3\xBF\xC3\x80\xC2\xAF.txt", 9}}), ourListing(*reader));
    EXPECT_EQ("malformed", readEntry(*reader, *entriesOf(*reader).at(0)));
}

TEST_F(ZipOutsideArchivesTest, EncryptedEntriesAreRefused) {
    const std::string archive = infoZipArchive("secret.zip", "-P secret", {{"s.txt", "secret"}});
    P<CZipReader> reader = readerOfFile(archive);
    try {
        reader->openEntry(entriesOf(*reader).at(0)->getURI());
        FAIL() << "an encrypted entry was opened";
    } catch (const CArchiveException& error) {
        EXPECT_EQ("Zip entry is encrypted", zipUtf8(error.getMessage()));
    }
}

// An archive behind a program (a self-extractor), with its offsets adjusted
// (zip -A) or not, and an archive comment that holds the end record's
// signature.
TEST_F(ZipOutsideArchivesTest, PrefixesAndCommentsAreFoundAsUnzipFindsThem) {
    const std::vector<std::pair<std::string, std::string>> files = {{"a.txt", std::string(4000, 'a')}, {"b.txt", "b"}};
    const std::string plain = infoZipArchive("plain.zip", "", files);
    const std::string prefix(3000, '\x90');
    const std::string shifted = folder.file("shifted.zip");
    writeFile(shifted, prefix + readFile(plain));
    const std::string adjusted = folder.file("adjusted.zip");
    writeFile(adjusted, prefix + readFile(plain));
    ASSERT_EQ(0, std::system(("zip -q -A " + quoted(adjusted)).c_str()));
    const std::string commented = infoZipArchive("commented.zip", "", files);
    ASSERT_EQ(0, std::system(("printf 'PK\\005\\006 in a comment\\n.\\n' | zip -q -z " + quoted(commented)).c_str()));
    for (const std::string& archive : {shifted, adjusted, commented}) {
        SCOPED_TRACE(archive);
        P<CZipReader> reader = readerOfFile(archive);
        EXPECT_EQ(unzipListing(archive), ourListing(*reader));
        expectSameDataAsUnzip(archive, *reader);
    }
}

TEST_F(ZipOutsideArchivesTest, EmptyArchivesOpenWithAnEmptyListing) {
    const std::string ours = folder.file("ours.zip");
    writeFile(ours, buildZip({}));
    const std::string python = pythonArchive("python.zip", "zipfile.ZipFile(sys.argv[1], 'w').close()\n");
    for (const std::string& archive : {ours, python}) {
        SCOPED_TRACE(archive);
        EXPECT_EQ(22u, std::filesystem::file_size(archive));
        P<CZipReader> reader = createObject<CZipReader>(__FILE__, __LINE__);
        reader->open(fileURI(archive));
        EXPECT_EQ(0, reader->getCount());
        EXPECT_FALSE(reader->hasMoreElements());
        EXPECT_TRUE(unzipListing(archive).empty());
    }
    EXPECT_EQ(0, readerOf(buildZip({}))->getCount());
}

// Entries that would leave an extraction folder, and symbolic links, are
// left out with one log line each; the rest of the archive reads as usual.
TEST_F(ZipOutsideArchivesTest, UnsafeEntriesAreLeftOutAndTheRestIsRead) {
    const std::string work = folder.file("links");
    std::filesystem::create_directories(work);
    writeFile(work + "/real.txt", "real");
    std::filesystem::create_symlink("/etc/passwd", work + "/link");
    const std::string linked = folder.file("linked.zip");
    ASSERT_EQ(0, std::system(("cd " + quoted(work) + " && zip -q -y " + quoted(linked) + " real.txt link").c_str()));
    const std::string hostile = pythonArchive("hostile.zip",
                                              "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
                                              "for name in ['ok.txt', '../up.txt', 'a/../../x.txt', 'C:drive.txt']:\n"
                                              "    z.writestr(name, name)\n"
                                              "raw(z, b'/abs.txt', 'abs')\n"
                                              "raw(z, b'back\\\\..\\\\..\\\\x', 'back')\n"
                                              "raw(z, b'nul\\x00.txt', 'nul')\n"
                                              "z.writestr('last.txt', 'last')\n"
                                              "z.close()\n");
    const struct {
        std::string archive;
        std::vector<Listed> listed;
        size_t leftOut;
    } cases[] = {
        {linked, {{"real.txt", 4}}, 1},
        {hostile, {{"ok.txt", 6}, {"last.txt", 4}}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        const P<CReaderLog> log = createObject<CReaderLog>(__FILE__, __LINE__);
        int32_t declared = 0;
        P<CZipReader> reader = createObject<CZipReader>(__FILE__, __LINE__);
        declared = reader->open(P<ISeekableInStream>(memoryStreamOf(readFile(c.archive))));
        log->detach();
        EXPECT_EQ(c.listed, ourListing(*reader));
        EXPECT_EQ(int32_t(c.listed.size() + c.leftOut), declared);
        EXPECT_EQ(c.leftOut, log->lines.size());
        for (const std::string& line : log->lines) EXPECT_EQ(0u, line.rfind("Left out an unsafe zip entry: '", 0)) << line;
        expectSameDataAsUnzip(c.archive, *reader);
    }
}

} // namespace
} // namespace peru::test
