/*
 * Tests how CFileTypesManager looks up file types by extension and by file URI, and how it
 * enumerates types and perceived-type groups; it also tests CFileType icons and the CMimeDatabase
 * type-name check. Each test first builds a MimeFixture. The fixture writes a small
 * shared-mime-info database (globs2, aliases, subclasses, icon lists and per-type XML) and a
 * default application into a temporary folder, and points the XDG variables and PATH at that
 * folder, so a manager created afterwards reads only these files. The expectations show that type
 * objects are cached per exact extension text, per folder path and per program path. Types without
 * a description are not cached. A finished enumeration is reused, and a stopped one is loaded
 * again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "environmentTestSupport.h"
#include "peru/CString.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "peru/win32/CFileType.h"
#include "peru/win32/CFileTypesManager.h"
#include "peru/win32/CMimeDatabase.h"
#include "peru/win32/CSystemImageList.h"
#include "tempFolderTestSupport.h"
#include "timeZoneTestSupport.h"

namespace peru::win32 {
namespace {

using test::utf8;

// A small MIME database and a default application for MP3 files, with every
// XDG folder pointed into the test's own folder.
class MimeFixture {
public:
    // m_folder is declared before the environment variables, so it already exists when the
    // initializers call m_folder.file. The variables are set before the body writes any file.
    MimeFixture()
        : m_dataHome("XDG_DATA_HOME", m_folder.file("home-data")),
          m_dataDirs("XDG_DATA_DIRS", m_folder.file("data")),
          m_configHome("XDG_CONFIG_HOME", m_folder.file("config")),
          m_configDirs("XDG_CONFIG_DIRS", m_folder.file("config-dirs")),
          m_path("PATH", m_folder.file("bin")) {
        for (const char* folder : {"data/mime/audio", "data/mime/application", "data/mime/text", "data/mime/image",
                                   "data/mime/inode", "data/applications", "config", "bin"})
            std::filesystem::create_directories(m_folder.file(folder));
        // Each line is weight:type:pattern, with an optional flag field. The "cs" flag makes *.C
        // case-sensitive, so ".C" maps to C++ source while ".c" maps to C source. The two *.dat
        // types differ in weight, and the expected "Heavy data" is the one with weight 80. The
        // last line names a type whose path would leave the database folder.
        writeMime("globs2",
                  "# comment line\n"
                  "50:audio/mpeg:*.mp3\n"
                  "50:audio/x-mp3-alias:*.mp2\n"
                  "50:text/x-c++src:*.C:cs\n"
                  "50:text/x-csrc:*.c\n"
                  "80:application/x-heavy:*.dat\n"
                  "40:application/x-light:*.dat\n"
                  "50:application/x-ms-dos-executable:*.exe\n"
                  "50:application/x-sharedlib:*.so\n"
                  "50:application/xml:*.xml\n"
                  "50:image/png:*.png\n"
                  "50:application/zip:*.zip\n"
                  "50:application/x-nameless:*.nameless\n"
                  "50:application/x-later:*.later\n"
                  "50:text/plain:README*\n"
                  "50:../../etc/passwd:*.evil\n");
        // The alias makes ".mp2" answer with the audio/mpeg description.
        writeMime("aliases", "audio/x-mp3-alias audio/mpeg\n");
        // These subclasses put XML and C source under text/plain, so both land in the Text Files
        // group and get perceived type 1.
        writeMime("subclasses", "application/xml text/plain\ntext/x-csrc text/plain\n");
        writeMime("icons", "application/x-sharedlib:application-x-generic\n");
        // audio/mpeg gets audio-x-generic from this list. Types that are not listed still end in a
        // generic name made from their top-level part, such as text-x-generic for ".c" and
        // application-x-generic for ".dat".
        writeMime("generic-icons",
                  "audio/mpeg:audio-x-generic\napplication/x-sharedlib:application-x-generic\n");
        // The descriptions used by the tests. The &amp; entity must come back as "&". x-later gets
        // only the German comment, and x-nameless gets no XML file at all; neither yields a file
        // type.
        writeType("audio/mpeg", "MP3 audio");
        writeType("text/x-c++src", "C++ source code");
        writeType("text/x-csrc", "C source code");
        writeType("application/x-heavy", "Heavy data");
        writeType("application/x-light", "Light data");
        writeType("application/x-ms-dos-executable", "DOS/Windows executable");
        writeType("application/x-sharedlib", "Shared library");
        writeType("application/xml", "XML document &amp; more");
        writeType("image/png", "PNG image");
        writeType("application/zip", "Zip archive");
        writeType("application/x-later", "");
        writeType("inode/directory", "Folder");
        writeType("text/plain", "Plain text");
        // The default application's Exec line is "player %U". The tests expect the name "player",
        // resolved through PATH to bin/player, which is made executable here.
        test::writeFile(m_folder.file("config/mimeapps.list"), "[Default Applications]\naudio/mpeg=player.desktop\n");
        test::writeFile(m_folder.file("data/applications/player.desktop"),
                        "[Desktop Entry]\nName=Player\nExec=player %U\n");
        test::writeFile(m_folder.file("bin/player"), "#!/bin/sh\n");
        std::filesystem::permissions(m_folder.file("bin/player"), std::filesystem::perms::owner_all);
    }

    // Always writes a German-language comment first. The unlabelled comment is added only when the
    // text is non-empty, so an empty comment leaves the type with no description.
    // TypeWithoutNameIsAskedAgain calls this again to add a name later.
    void writeType(const std::string& type, const std::string& comment) {
        std::string xml = "<?xml version=\"1.0\"?>\n<mime-type xmlns=\"http://www.freedesktop.org/standards/"
                          "shared-mime-info\" type=\"" + type + "\">\n  <comment xml:lang=\"de\">Deutsch</comment>\n";
        if (!comment.empty()) xml += "  <comment>" + comment + "</comment>\n";
        test::writeFile(m_folder.file("data/mime/" + type + ".xml"), xml + "</mime-type>\n");
    }
    const test::TempFolder& folder() const { return m_folder; }

private:
    void writeMime(const std::string& name, const std::string& content) {
        test::writeFile(m_folder.file("data/mime/" + name), content);
    }

    test::TempFolder m_folder;
    test::ScopedEnvironmentVariable m_dataHome, m_dataDirs, m_configHome, m_configDirs, m_path;
};

// Gives an empty string when the type has no icon URI, so cases can compare it as text.
std::string iconOf(const P<IFileType>& fileType) {
    const P<IURI> icon = fileType->getIconURI();
    return icon ? utf8(icon->toUTF8String()) : std::string();
}

std::vector<std::string> extensionsOf(const P<IFileType>& fileType) {
    std::vector<std::string> extensions;
    // Each element of the enumeration is cast to IString before it is turned into UTF-8.
    for (P<IEnum> elements = fileType->getExtensions(); elements->hasMoreElements();)
        extensions.push_back(utf8(String(cast<IString>(elements->next().get()))));
    return extensions;
}

// Asks the shared system image list for the index of this list of names, so the expected URI uses
// the same index the manager got.
std::string sysIconOf(const std::vector<std::string>& names) {
    return "winsysicon:" + std::to_string(CSystemImageList::getInstance().getIndex(names));
}

struct FileTypeCase {
    const char* extension;
    // A null description means the lookup must return no file type.
    const char* description;  // null: no file type
    std::vector<std::string> iconNames;  // the system image list entry, or empty
    const char* iconURI;                 // when there is no system image list entry
};

// Lets gtest name a failing case by its extension rather than printing the raw struct bytes.
void PrintTo(const FileTypeCase& c, std::ostream* out) { *out << "extension \"" << c.extension << "\""; }

class FileTypeLookupTest : public testing::TestWithParam<FileTypeCase> {};

TEST_P(FileTypeLookupTest, DescribesTheExtension) {
    const FileTypeCase& c = GetParam();
    MimeFixture fixture;
    P<CFileTypesManager> manager = createObject<CFileTypesManager>(__FILE__, __LINE__);
    const P<IFileType> fileType = manager->getFileType(String(c.extension));
    if (!c.description) {
        EXPECT_FALSE(fileType) << c.extension;
        return;
    }
    ASSERT_TRUE(fileType) << c.extension;
    EXPECT_EQ(utf8(fileType->getDescription()), c.description);
    EXPECT_EQ(extensionsOf(fileType), std::vector<std::string>{c.extension});
    // When iconNames is empty, the expected icon is the fixed iconURI; otherwise it is the image
    // list entry for those names.
    EXPECT_EQ(iconOf(fileType), c.iconNames.empty() ? std::string(c.iconURI) : sysIconOf(c.iconNames));
    EXPECT_FALSE(cast<IWin32FileType>(fileType.get())->isGroup());
}

// ".MP3" and "*.mp3" both resolve like ".mp3". The names expected from the image list are the type
// with its slash turned into a dash, followed by the generic name. ".exe" and ".so" get resource
// icons instead. Empty or unknown extensions, and types without a usable name or description, give
// none.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileTypeLookupTest,
    testing::Values(FileTypeCase{".mp3", "MP3 audio", {"audio-mpeg", "audio-x-generic"}, nullptr},
                    FileTypeCase{".MP3", "MP3 audio", {"audio-mpeg", "audio-x-generic"}, nullptr},
                    FileTypeCase{"*.mp3", "MP3 audio", {"audio-mpeg", "audio-x-generic"}, nullptr},
                    FileTypeCase{".mp2", "MP3 audio", {"audio-mpeg", "audio-x-generic"}, nullptr},
                    FileTypeCase{".C", "C++ source code", {"text-x-c++src", "text-x-generic"}, nullptr},
                    FileTypeCase{".c", "C source code", {"text-x-csrc", "text-x-generic"}, nullptr},
                    FileTypeCase{".dat", "Heavy data", {"application-x-heavy", "application-x-generic"}, nullptr},
                    FileTypeCase{".exe", "DOS/Windows executable", {}, "winresicon:imageres.dll,-15"},
                    FileTypeCase{".so", "Shared library", {}, "winresicon:imageres.dll,-2"},
                    FileTypeCase{".xml", "XML document & more", {"application-xml", "application-x-generic"},
                                 nullptr},
                    FileTypeCase{".nameless", nullptr, {}, nullptr},
                    FileTypeCase{".later", nullptr, {}, nullptr},
                    FileTypeCase{".evil", nullptr, {}, nullptr},
                    FileTypeCase{".unknown", nullptr, {}, nullptr},
                    FileTypeCase{"", nullptr, {}, nullptr}));

// The cache is keyed by the exact extension text. ".MP3" and ".mp3" give the same description but
// different objects, and each is stable on repeated calls.
TEST(FileTypesManagerTest, SameExtensionTextGivesTheSameObject) {
    MimeFixture fixture;
    P<CFileTypesManager> manager = createObject<CFileTypesManager>(__FILE__, __LINE__);
    const P<IFileType> lower = manager->getFileType(".mp3");
    EXPECT_EQ(manager->getFileType(".mp3").get(), lower.get());
    const P<IFileType> upper = manager->getFileType(".MP3");
    EXPECT_NE(upper.get(), lower.get());
    EXPECT_EQ(manager->getFileType(".MP3").get(), upper.get());
}

TEST(FileTypesManagerTest, DefaultApplicationOpensTheType) {
    MimeFixture fixture;
    P<CFileTypesManager> manager = createObject<CFileTypesManager>(__FILE__, __LINE__);
    const P<IFileType> mp3 = manager->getFileType(".mp3");
    ASSERT_TRUE(mp3);
    EXPECT_EQ(utf8(mp3->getApplicationName()), "player");
    ASSERT_TRUE(mp3->getExecutableURI());
    EXPECT_EQ(utf8(mp3->getExecutableURI()->getPath()), fixture.folder().file("bin/player"));
    // There is no default application for image/png, so its type has no executable URI.
    EXPECT_FALSE(manager->getFileType(".png")->getExecutableURI());
}

// Nothing is cached for a type without a name, so a name added later is found.
TEST(FileTypesManagerTest, TypeWithoutNameIsAskedAgain) {
    MimeFixture fixture;
    P<CFileTypesManager> manager = createObject<CFileTypesManager>(__FILE__, __LINE__);
    EXPECT_FALSE(manager->getFileType(".later"));
    // The XML is rewritten after the first failed lookup. Because nothing was cached for that
    // miss, the second lookup reads the new comment.
    fixture.writeType("application/x-later", "Later type");
    const P<IFileType> later = manager->getFileType(".later");
    ASSERT_TRUE(later);
    EXPECT_EQ(utf8(later->getDescription()), "Later type");
}

// The tests expect the following. A URI with an extension shares that extension's object. A
// trailing slash gives a "Folder" type with system icon 3, cached per path. ".exe" files get a
// type per path. ".lnk" files and a null URI give no type.
TEST(FileTypesManagerTest, FileURIsUseTheirExtensionFoldersAndProgramsTheirPath) {
    MimeFixture fixture;
    P<CFileTypesManager> manager = createObject<CFileTypesManager>(__FILE__, __LINE__);
    const std::string root = fixture.folder().path().string();

    EXPECT_EQ(manager->getFileTypeOf(test::fileURI(root + "/song.mp3")).get(), manager->getFileType(".mp3").get());

    const P<IFileType> folder = manager->getFileTypeOf(test::fileURI(root + "/music/"));
    ASSERT_TRUE(folder);
    EXPECT_EQ(utf8(folder->getDescription()), "Folder");
    EXPECT_EQ(iconOf(folder), "winsysicon:3");
    EXPECT_EQ(manager->getFileTypeOf(test::fileURI(root + "/music/")).get(), folder.get());
    EXPECT_NE(manager->getFileTypeOf(test::fileURI(root + "/other/")).get(), folder.get());

    const P<IFileType> program = manager->getFileTypeOf(test::fileURI(root + "/setup.exe"));
    ASSERT_TRUE(program);
    EXPECT_EQ(utf8(program->getDescription()), "DOS/Windows executable");
    EXPECT_EQ(manager->getFileTypeOf(test::fileURI(root + "/setup.exe")).get(), program.get());
    EXPECT_NE(manager->getFileTypeOf(test::fileURI(root + "/install.exe")).get(), program.get());
    EXPECT_FALSE(manager->getFileTypeOf(test::fileURI(root + "/link.lnk")));
    EXPECT_FALSE(manager->getFileTypeOf(nullptr));
}

// Aliases resolve before the check, and the subclasses of text/plain count as text (1). video/mp4
// and application/pdf have no file in the fixture but are still classed as 4 and 6.
// application/octet-stream gives 0.
TEST(FileTypesManagerTest, PerceivedTypesComeFromTheMimeType) {
    MimeFixture fixture;
    const CMimeDatabase database;
    struct Case {
        const char* mimeType;
        int32_t perceived;
    };
    for (const Case& c : {Case{"image/png", 2}, Case{"audio/mpeg", 3}, Case{"audio/x-mp3-alias", 3},
                          Case{"video/mp4", 4}, Case{"text/plain", 1}, Case{"application/xml", 1},
                          Case{"text/x-csrc", 1}, Case{"application/zip", 5}, Case{"application/x-sharedlib", 7},
                          Case{"application/x-ms-dos-executable", 8}, Case{"application/pdf", 6},
                          Case{"application/octet-stream", 0}}) {
        EXPECT_EQ(CFileTypesManager::perceivedTypeOf(database, c.mimeType), c.perceived) << c.mimeType;
    }
}

class RecordingCallback : public CObject, public virtual IFileTypeCallback {
public:
    // A negative stopAfter never stops the enumeration.
    explicit RecordingCallback(int stopAfter = -1) : m_stopAfter(stopAfter) {}
    bool onFileType(const P<IFileType>& fileType, int32_t argument) override {
        EXPECT_EQ(argument, 42);
        seen.push_back(fileType);
        // This returns false once stopAfter types have been seen. With stopAfter 1, the first call
        // pushes one type, and 1 < 1 is false, so the enumeration stops there.
        return m_stopAfter < 0 || static_cast<int>(seen.size()) < m_stopAfter;
    }
    std::vector<P<IFileType>> seen;

private:
    int m_stopAfter;
};

// Eleven extension rows, sorted by extension, come first, followed by five perceived-type groups.
// ".later" and ".nameless" appear here with empty descriptions, even though getFileType returns
// none for them.
TEST(FileTypesManagerTest, EnumerationListsExtensionsThenGroups) {
    MimeFixture fixture;
    P<CFileTypesManager> manager = createObject<CFileTypesManager>(__FILE__, __LINE__);
    P<RecordingCallback> callback = createObject<RecordingCallback>(__FILE__, __LINE__);
    ASSERT_TRUE(manager->enumerateFileTypes(callback, 42));

    std::vector<std::string> rows;
    for (const P<IFileType>& fileType : callback->seen) {
        std::string row = utf8(fileType->getDescription()) + " |";
        for (const std::string& extension : extensionsOf(fileType)) row += " " + extension;
        rows.push_back(row);
    }
    const std::vector<std::string> extensionRows(rows.begin(), rows.end() - 5);
    EXPECT_EQ(extensionRows, (std::vector<std::string>{"C source code | .c", "Heavy data | .dat",
                                                       "DOS/Windows executable | .exe", " | .later",
                                                       "MP3 audio | .mp2", "MP3 audio | .mp3", " | .nameless",
                                                       "PNG image | .png", "Shared library | .so",
                                                       "XML document & more | .xml", "Zip archive | .zip"}));
    const std::vector<std::string> groupRows(rows.end() - 5, rows.end());
    EXPECT_EQ(groupRows, (std::vector<std::string>{"Image Files | .png", "Audio Files | .mp2 .mp3",
                                                   "Text Files | .c .xml", "Compressed Files | .zip",
                                                   "System Files | .so"}));
    for (auto it = callback->seen.end() - 5; it != callback->seen.end(); ++it)
        EXPECT_TRUE(cast<IWin32FileType>(it->get())->isGroup());
    // The last group, System Files, carries perceived type 7, the same value given to
    // application/x-sharedlib.
    EXPECT_EQ(cast<IWin32FileType>(callback->seen.back().get())->getPerceivedType(), 7);
    // The only system type has the unknown-file icon, so its group ends with it.
    EXPECT_EQ(iconOf(callback->seen.back()), "winsysicon:0");
    // Four from the end is the Audio Files group, whose icon comes from the audio/mpeg names.
    EXPECT_EQ(iconOf(callback->seen[callback->seen.size() - 4]), sysIconOf({"audio-mpeg", "audio-x-generic"}));

    // Loaded once: the same objects come again.
    P<RecordingCallback> again = createObject<RecordingCallback>(__FILE__, __LINE__);
    EXPECT_TRUE(manager->enumerateFileTypes(again, 42));
    ASSERT_EQ(again->seen.size(), callback->seen.size());
    EXPECT_EQ(again->seen.front().get(), callback->seen.front().get());
    // A null callback still counts as a completed enumeration and returns true.
    EXPECT_TRUE(manager->enumerateFileTypes(nullptr, 0));
}

TEST(FileTypesManagerTest, StoppedEnumerationLoadsAgainFromTheStart) {
    MimeFixture fixture;
    P<CFileTypesManager> manager = createObject<CFileTypesManager>(__FILE__, __LINE__);
    P<RecordingCallback> stopAtFirst = createObject<RecordingCallback>(__FILE__, __LINE__, 1);
    EXPECT_FALSE(manager->enumerateFileTypes(stopAtFirst, 42));
    EXPECT_EQ(stopAtFirst->seen.size(), 1u);

    // Thirteen is the 11 extension rows plus 2 groups, so the stop lands inside the groups.
    P<RecordingCallback> stopInGroups = createObject<RecordingCallback>(__FILE__, __LINE__, 13);
    EXPECT_FALSE(manager->enumerateFileTypes(stopInGroups, 42));
    EXPECT_TRUE(cast<IWin32FileType>(stopInGroups->seen.back().get())->isGroup());

    P<RecordingCallback> all = createObject<RecordingCallback>(__FILE__, __LINE__);
    EXPECT_TRUE(manager->enumerateFileTypes(all, 42));
    // 11 extension rows plus 5 groups gives 16. The first object differs from the stopped run's,
    // which shows the types were loaded again after the stop.
    EXPECT_EQ(all->seen.size(), 16u);
    EXPECT_NE(all->seen.front().get(), stopAtFirst->seen.front().get());
    EXPECT_EQ(utf8(all->seen.front()->getDescription()), "C source code");
}

TEST(FileTypeTest, IconIsTheSystemEntryElseTheStoredURI) {
    P<CFileType> fileType = createObject<CFileType>(__FILE__, __LINE__);
    EXPECT_FALSE(fileType->getIconURI());
    P<IURI> stored = test::fileURI("/icons/a.png");
    fileType->setIconURI(stored);
    // The stored URI is not handed back as the same object; a new one with the same text is
    // returned.
    EXPECT_NE(fileType->getIconURI().get(), stored.get());
    EXPECT_EQ(utf8(fileType->getIconURI()->toUTF8String()), "file:///icons/a.png");
    // Once a system index is set, it takes precedence over the stored URI.
    fileType->setSystemIconIndex(0);
    EXPECT_EQ(iconOf(fileType), "winsysicon:0");
    // Constructing with a description and an index of 17 gives "winsysicon:17" directly.
    EXPECT_EQ(iconOf(createObject<CFileType>(__FILE__, __LINE__, String("Text"), 17)), "winsysicon:17");
}

TEST(MimeDatabaseTest, TypeNamesThatCouldLeaveTheDatabaseAreRefused) {
    struct Case {
        const char* name;
        bool valid;
    };
    // Only a name of two non-empty parts joined by one slash is accepted. Names containing "..", a
    // space or a second slash are refused.
    for (const Case& c : {Case{"audio/mpeg", true}, Case{"application/vnd.ms-cab-compressed", true},
                          Case{"text/x-c++src", true}, Case{"../../etc/passwd", false}, Case{"audio/../x", false},
                          Case{"audio/..", false}, Case{"audio", false}, Case{"/mpeg", false},
                          Case{"audio/", false}, Case{"a/b/c", false}, Case{"audio/mp eg", false}}) {
        EXPECT_EQ(CMimeDatabase::isValidTypeName(c.name), c.valid) << c.name;
    }
}

} // namespace
} // namespace peru::win32
