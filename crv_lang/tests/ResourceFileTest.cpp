/*
 * Tests CResourceFile on chunked language files built in memory and loaded through memory streams.
 * It covers header chunks, string-table entries and their text edge cases, extra-data pairs,
 * bucket doubling, and the errors raised for damaged, foreign and missing files. The damage tests
 * check that a failed load leaves the previously loaded content in place.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "crv_lang/CResourceFile.h"
#include "languageFileBuilder.h"
#include "peru/CFileCorruptedError.h"
#include "peru/CFileFormatNotSupportedError.h"
#include "peru/CFileNotFoundError.h"
#include "peru/chf/CMemStream.h"
#include "peru/stringConv.h"
#include "peru/utfConversion.h"
#include "tempFolderTestSupport.h"

namespace crv_lang {
namespace {

using namespace crv_lang::test;

// The Release guard frees the stream even when loading throws, which the damage tests rely on.
void loadBytes(CResourceFile& file, const Bytes& bytes, bool headerOnly = false) {
    chf::CMemStream* stream = new chf::CMemStream(bytes.data(), static_cast<int64_t>(bytes.size()));
    struct Release {
        chf::CMemStream* stream;
        ~Release() { stream->release(); }
    } release{stream};
    if (headerOnly) {
        file.loadHeader(*stream);
    } else {
        file.load(*stream);
    }
}

// Collects entries in cursor order, which follows buckets and not insertion, so callers sort or
// key them before comparing.
std::vector<const CStringEntry*> entriesOf(const CResourceFile& file) {
    std::vector<const CStringEntry*> entries;
    for (auto cursor = file.getStringTable().createCursor(); cursor.next();) entries.push_back(&cursor.current());
    return entries;
}

TEST(ResourceFile, ReadsTheHeaderChunks) {
    CResourceFile file;
    loadBytes(file, languageFile(languageChunk(u"de-DE", u"Deutsch", u"Deutschland") +
                                 chunk("apid", text(u"Olvera") + text(u"23.0.1")) + chunk("cmnt", text(u"Probe")) +
                                 extraData({{u"CRV_LANG_AUTHOR", u"Ann"}}) + chunk("vers", int32Bytes(3))));
    EXPECT_EQ(file.getLanguageTag(), u"de-DE");
    EXPECT_EQ(file.getNativeLanguageName(), u"Deutsch");
    EXPECT_EQ(file.getNativeCountryName(), u"Deutschland");
    EXPECT_EQ(file.getApplicationName(), u"Olvera");
    EXPECT_EQ(file.getApplicationVersion(), u"23.0.1");
    EXPECT_EQ(file.getComment(), u"Probe");
    EXPECT_EQ(file.getExtraValue(u"CRV_LANG_AUTHOR"), u"Ann");
    EXPECT_EQ(file.getVersion(), 3);
}

struct HeaderCase {
    const char* name;
    Bytes chunks;
    std::u16string tag;
    std::u16string comment;
};

// The language chunk counts only if no chunk other than "RSID" precedes it. Without a "vers" chunk
// the version stays 0.
TEST(ResourceFile, TakesTheLanguageOnlyBeforeOtherChunks) {
    const HeaderCase cases[] = {
        {"language first", languageChunk(u"fr-FR") + chunk("cmnt", text(u"c")), u"fr-FR", u"c"},
        {"identifier before the language", chunk("RSID", text(u"x")) + languageChunk(u"fr-FR"), u"fr-FR", u""},
        {"comment before the language", chunk("cmnt", text(u"c")) + languageChunk(u"fr-FR"), u"", u"c"},
        {"no chunks at all", Bytes(), u"", u""},
        {"absent tag", chunk("lang", text(std::nullopt) + text(u"n") + text(u"c")), u"", u""},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        CResourceFile file;
        loadBytes(file, languageFile(c.chunks));
        EXPECT_EQ(file.getLanguageTag(), c.tag);
        EXPECT_EQ(file.getComment(), c.comment);
        EXPECT_EQ(file.getVersion(), 0);
    }
}

// Entries carry four texts. An absent text stays std::nullopt, while an empty one is a present
// empty string.
TEST(ResourceFile, KeepsAbsentTextsApartFromEmptyOnes) {
    CResourceFile file;
    loadBytes(file, languageFile(stringTable({{u"a.key", std::nullopt, u"English", std::nullopt},
                                              {u"b.key", u"", u"", u"fourth"}})));
    std::map<std::u16string, const CStringEntry*> byKey;
    for (const CStringEntry* entry : entriesOf(file)) byKey[*entry->key] = entry;
    ASSERT_EQ(byKey.size(), 2u);
    EXPECT_FALSE(byKey[u"a.key"]->text.has_value());
    EXPECT_EQ(byKey[u"a.key"]->englishText, u"English");
    EXPECT_FALSE(byKey[u"a.key"]->fourthText.has_value());
    EXPECT_EQ(byKey[u"b.key"]->text, u"");
    EXPECT_EQ(byKey[u"b.key"]->fourthText, u"fourth");
}

TEST(ResourceFile, TextsEndBeforeTheirLastUnit) {
    // Three units without a terminator lose the last; a zero inside ends the
    // text as it ends a zero-terminated one.
    const Bytes entries = int32Bytes(2) + int32Bytes(0) + rawText(3, u"abc") + text(u"t") + text(u"e") + text(u"f") +
                          int32Bytes(0) + rawText(4, std::u16string(u"x\0yz", 4)) + rawText(1, u"q") + text(u"e") + text(u"f");
    CResourceFile file;
    loadBytes(file, languageFile(chunk("STMP", chunk("data", entries))));
    std::vector<std::u16string> keys;
    for (const CStringEntry* entry : entriesOf(file)) keys.push_back(*entry->key);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::u16string>{u"ab", u"x"}));
    // The text "q" written with one unit loses that unit and becomes empty rather than absent.
    for (const CStringEntry* entry : entriesOf(file)) {
        if (*entry->key == u"x") {
            EXPECT_EQ(entry->text, u"");
        }
    }
}

// Pairs are applied in order: a pair without a key is skipped, a pair without a value removes its
// key, and a later value replaces an earlier one.
TEST(ResourceFile, ExtraDataPairsRemoveAndReplaceInOrder) {
    CResourceFile file;
    loadBytes(file, languageFile(extraData({{u"CRV_LANG_AUTHOR", u"Ann"},
                                            {u"other", u"1"},
                                            {std::nullopt, u"skipped"},
                                            {u"CRV_LANG_AUTHOR", std::nullopt},
                                            {u"other", u"2"}})));
    EXPECT_EQ(file.getExtraData().size(), 1u);
    EXPECT_EQ(file.getExtraValue(u"other"), u"2");
    EXPECT_EQ(file.getExtraValue(u"CRV_LANG_AUTHOR"), u"");
    // Asking stores the empty value under the unknown key.
    EXPECT_EQ(file.getExtraData().size(), 2u);
}

// Every "STMP" chunk adds entries, even with a comment chunk between them. Only the first "data"
// chunk of each is read, and a table without one adds nothing.
TEST(ResourceFile, ReadsEveryStringTableAndOnlyItsFirstDataChunk) {
    const Bytes secondTableWithTwoData =
        chunk("STMP", dataChunk({{u"two", u"2", u"2"}}) + dataChunk({{u"ignored", u"x", u"x"}}));
    CResourceFile file;
    loadBytes(file, languageFile(stringTable({{u"one", u"1", u"1"}}) + chunk("cmnt", text(u"between")) +
                                 secondTableWithTwoData + chunk("STMP", chunk("RSID", text(u"no data")))));
    std::vector<std::u16string> keys;
    for (const CStringEntry* entry : entriesOf(file)) keys.push_back(*entry->key);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::u16string>{u"one", u"two"}));
}

// loadHeader reads the language chunk but leaves the string table empty.
TEST(ResourceFile, HeaderLoadLeavesTheTablesUnread) {
    CResourceFile file;
    loadBytes(file, simpleLanguageFile(u"de-DE", {{u"k", u"v", u"e"}}), true);
    EXPECT_EQ(file.getLanguageTag(), u"de-DE");
    EXPECT_EQ(file.getStringTable().getEntryCount(), 0u);
}

// With 1000 buckets, 800 entries stay under the 0.8 load limit, while the 801st exceeds it and
// doubles the buckets to 2000. The cursor still reaches every entry after relinking.
TEST(ResourceFile, The801stEntryDoublesTheBuckets) {
    for (int count : {800, 801}) {
        std::vector<Entry> entries;
        for (int i = 0; i < count; ++i) {
            const std::u16string key = peru::utf8ToWstring("key." + std::to_string(i));
            entries.push_back({key, key, key});
        }
        CResourceFile file;
        loadBytes(file, languageFile(stringTable(entries)));
        EXPECT_EQ(file.getStringTable().getEntryCount(), static_cast<uint32_t>(count));
        EXPECT_EQ(file.getStringTable().getBucketCount(), count == 800 ? 1000u : 2000u);
        EXPECT_EQ(entriesOf(file).size(), static_cast<size_t>(count));
    }
}

struct DamageCase {
    const char* name;
    Bytes bytes;
};

// Sizes and counts that promise more than the chunk holds.
std::vector<DamageCase> damagedFiles() {
    // One well-formed entry, used where a count promises more entries than follow.
    const Bytes goodEntry = entryBytes({u"k", u"v", u"e"});
    return {
        {"negative text count", languageFile(chunk("cmnt", int32Bytes(-1)))},
        {"text count beyond the chunk", languageFile(chunk("cmnt", rawText(1000, u"ab")))},
        {"huge text count", languageFile(chunk("cmnt", int32Bytes(0x7FFFFFFF)))},
        {"entry count beyond the chunk", languageFile(chunk("STMP", chunk("data", int32Bytes(2) + goodEntry)))},
        {"huge entry count", languageFile(chunk("STMP", chunk("data", int32Bytes(0x7FFFFFFF))))},
        {"negative entry count", languageFile(chunk("STMP", chunk("data", int32Bytes(-5))))},
        {"pair count beyond the chunk", languageFile(chunk("xdid", int32Bytes(100) + text(u"a") + text(u"b")))},
        {"chunk beyond the file", languageFile(Bytes("cmnt", 4) + int64Bytes(500) + text(u"short"))},
        {"child beyond its container",
         languageFile(chunk("STMP", Bytes("data", 4) + int64Bytes(1 << 20) + int32Bytes(0)))},
        {"negative chunk size", languageFile(Bytes("cmnt", 4) + int64Bytes(-20) + text(u"x"))},
        {"length field beyond the file", Bytes("URESFILE", 8) + int64Bytes(4096) + chunk("cmnt", text(u"x"))},
        {"value cut inside the chunk", languageFile(chunk("vers", Bytes("\1\0", 2)))},
        {"file cut inside the header", Bytes("URESFI", 6)},
    };
}

// A failed load changes nothing: the file keeps the tag and the single entry from the previous
// good load.
TEST(ResourceFile, DamagedFilesRaiseTheReadersErrorAndKeepNothing) {
    for (const DamageCase& c : damagedFiles()) {
        SCOPED_TRACE(c.name);
        CResourceFile file;
        loadBytes(file, simpleLanguageFile(u"it-IT", {{u"kept", u"sì", u"yes"}}));
        EXPECT_THROW(loadBytes(file, c.bytes), peru::CFileCorruptedError);
        EXPECT_EQ(file.getLanguageTag(), u"it-IT");
        EXPECT_EQ(file.getStringTable().getEntryCount(), 1u);
    }
}

// A file-type mark other than the default one is rejected as unsupported before any chunk is
// stored.
TEST(ResourceFile, AnotherFileTypeIsNotSupported) {
    CResourceFile file;
    EXPECT_THROW(loadBytes(file, languageFile(languageChunk(u"de-DE"), "URESFIL2")), peru::CFileFormatNotSupportedError);
    EXPECT_EQ(file.getLanguageTag(), u"");
}

// Loading by path reads the whole file. A missing path raises the not-found error for both a full
// load and a header-only load.
TEST(ResourceFile, LoadsFromAPathAndFailsForAMissingFile) {
    peru::test::TempFolder folder;
    const std::string path = folder.file("peru-de-DE.crvlang");
    peru::test::writeFile(path, simpleLanguageFile(u"de-DE", {{u"k", u"v", u"e"}}));
    CResourceFile file;
    file.load(peru::stringFromUTF8(path.c_str()));
    EXPECT_EQ(file.getLanguageTag(), u"de-DE");
    EXPECT_EQ(file.getStringTable().getEntryCount(), 1u);
    EXPECT_THROW(file.load(peru::stringFromUTF8(folder.file("missing.crvlang").c_str())), peru::CFileNotFoundError);
    EXPECT_THROW(file.loadHeader(peru::stringFromUTF8(folder.file("missing.crvlang").c_str())),
                 peru::CFileNotFoundError);
}

// The corruption error raised for a path load carries the file's name in its message.
TEST(ResourceFile, DamageNamesTheFile) {
    peru::test::TempFolder folder;
    const std::string path = folder.file("broken.crvlang");
    peru::test::writeFile(path, languageFile(chunk("cmnt", int32Bytes(-1))));
    CResourceFile file;
    try {
        file.load(peru::stringFromUTF8(path.c_str()));
        FAIL() << "no error";
    } catch (const peru::CFileCorruptedError& error) {
        const std::string message(static_cast<const char*>(peru::toUTF8String(error.getMessage()).getData()));
        EXPECT_NE(message.find("broken.crvlang"), std::string::npos) << message;
    }
}

} // namespace
} // namespace crv_lang
