// The embedded-object listing (91) through the entry points: the ISO
// enumerator registered on the manager's file access lists the ISO 9660
// and Joliet trees of image files that xorriso and our own writer made,
// hands out their files' bytes, opens each session of a multi-session image
// at its offset, and refuses malformed names with -201.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/CLastError.h"
#include "core/resultCodes.h"
#include "creator/projectTreeSupport.h"
#include "imaging/imageTestSupport.h"
#include "vlmx/IEmbeddedEntry.h"
#include "vlmx/IEmbeddedObjects.h"
#include "vlmx/IEnum.h"
#include "vlmx/IFileAccess.h"
#include "vlmx/IManager.h"
#include "vlmx/IReadStream.h"
#include "vlmx/IString.h"
#include "vlmx/entryPoints.h"

namespace vlmx::engine {
namespace {

using imageTest::contentOf;
using imageTest::quoted;
using imageTest::run;
using projectTree::CScratchFolder;
using projectTree::Entry;
using projectTree::text;

// Two folders, one of them (docs/inner) empty, and three files; checkImage expects these exact
// sizes back from both trees.
std::vector<Entry> sourceTree() {
    return {{"docs/"}, {"docs/inner/"}, {"docs/readme.txt", 3000}, {"top.dat", 70000}, {"Ünïcödé.txt", 1234}};
}

// The source tree written below scratch/source and an image of it that
// xorriso made with the given options.
std::filesystem::path xorrisoImage(const CScratchFolder& scratch, const std::string& name, const std::string& options) {
    for (const Entry& entry : sourceTree())
        projectTree::writeEntry(scratch.path() / "source", entry);
    const auto image = scratch.path() / name;
    const std::string tree = quoted(scratch.path() / "source");
    // In mkisofs emulation, "-J" adds a Joliet tree, while empty options give an image with the
    // ISO 9660 tree alone, which the refusal test uses as its image without Joliet.
    const int code = run("xorriso -as mkisofs " + options + " -o " + quoted(image) + " " + tree);
    // An empty path tells the caller that xorriso failed, and every caller asserts on it before
    // using the image.
    return code == 0 ? image : std::filesystem::path();
}

// The defaulted == lets EXPECT_EQ on whole Listing maps check each step's mode and size together;
// the expected listings give directories size 0.
struct Listed {
    int32_t mode;
    int64_t size;
    bool operator==(const Listed&) const = default;
};
using Listing = std::map<std::string, Listed>;

std::string textOf(IString* value) {
    return value ? std::string(value->getText()) : std::string();
}

// The last step of an entry's name, without a directory's "/".
std::string stepOf(std::string name) {
    if (!name.empty() && name.back() == '/')
        name.pop_back();
    return name.substr(name.rfind('/') + 1);
}

// A null enumerator gives an empty map, the same as an empty folder, which is why refusals are
// checked through listingRefusal instead. Entries are keyed by their last step, so two entries
// with the same step would leave one key.
Listing listingOf(IEnum* entries) {
    Listing listing;
    while (entries && entries->hasMore()) {
        void* out = nullptr;
        THold<IEmbeddedEntry> entry(static_cast<IEmbeddedEntry*>(entries->next(IEmbeddedEntry::kId, &out)));
        THold<IString> name(entry->getName());
        listing[stepOf(textOf(name.get()))] = {entry->getMode(), entry->getSize()};
    }
    return listing;
}

std::string bytesOf(IReadStream* stream) {
    // The buffer is sized from GetLength; a zero-length stream skips ReadEx and returns an empty
    // string, while a null stream or a failed read gives the "<unreadable>" marker, which a
    // directory read is expected to produce.
    std::string bytes(stream ? static_cast<size_t>(stream->GetLength()) : 0, '\0');
    if (!stream || (!bytes.empty() && !stream->ReadEx(bytes.data(), static_cast<uint32_t>(bytes.size()))))
        return "<unreadable>";
    return bytes;
}

class IsoFilesystemEnumerator : public testing::Test {
protected:
    void SetUp() override {
        // The manager must have the ISO enumerator registered on its file access before
        // IEmbeddedObjects can resolve "embobj:" names; the factory's second argument is refused
        // when it is 13 (see the end of the refusal test).
        THold<IInterface> enumerator(VLMX_CreateIsoFilesystemEnumerator(VLMX_GetMan(), 12));
        ASSERT_TRUE(enumerator);
        void* access = nullptr;
        ASSERT_TRUE(VLMX_GetMan()->QueryInterface(IFileAccess::kId, &access));
        THold<IFileAccess> fileAccess(static_cast<IFileAccess*>(access));
        fileAccess->registerFilesystemEnumerator(enumerator.get());
        void* objects = nullptr;
        ASSERT_TRUE(VLMX_GetMan()->QueryInterface(IEmbeddedObjects::kId, &objects));
        // The raw pointer keeps the reference from QueryInterface and is released in TearDown.
        m_objects = static_cast<IEmbeddedObjects*>(objects);
    }
    void TearDown() override {
        if (m_objects)
            m_objects->Release();
    }

