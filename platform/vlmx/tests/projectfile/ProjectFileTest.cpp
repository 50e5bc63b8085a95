// Project files: a saved project loads equal in every field; a save killed
// half-way leaves the previous file whole; damaged files give the
// serializer's error and never crash.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/resultCodes.h"
#include "project/CDataProject.h"
#include "project/CProjectNode.h"
#include "projectFileTestSupport.h"
#include "projectfile/projectFile.h"
#include "vlmx/IFileFormat.h"

namespace vlmx::engine {
namespace {

using projectFileTest::describe;
using projectFileTest::load;
using projectFileTest::save;
using projectTree::CScratchFolder;
using projectTree::text;

// Gives each of the three time kinds a distinct value from base. For 42 these are 43 with no
// offset, 21 (42/3 + 7) with an offset of 3600·10^9, and -42 with offset -1, so negative values
// and both offset forms get written and read back.
void setTimes(IProjectNode* node, int64_t base) {
    const EngineTime times[3] = {{EngineTime::kNoOffset, base + 1}, {3600LL * 1000000000, base / 3 + 7},
                                 {-1, -base}};
    for (int32_t kind = 0; kind < 3; ++kind)
        node->setTime(kind, &times[kind]);
}

// The pointer starts null, so the result is null if the entry point leaves it unset; kind is
// passed through unchanged.
IDataProject* newProject(int32_t kind) {
    IDataProject* project = nullptr;
    VLMX_Project_CreateDataExProject(IDataProject::kId, reinterpret_cast<void**>(&project), kind);
    return project;
}

// A project that uses every field, with names no file system would keep as
// they are: a backslash, a newline, bytes that are not UTF-8, "%" and XML's
// own characters.
IDataProject* richProject() {
    IDataProject* project = newProject(3);
    THold<IString> subType(text("project.subtype.pp.video_ts"));
    project->setSubType(subType.get());
    THold<IOptions> options(project->getOptions());
    for (int32_t id : {1, 4, 5, 9, 14, 17})
        options->SetOption(id, id * 1000 - 3);
    options->SetOption(2, -7);
    THold<IFilesystemObject> filesystem(project->getFilesystemObject());
    for (const char* name : {"Joliet", "ISO9660-Level 2", "UDF 2.01", "DiscTypeAppropriate.Secondary"}) {
        THold<IString> value(text(name));
        filesystem->addName(value.get());
    }
    // The label mixes quotes, XML's special characters, a percent sign and bytes that do not form
    // valid UTF-8.
    THold<IString> label(text("Disc \"<&>\" 100% \xE9t\xE9"));
    filesystem->setLabel(label.get());
    THold<IProjectDirectory> root(filesystem->getRoot());
    root->setFlag(9);
    setTimes(root.get(), 42);
    // An already escaped URL, which must come back exactly as given for the loaded project to
    // describe the same.
    THold<IString> folder(text("file:///home/user/My%20Files/"));
    root->setSourceFolder(folder.get());

    THold<IString> nullSource(text("null:"));
    THold<IString> dirName(text("back\\slash and\nnewline"));
    THold<IProjectDirectory> dir(root->createDirectory(dirName.get(), nullSource.get()));
    THold<IString> userName(text("the user's name"));
    dir->setName(1, userName.get());
    // Flag 255 is the highest a byte holds; the flag-above-a-byte case later edits this value to
    // 256.
    dir->setFlag(255);
    setTimes(dir.get(), 130000000000000000LL);
    const std::vector<std::pair<std::string, int64_t>> files = {
        {"plain.txt", 0}, {"\xFF\xFE not utf-8 \x80", 12345}, {"100% <xml> & \"quotes\"", int64_t{5} << 32}};
    int64_t base = 7;
    for (const auto& [name, size] : files) {
        THold<IString> fileName(text(name));
        THold<IString> source(text("file:///data/" + escapeUrlPath(name)));
        THold<IProjectNode> file(dir->createFile(fileName.get(), source.get(), size));
        // The flag takes base's low byte before base grows: 7 for the first file, then 117 (700021
        // mod 256).
        file->setFlag(static_cast<uint8_t>(base));
        // base is multiplied by 100003 before use, giving 700021, 70004200063 and
        // 7000630018900189, so the times reach large 64-bit values.
        setTimes(file.get(), base *= 100003);
    }
    THold<IString> deepName(text("deep"));
    THold<IProjectDirectory> deep(dir->createDirectory(deepName.get(), nullSource.get()));
    THold<IString> copiedName(text("copied.bin"));
    THold<IString> embedded(text("embobj:disc#fs@0:/iso9660/COPIED.BIN"));
    THold<IProjectNode> placeholder(deep->createFile(copiedName.get(), embedded.get(), 2048));
    // The placeholder is swapped for a node created with kind 2, which puts the kind="2" that the
    // unknown-kind case edits into the saved text.
    THold<CProjectNode> copy(CProjectNode::create(2, copiedName.get(), embedded.get(), 2048, nullptr));
    deep->replaceChild(placeholder.get(), copy.get());
    THold<IString> emptyName(text("empty folder"));
    // A directory with no children, so the empty case also has to survive the round trip.
    THold<IProjectDirectory> empty(root->createDirectory(emptyName.get(), nullSource.get()));
    return project;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(ProjectFile, aSavedProjectLoadsEqualInEveryField) {
    CScratchFolder folder("roundtrip");
    THold<IDataProject> project(richProject());
    // The file name holds a space, so this URL form is escaped. The second save below passes a
    // plain path instead, and both forms must succeed.
    const std::string url = projectTree::fileUrlOf(folder.path() / "my project.crvprj");
    ASSERT_TRUE(save(project.get(), url));
    THold<IDataProject> loaded(load(url));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(describe(loaded.get()), describe(project.get()));
    // Saved again, the file is the same byte for byte; no temporary is left.
    const std::string first = readFile(folder.path() / "my project.crvprj");
    ASSERT_TRUE(save(loaded.get(), (folder.path() / "my project.crvprj").string()));
    EXPECT_EQ(readFile(folder.path() / "my project.crvprj"), first);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(ProjectFile, theSerializerRegistersTheFormatAndRefusesOthers) {
    THold<IMultiURLSerializer> serializer(projectFileTest::serializer());
    THold<IString> format(text(projectFileTest::kFormat));
    THold<IFileFormat> registered(serializer->RegisterFormat(format.get()));
    ASSERT_TRUE(registered);
    // shown gives the value as quoted text, hence the quotes in the expected string.
    EXPECT_EQ(projectFileTest::shown(registered->GetFormatId()), "\"fileformat.project.vlmx\"");

    THold<IDataProject> project(newProject(0));
    // Clears the error so that a code left by an earlier call cannot pass the check; each failing
    // call below must then set its own code.
    VLMX_SetLastError(0, nullptr);
    // A path that is neither absolute nor a file URL is refused as an invalid argument.
    EXPECT_FALSE(save(project.get(), "relative/project.crvprj"));
    EXPECT_EQ(VLMX_GetLastError(), kResultInvalidArgument);
    THold<IString> iso(text("fileformat.discimage.iso"));
    THold<IString> path(text("/tmp/never.crvprj"));
    EXPECT_FALSE(serializer->SaveProject(project.get(), path.get(), iso.get()));
    EXPECT_EQ(VLMX_GetLastError(), kResultUnknownName);
    EXPECT_FALSE(save(project.get(), "file:///no/such/folder/project.crvprj"));
    EXPECT_EQ(VLMX_GetLastError(), kResultProjectFileNotWritten);
    // A missing file on load gives the same damaged-file code as unreadable content.
    EXPECT_EQ(load("file:///no/such/folder/project.crvprj"), nullptr);
    EXPECT_EQ(VLMX_GetLastError(), kResultProjectFileDamaged);
}

TEST(ProjectFile, aProjectAtTheDepthLimitLoadsAndOneDeeperIsNotSaved) {
    CScratchFolder folder("deep");
    const auto path = folder.path() / "deep.crvprj";
    writeFile(path, "previous");
    THold<IDataProject> project(newProject(0));
    THold<IFilesystemObject> filesystem(project->getFilesystemObject());
    IProjectDirectory* directory = filesystem->getRoot();
    THold<IString> name(text("d"));
    THold<IString> source(text("null:"));
    // Builds a chain of kMaxProjectDepth directories below the root. Each step swaps the held
    // reference for the new child, and a file goes at the bottom; at this depth the project still
    // saves and loads.
    for (int32_t level = 0; level < kMaxProjectDepth; ++level) {
        IProjectDirectory* below = directory->createDirectory(name.get(), source.get());
        directory->Release();
        directory = below;
    }
    THold<IString> fileName(text("leaf.txt"));
    THold<IProjectNode> leaf(directory->createFile(fileName.get(), source.get(), 1));
    const auto atTheLimit = folder.path() / "limit.crvprj";
    ASSERT_TRUE(save(project.get(), atTheLimit.string()));
    THold<IDataProject> loaded(load(atTheLimit.string()));
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(describe(loaded.get()) == describe(project.get()));
    // One directory deeper makes the save fail as an invalid argument, and the "previous" content
    // already at that path must be left as it was.
    THold<IProjectDirectory> tooDeep(directory->createDirectory(name.get(), source.get()));
    directory->Release();
    VLMX_SetLastError(0, nullptr);
    EXPECT_FALSE(save(project.get(), path.string()));
    EXPECT_EQ(VLMX_GetLastError(), kResultInvalidArgument);
    EXPECT_EQ(readFile(path), "previous");
}

// A large project, so that writing it takes a while.
IDataProject* largeProject(const std::string& marker) {
    IDataProject* project = newProject(0);
    THold<IFilesystemObject> filesystem(project->getFilesystemObject());
    THold<IString> label(text(marker));
    filesystem->setLabel(label.get());
    THold<IProjectDirectory> root(filesystem->getRoot());
    THold<IString> source(text("file:///data/some/rather/long/source/folder/file.bin"));
    THold<IString> nullSource(text("null:"));
    for (int folderIndex = 0; folderIndex < 20; ++folderIndex) {
        THold<IString> folderName(text("folder " + std::to_string(folderIndex)));
        THold<IProjectDirectory> directory(root->createDirectory(folderName.get(), nullSource.get()));
        for (int fileIndex = 0; fileIndex < 100; ++fileIndex) {
            THold<IString> fileName(text("file number " + std::to_string(fileIndex) + ".bin"));
            THold<IProjectNode> file(directory->createFile(fileName.get(), source.get(), fileIndex));
        }
    }
    return project;
}

TEST(ProjectFile, aSaveKilledHalfWayLeavesThePreviousFileWhole) {
    CScratchFolder folder("killed");
    const auto path = folder.path() / "project.crvprj";
    THold<IDataProject> previous(newProject(0));
    THold<IString> label(text("PREVIOUS"));
    THold<IFilesystemObject> filesystem(previous->getFilesystemObject());
    filesystem->setLabel(label.get());
    ASSERT_TRUE(save(previous.get(), path.string()));
    const std::string previousBytes = readFile(path);
    THold<IDataProject> next(largeProject("NEXT"));

    // How long one save takes here, so that the kills below land before,
    // during and after the writing of the temporary file.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(save(next.get(), (folder.path() / "timing.crvprj").string()));
    // The timing run writes a separate file, so the target still holds the previous project when
    // the kill loop starts.
    const auto saveTime = std::chrono::steady_clock::now() - started;
    std::filesystem::remove(folder.path() / "timing.crvprj");

    int leftHalfWritten = 0;
    // Kills at 1 to 12 tenths of saveTime, so the last two land after a save of normal length
    // would have finished.
    for (int tenth = 1; tenth <= 12; ++tenth) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child saves and leaves with _exit, which skips atexit handlers and static
        // destructors of the forked test process.
        if (child == 0) {
            save(next.get(), path.string());
            ::_exit(0);
        }
        std::this_thread::sleep_for(saveTime * tenth / 10);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // The file is the previous one, or the next one whole.
        const std::string bytes = readFile(path);
        THold<IDataProject> loaded(load(path.string()));
        ASSERT_TRUE(loaded) << "killed after " << tenth << " tenths of a save";
        THold<IFilesystemObject> loadedFilesystem(loaded->getFilesystemObject());
        const std::string loadedLabel = projectFileTest::shown(loadedFilesystem->getLabel());
        EXPECT_TRUE(bytes == previousBytes || loadedLabel == "\"NEXT\"") << loadedLabel;
        // Any entry besides the target is left over from the killed save. Those with data are
        // counted, all are removed, and the previous bytes are written back so every round starts
        // alike.
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            if (entry.path() == path)
                continue;
            leftHalfWritten += std::filesystem::file_size(entry.path()) > 0 ? 1 : 0;
            std::filesystem::remove(entry.path());
        }
        writeFile(path, previousBytes);
    }
    // The count is only printed, not checked, because how many kills land mid-write depends on
    // timing.
    std::printf("kills that left a temporary file with data: %d of 12\n", leftHalfWritten);
}

// Saves richProject and returns its bytes, the text the damaged cases edit; an empty result fails
// the test.
std::string validText() {
    THold<IDataProject> project(richProject());
    CScratchFolder folder("valid");
    const auto path = folder.path() / "valid.crvprj";
    save(project.get(), path.string());
    return readFile(path);
}

// Replaces only the first match. With no match the text comes back unchanged, which the ASSERT_NE
// in the case loop catches.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// A minimal document whose tree is `levels` nested dir elements without attributes; for example, 2
// gives <dir><dir></dir></dir>.
std::string nested(int levels) {
    std::string text = "<?xml version=\"1.0\"?><crvprj version=\"1\" type=\"data\" kind=\"0\" subtype=\"\"><options/>"
                       "<filesystem label=\"\"/><tree nodes=\"0\">";
    for (int i = 0; i < levels; ++i)
        text += "<dir>";
    for (int i = 0; i < levels; ++i)
        text += "</dir>";
    return text + "</tree></crvprj>";
}

// One root dir holding one file, with the name used for both name and username. The source and the
// claimed node count can be varied per case.
std::string withFile(const std::string& name, const std::string& source = "file:///data/a.bin",
                     const std::string& nodes = "1") {
    return "<?xml version=\"1.0\"?><crvprj version=\"1\" type=\"data\" kind=\"0\" subtype=\"\"><options/>"
           "<filesystem label=\"\"/><tree nodes=\"" + nodes + "\"><dir name=\"\" username=\"\" source=\"\" flag=\"0\" "
           "modified=\"0 0\" created=\"0 0\" accessed=\"0 0\" folder=\"\"><file name=\"" + name + "\" username=\"" +
           name + "\" source=\"" + source + "\" flag=\"0\" modified=\"0 0\" created=\"0 0\" accessed=\"0 0\" "
           "kind=\"1\" size=\"1\"/></dir></tree></crvprj>";
}

TEST(ProjectFile, damagedFilesGiveTheSerializersErrorAndNeverCrash) {
    const std::string valid = validText();
    ASSERT_FALSE(valid.empty());
    struct Case {
        std::string name;
        std::string bytes;
    };
    // Each case changes the document in one way. Together they cover structure, numbers out of
    // range, names that would escape or break a path, sources outside absolute file URLs, node
    // counts that do not match the tree, deep nesting and XML features.
    std::vector<Case> cases = {
        {"empty", ""},
        {"not xml", "this is no project"},
        {"other root", replaced(valid, "<crvprj", "<project")},
        {"newer version", replaced(valid, "version=\"1\" type", "version=\"2\" type")},
        {"other type", replaced(valid, "type=\"data\"", "type=\"audio\"")},
        {"size not a number", replaced(valid, "size=\"12345\"", "size=\"12x45\"")},
        {"negative size", replaced(valid, "size=\"12345\"", "size=\"-1\"")},
        {"size with a sign", replaced(valid, "size=\"12345\"", "size=\"+12345\"")},
        {"flag above a byte", replaced(valid, "flag=\"255\"", "flag=\"256\"")},
        {"unknown kind", replaced(valid, "kind=\"2\"", "kind=\"7\"")},
        {"unknown attribute", replaced(valid, "<file ", "<file colour=\"red\" ")},
        {"unknown element", replaced(valid, "<options>", "<options><shortcut/>")},
        {"unknown file-system name", replaced(valid, "value=\"Joliet\"", "value=\"FAT32\"")},
        {"time with a third number", replaced(valid, "accessed=\"", "accessed=\"5 ")},
        {"bad escape", replaced(valid, "%", "%G")},
        {"escaped NUL", replaced(valid, "name=\"plain.txt\"", "name=\"plain%00.txt\"")},
        {"dot dot name", withFile("..")},
        {"dot name", withFile(".")},
        {"absolute name", withFile("/etc/passwd")},
        {"escaped absolute name", withFile("%2Fetc%2Fpasswd")},
        {"name with a slash", withFile("a/b")},
        {"empty name", withFile("")},
        {"source climbing up", withFile("a.bin", "file:///data/../etc/shadow")},
        {"relative source", withFile("a.bin", "file:data/a.bin")},
        {"unknown source scheme", withFile("a.bin", "http://example.com/a.bin")},
        {"millions of claimed nodes", withFile("a.bin", "file:///data/a.bin", "50000000")},
        {"fewer nodes than claimed", withFile("a.bin", "file:///data/a.bin", "2")},
        {"negative node count", withFile("a.bin", "file:///data/a.bin", "-1")},
        {"nested 100000 deep", nested(100000)},
        {"nested just too deep", nested(kMaxProjectDepth + 2)},
        {"comment", replaced(valid, "<options>", "<!-- </dir></dir></dir> --><options>")},
        {"doctype", "<!DOCTYPE crvprj [<!ENTITY a \"b\">]>" + valid.substr(valid.find("<crvprj"))},
        {"two roots", valid + "<crvprj/>"},
        {"raw control character", replaced(valid, "plain.txt", "plain\x01.txt")},
    };
    // Adds six truncations, ranging from a single byte to two bytes short of the end.
    for (size_t cut : {size_t{1}, size_t{40}, valid.size() / 3, valid.size() / 2, valid.size() - 10, valid.size() - 2})
        cases.push_back({"truncated at " + std::to_string(cut), valid.substr(0, cut)});

    CScratchFolder folder("damaged");
    const auto path = folder.path() / "damaged.crvprj";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fails the case if its edit did not match, since an unchanged file would load and make
        // the expectations below meaningless.
        ASSERT_NE(c.bytes, valid);
        writeFile(path, c.bytes);
        VLMX_SetLastError(0, nullptr);
        THold<IDataProject> loaded(load(path.string()));
        EXPECT_FALSE(loaded);
        // Every case must give no project and exactly the damaged-file code.
        EXPECT_EQ(VLMX_GetLastError(), kResultProjectFileDamaged);
    }
    // The cases change the file where they mean to: the valid file loads,
    // and so do the hand-written forms with a good name and depth.
    for (const std::string& good : {valid, withFile("a.bin"), withFile("back\\slash%0Aand newline")}) {
        writeFile(path, good);
        THold<IDataProject> loaded(load(path.string()));
        EXPECT_TRUE(loaded) << good.substr(0, 200);
    }
}

}  // namespace
}  // namespace vlmx::engine