    // For example image "/s/x.iso" with offset 65536 gives "embobj:/s/x.iso#fs@65536:/", to which
    // callers append "joliet/" or "iso9660/" and a path.
    std::string base(const std::filesystem::path& image, int64_t offset = 0) const {
        return "embobj:" + image.string() + "#fs@" + std::to_string(offset) + ":/";
    }
    Listing list(const std::string& pattern) {
        THold<IString> value(text(pattern));
        THold<IEnum> entries(m_objects->openListing(value.get()));
        return listingOf(entries.get());
    }
    std::string read(const std::string& name) {
        THold<IString> value(text(name));
        THold<IReadStream> stream(m_objects->openReadStream(value.get()));
        return bytesOf(stream.get());
    }
    // The last result of a refused entry (0 when one was opened).
    int32_t entryRefusal(const std::string& name) {
        THold<IString> value(text(name));
        // The last error is cleared first so that a code left by an earlier call is not taken for
        // this refusal.
        CLastError::set(0, nullptr);
        THold<IEmbeddedEntry> entry(m_objects->openEntry(value.get()));
        return entry ? 0 : CLastError::getCode();
    }
    // The last result of a refused listing (0 when one was opened).
    int32_t listingRefusal(const std::string& pattern) {
        THold<IString> value(text(pattern));
        CLastError::set(0, nullptr);
        THold<IEnum> listing(m_objects->openListing(value.get()));
        return listing ? 0 : CLastError::getCode();
    }

    // The two trees and a file of an image holding sourceTree below source.
    void checkImage(const std::filesystem::path& image, const std::filesystem::path& source) {
        // The Joliet tree keeps the source's case and Unicode names, so its listings are compared
        // whole.
        const std::string joliet = base(image) + "joliet/";
        const Listing jolietRoot = {{"docs", {IEmbeddedEntry::kDirectory, 0}},
                                    {"top.dat", {IEmbeddedEntry::kFile, 70000}},
                                    {"Ünïcödé.txt", {IEmbeddedEntry::kFile, 1234}}};
        EXPECT_EQ(list(joliet + "*.*"), jolietRoot);
        const Listing docs = {{"inner", {IEmbeddedEntry::kDirectory, 0}},
                              {"readme.txt", {IEmbeddedEntry::kFile, 3000}}};
        EXPECT_EQ(list(joliet + "docs/*.*"), docs);
        EXPECT_EQ(list(joliet + "docs/inner/*.*"), Listing{});
        EXPECT_TRUE(read(joliet + "docs/readme.txt") == contentOf(source / "docs/readme.txt"));
        EXPECT_TRUE(read(joliet + "Ünïcödé.txt") == contentOf(source / "Ünïcödé.txt"));

        // The ISO 9660 tree gives upper-case names; only its count and two entries by name are
        // checked.
        const Listing isoRoot = list(base(image) + "iso9660/*.*");
        EXPECT_EQ(isoRoot.size(), 3u);
        EXPECT_EQ(isoRoot.at("DOCS"), (Listed{IEmbeddedEntry::kDirectory, 0}));
        EXPECT_EQ(isoRoot.at("TOP.DAT"), (Listed{IEmbeddedEntry::kFile, 70000}));
        EXPECT_TRUE(read(base(image) + "iso9660/TOP.DAT") == contentOf(source / "top.dat"));

        // An entry opened by name hands out its bytes and its own name again.
        THold<IString> name(text(joliet + "docs/readme.txt"));
        THold<IEmbeddedEntry> entry(m_objects->openEntry(name.get()));
        ASSERT_TRUE(entry);
        THold<IString> again(entry->getName());
        EXPECT_EQ(textOf(again.get()), joliet + "docs/readme.txt");
        // An entry for a file has no listing of its own.
        EXPECT_EQ(entry->openListing(), nullptr);
        THold<IReadStream> stream(entry->openReadStream());
        EXPECT_TRUE(bytesOf(stream.get()) == contentOf(source / "docs/readme.txt"));
    }

    IEmbeddedObjects* m_objects = nullptr;
};

TEST_F(IsoFilesystemEnumerator, listsAnImageThatXorrisoMade) {
    CScratchFolder scratch("enumerator-xorriso");
    // "-J" gives the image the Joliet tree that checkImage lists.
    const auto image = xorrisoImage(scratch, "xorriso.iso", "-J");
    ASSERT_FALSE(image.empty());
    checkImage(image, scratch.path() / "source");
}

TEST_F(IsoFilesystemEnumerator, listsAnImageThatOurWriterMade) {
    CScratchFolder scratch("enumerator-own");
    const auto source = scratch.path() / "source";
    THold<IDataProject> project(
        projectTree::makeProject(source, sourceTree(), {"ISO9660-Level 2", "Joliet"}, "LISTED"));
    ASSERT_TRUE(project);
    // The same checks run on an image made by the engine's own writer from the same tree.
    THold<ISessionedDiscImage> prepared(imageTest::preparedImage(project.get()));
    const auto image = scratch.path() / "own.iso";
    ASSERT_TRUE(prepared && imageTest::writeSource(prepared.get(), image));
    checkImage(image, source);
}

// xorriso writes each session of a file image at its own block (32, then
// 64) and keeps the newest descriptors at block 16 as well.
TEST_F(IsoFilesystemEnumerator, opensEachSessionAtItsOffsetAndNothingBetween) {
    CScratchFolder scratch("enumerator-sessions");
    for (const Entry& entry : std::vector<Entry>{{"a/one.txt", 100}, {"b/two.txt", 200}})
        projectTree::writeEntry(scratch.path(), entry);
    const auto image = scratch.path() / "sessions.iso";
    // The "stdio:" prefix lets xorriso treat a plain file as its drive, so both commits append
    // sessions to one file.
    const std::string device = quoted(std::filesystem::path("stdio:" + image.string()));
    ASSERT_EQ(run("xorriso -outdev " + device + " -joliet on -map " + quoted(scratch.path() / "a") + " /a -commit"),
              0);
    // "-dev" loads the existing image and the commit adds a second session holding /b beside /a.
    ASSERT_EQ(run("xorriso -dev " + device + " -joliet on -map " + quoted(scratch.path() / "b") + " /b -commit"), 0);
    const Listing first = {{"a", {IEmbeddedEntry::kDirectory, 0}}};
    const Listing both = {{"a", {IEmbeddedEntry::kDirectory, 0}}, {"b", {IEmbeddedEntry::kDirectory, 0}}};
    // Block 32 is 65536 bytes in and holds only the first session, and block 64 is 131072 bytes in
    // and sees both; offset 0 also sees both through the newest descriptors at block 16.
    EXPECT_EQ(list(base(image, 32 * 2048) + "joliet/*.*"), first);
    EXPECT_EQ(list(base(image, 64 * 2048) + "joliet/*.*"), both);
    EXPECT_EQ(list(base(image) + "joliet/*.*"), both);
    EXPECT_TRUE(read(base(image, 64 * 2048) + "joliet/b/two.txt") == contentOf(scratch.path() / "b/two.txt"));
    // Block 40 lies between the sessions, a multiple of 2048 with no descriptors, so the image is
    // reported damaged.
    EXPECT_EQ(listingRefusal(base(image, 40 * 2048) + "joliet/*.*"), kResultImageFileDamaged);
    // An offset that is not a multiple of 2048, or one at the file's end, is a bad argument, not a
    // damaged image.
    EXPECT_EQ(listingRefusal(base(image, 64 * 2048 + 1) + "joliet/*.*"), kResultInvalidArgument);
    const auto length = static_cast<int64_t>(std::filesystem::file_size(image));
    EXPECT_EQ(listingRefusal(base(image, length) + "joliet/*.*"), kResultInvalidArgument);
}

// Joliet names that an image may hold but no path step can be: "..", and a
// name with "/". Such entries are left out of the listing.
TEST_F(IsoFilesystemEnumerator, leavesOutEntriesWhoseNamesCannotBeAStep) {
    CScratchFolder scratch("enumerator-hostile");
    const auto image = xorrisoImage(scratch, "hostile.iso", "-J");
    ASSERT_FALSE(image.empty());
    std::string bytes = contentOf(image);
    // Joliet stores names as big-endian UCS-2, so "top" is searched as the bytes
    // 0,'t',0,'o',0,'p'.
    const auto wide = [](const std::string& ascii) {
        std::string text;
        for (char c : ascii)
            text += std::string(1, '\0') + c;
        return text;
    };
    const size_t top = bytes.find(wide("top.dat"));
    const size_t readme = bytes.find(wide("readme.txt"));
    ASSERT_NE(top, std::string::npos);
    ASSERT_NE(readme, std::string::npos);
    // The byte just before a directory record's name holds the name's length; 4 bytes are two
    // UCS-2 characters, matching "..".
    bytes[top - 1] = 4;
    bytes.replace(top, 4, wide(".."));
    // Twenty bytes are ten characters, and "rea/me.txt" has ten, so the record keeps its length.
    bytes.replace(readme, 20, wide("rea/me.txt"));
    std::ofstream(image, std::ios::binary | std::ios::trunc) << bytes;

    const std::string joliet = base(image) + "joliet/";
    const Listing root = list(joliet + "*.*");
    // Only docs and the Unicode file remain; the entry renamed ".." is left out.
    EXPECT_EQ(root.size(), 2u);
    EXPECT_EQ(root.count("docs"), 1u);
    // The readme entry with a "/" in its name is dropped, and docs shows only its empty subfolder.
    EXPECT_EQ(list(joliet + "docs/*.*"), (Listing{{"inner", {IEmbeddedEntry::kDirectory, 0}}}));
}

TEST_F(IsoFilesystemEnumerator, refusesMalformedAndUnknownNames) {
    CScratchFolder scratch("enumerator-names");
    const auto source = scratch.path() / "source";
    const auto image = xorrisoImage(scratch, "x.iso", "-J");
    const auto plain = xorrisoImage(scratch, "plain.iso", "");
    ASSERT_FALSE(image.empty() || plain.empty());
    const std::string root = base(image) + "joliet/";
    const std::string object = "embobj:" + image.string();
    // Each name is tried as an entry and, with "*.*", as a listing. Offsets must be plain decimal
    // multiples of 2048 within the file; the tree must be "iso9660" or "joliet" exactly and end in
    // "/"; steps may not be ".", "..", empty, or hold a backslash, NUL or newline. Joliet lookups
    // are case-sensitive ("DOCS/" is unknown), and an image without Joliet reports "joliet" as
    // unknown.
    const std::vector<std::pair<std::string, int32_t>> cases = {
        {"", kResultInvalidArgument},
        {"embobj:", kResultInvalidArgument},
        {"file:" + image.string() + "#fs@0:/joliet/", kResultInvalidArgument},
        {"embobj:#fs@0:/joliet/", kResultInvalidArgument},
        {"embobj:x.iso#fs@0:/joliet/", kResultInvalidArgument},
        {object + "#fs@:/joliet/", kResultInvalidArgument},
        {object + "#fs@-0:/joliet/", kResultInvalidArgument},
        {object + "#fs@+2048:/joliet/", kResultInvalidArgument},
        {object + "#fs@0x800:/joliet/", kResultInvalidArgument},
        {object + "#fs@02048:/joliet/", kResultInvalidArgument},
        {object + "#fs@0 :/joliet/", kResultInvalidArgument},
        {object + "#fs@9999999999999999999999:/joliet/", kResultInvalidArgument},
        {object + "#fs@2047:/joliet/", kResultInvalidArgument},
        {object + "#fs@0/joliet/", kResultInvalidArgument},
        {object + "#fs@0:/hfs/", kResultInvalidArgument},
        {object + "#fs@0:/joliet", kResultInvalidArgument},
        {object + "#fs@0:/Joliet/", kResultInvalidArgument},
        {root + "../", kResultInvalidArgument},
        {root + "docs/../../", kResultInvalidArgument},
        {root + "./docs/", kResultInvalidArgument},
        {root + "docs//", kResultInvalidArgument},
        {root + "docs\\..\\", kResultInvalidArgument},
        {root + std::string("docs\0/", 6), kResultInvalidArgument},
        {root + "docs\n/", kResultInvalidArgument},
        {root + "missing/", kResultUnknownName},
        {root + "top.dat/", kResultUnknownName},
        {root + "DOCS/", kResultUnknownName},
        {base(plain) + "joliet/", kResultUnknownName},
        {base(image) + "udf/", kResultNotSupported},
        {base(scratch.path() / "none.iso") + "joliet/", kResultImageFileNotOpened},
        {base(source / "top.dat") + "iso9660/", kResultImageFileDamaged},
    };
    for (const auto& [name, code] : cases) {
        EXPECT_EQ(entryRefusal(name), code) << name;
        EXPECT_EQ(listingRefusal(name + "*.*"), code) << name;
    }
    // A listing pattern is refused unless it is a folder path followed by exactly "*.*".
    for (const std::string& pattern : {root, root + "docs*.*", root + "*", root + "*.txt", root + "top.dat*.*"})
        EXPECT_EQ(listingRefusal(pattern), kResultInvalidArgument) << pattern;
    EXPECT_EQ(read(root + "docs"), "<unreadable>");
    EXPECT_EQ(m_objects->openListing(nullptr), nullptr);
    EXPECT_EQ(m_objects->openEntry(nullptr), nullptr);
    // Both factory calls fail, and the last one leaves the invalid-argument code checked on the
    // next line.
    EXPECT_EQ(VLMX_CreateIsoFilesystemEnumerator(nullptr, 12), nullptr);
    EXPECT_EQ(VLMX_CreateIsoFilesystemEnumerator(VLMX_GetMan(), 13), nullptr);
    EXPECT_EQ(CLastError::getCode(), kResultInvalidArgument);
}

}  // namespace
}  // namespace vlmx::engine
