/*
 * Checks the text form of the hive. Each value type set through the API must appear as an exact
 * line and read back unchanged. Names keep the first spelling used. The writer's output must
 * reparse to the same text, and the parser must accept hand-edited layout. Damaged texts must be
 * refused with an error that starts with a line reference.
 */
#include "HiveParser.h"
#include "HiveWriter.h"
#include "RegistryTestUtil.h"
#include "TempRegistry.h"

#include <gtest/gtest.h>

namespace {

// Pairs a value as set through the API with the exact line the writer must produce for it.
struct TypedValue {
    const char16_t* name;
    DWORD type;
    std::vector<BYTE> data;
    const char* line;  // how the hive file must show it
};

// In these cases a REG_SZ is quoted only when it ends in one NUL and holds ordinary text. No NUL,
// a control character, an inner NUL, a lone surrogate or an odd byte count fall back to hex(1). A
// REG_DWORD of exactly four bytes prints as eight hex digits of the little-endian number, so 0A 00
// 00 80 gives 8000000a. Other types print as hex(type), and the empty name prints as @.
std::vector<TypedValue> everyType() {
    return {
        {u"text", REG_SZ, bytesOf(u"a\\b\"c"), R"("text"="a\\b\"c")"},
        {u"empty", REG_SZ, bytesOf(u""), R"("empty"="")"},
        {u"unicode", REG_SZ, bytesOf(u"Gr\u00FC\u00DFe \u20AC \U0001F4BF"),
         "\"unicode\"=\"Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x92\xBF\""},
        {u"noNul", REG_SZ, bytesOf(u"ab", false), R"("noNul"=hex(1):61,00,62,00)"},
        {u"control", REG_SZ, bytesOf(u"a\tb"), R"("control"=hex(1):61,00,09,00,62,00,00,00)"},
        {u"innerNul", REG_SZ, {0x61, 0, 0, 0, 0x62, 0, 0, 0}, R"("innerNul"=hex(1):61,00,00,00,62,00,00,00)"},
        {u"loneSurrogate", REG_SZ, {0x00, 0xD8, 0, 0}, R"("loneSurrogate"=hex(1):00,d8,00,00)"},
        {u"odd", REG_SZ, {0x61, 0, 0}, R"("odd"=hex(1):61,00,00)"},
        {u"expand", REG_EXPAND_SZ, bytesOf(u"%HOME%"), R"("expand"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,00,00)"},
        {u"binary", REG_BINARY, {0x00, 0xFF, 0x10}, R"("binary"=hex:00,ff,10)"},
        {u"noBytes", REG_BINARY, {}, R"("noBytes"=hex:)"},
        {u"dword", REG_DWORD, {0x0A, 0, 0, 0x80}, R"("dword"=dword:8000000a)"},
        {u"shortDword", REG_DWORD, {1, 2, 3}, R"("shortDword"=hex(4):01,02,03)"},
        {u"bigEndian", REG_DWORD_BIG_ENDIAN, {0, 0, 0, 0x0A}, R"("bigEndian"=hex(5):00,00,00,0a)"},
        {u"multi", REG_MULTI_SZ, {0x61, 0, 0, 0, 0x62, 0, 0, 0, 0, 0}, R"("multi"=hex(7):61,00,00,00,62,00,00,00,00,00)"},
        {u"qword", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}, R"("qword"=hex(b):01,02,03,04,05,06,07,08)"},
        {u"none", REG_NONE, {}, R"("none"=hex(0):)"},
        {u"ownType", 0x12345678, {0xAB}, R"("ownType"=hex(12345678):ab)"},
        {u"", REG_SZ, bytesOf(u"default"), R"(@="default")"},
        {u"quote\"and\\slash", REG_DWORD, {1, 0, 0, 0}, R"("quote\"and\\slash"=dword:00000001)"},
    };
}

TEST(HiveFormatTest, EveryValueTypeRoundTripsThroughTheFile) {
    TempRegistry registry;
    HKEY key = createKey(HKEY_CURRENT_USER, u"Software\\Types");
    // Each set writes the hive file straight away, so the text read next holds every value.
    for (const TypedValue& value : everyType()) ASSERT_EQ(0, setValue(key, value.name, value.type, value.data));

    const std::string text = TempRegistry::readFile(registry.userHive());
    // The header must be the very first line.
    EXPECT_EQ(0u, text.find("; peru registry hive 1\n"));
    for (const TypedValue& value : everyType())
        EXPECT_NE(std::string::npos, text.find(std::string("\n") + value.line + "\n")) << value.line;

    // Another process's write: the next call parses the file again.
    TempRegistry::writeFile(registry.userHive(), text + "; rewritten\n");
    for (const TypedValue& value : everyType()) {
        DWORD type = 0;
        // Name, type and bytes must all come back exactly, including those stored only in hex
        // form.
        EXPECT_EQ(value.data, queryBytes(key, value.name, &type)) << value.line;
        EXPECT_EQ(value.type, type) << value.line;
    }
    RegCloseKey(key);
}

TEST(HiveFormatTest, CaseOfNamesIsKeptOnDisk) {
    TempRegistry registry;
    RegCloseKey(createKey(HKEY_CURRENT_USER, u"Software\\Corvane\\DRIVER2EXT"));
    // This opens the key created above, even though the case differs.
    HKEY key = createKey(HKEY_CURRENT_USER, u"SOFTWARE\\corvane\\driver2ext");
    ASSERT_EQ(0, setDword(key, u"MixedCase", 1));
    ASSERT_EQ(0, setDword(key, u"MIXEDCASE", 2));
    RegCloseKey(key);
    const std::string text = TempRegistry::readFile(registry.userHive());
    // On disk the key keeps its first spelling, and the second set replaced MixedCase's value
    // without renaming it.
    EXPECT_NE(std::string::npos, text.find("[Software\\Corvane\\DRIVER2EXT]\n\"MixedCase\"=dword:00000002\n"));
    EXPECT_EQ(std::string::npos, text.find("SOFTWARE"));
    EXPECT_EQ(std::string::npos, text.find("MIXEDCASE"));
}

TEST(HiveFormatTest, WriterOutputParsesToTheSameText) {
    auto root = std::make_unique<KeyNode>(std::u16string());
    root->setValue(u"top", REG_DWORD, {1, 0, 0, 0});
    // Names holding brackets, a semicolon and an equals sign check that such characters survive a
    // write and a reparse.
    KeyNode& branch = root->childOrNew(u"B]ranch [x]");
    branch.childOrNew(u"leaf;not a comment").setValue(u"=", REG_SZ, bytesOf(u"=;[]"));
    root->childOrNew(u"Empty");
    const std::string text = HiveWriter::write(*root);
    std::string error;
    const std::unique_ptr<KeyNode> again = HiveParser::parse(text, error);
    ASSERT_TRUE(again) << error;
    // Writing the reparsed tree must reproduce the text byte for byte.
    EXPECT_EQ(text, HiveWriter::write(*again));
    // The root's empty name appears as an empty section, [].
    EXPECT_NE(std::string::npos, text.find("\n[]\n\"top\"=dword:00000001\n"));
    EXPECT_NE(std::string::npos, text.find("\n[Empty]\n"));
}

TEST(HiveFormatTest, ParserAcceptsHandEditedLayout) {
    // Hand-edited text: CRLF line ends, an extra comment, blank and space-only lines, uppercase
    // hex, and a second section that names the same key in another case.
    const std::string text =
        "; peru registry hive 1\r\n"
        "; a comment\r\n"
        "\r\n"
        "[Software\\A]\r\n"
        "\"x\"=dword:0000000A\r\n"
        "   \r\n"
        "[software\\a]\r\n"
        "\"y\"=hex(B):01,02,03,04,05,06,07,08\r\n"
        "\"X\"=hex:AB\r\n";
    std::string error;
    const std::unique_ptr<KeyNode> root = HiveParser::parse(text, error);
    ASSERT_TRUE(root) << error;
    // Lookup ignores case, and both sections have merged into one key.
    const KeyNode* key = root->findChild(u"SOFTWARE")->findChild(u"A");
    ASSERT_NE(nullptr, key);
    // X matched x, so it replaced that value in its place and under its first name, turning it
    // into REG_BINARY.
    ASSERT_EQ(2u, key->values().size());
    EXPECT_EQ(u"x", key->values()[0].name);
    EXPECT_EQ(REG_BINARY, key->values()[0].type);
    EXPECT_EQ(REG_QWORD, key->values()[1].type);
}

struct DamagedCase {
    const char* what;
    std::string text;
};

// Lets gtest show a failing case by its description rather than by its bytes.
void PrintTo(const DamagedCase& damaged, std::ostream* out) { *out << damaged.what; }

class HiveParserDamageTest : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(HiveParserDamageTest, IsRefusedWithALineNumber) {
    std::string error;
    EXPECT_EQ(nullptr, HiveParser::parse(GetParam().text, error));
    // The error message must start with a line reference.
    EXPECT_EQ(0u, error.find("line ")) << error;
}

const std::string head = "; peru registry hive 1\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, HiveParserDamageTest,
    ::testing::Values(
        DamagedCase{"empty", ""}, DamagedCase{"other header", "; peru registry hive 2\n"},
        DamagedCase{"header with space", " ; peru registry hive 1\n"},
        DamagedCase{"text", head + "hello\n"}, DamagedCase{"open section", head + "[Software\n"},
        DamagedCase{"empty level", head + "[a\\\\b]\n"}, DamagedCase{"leading slash", head + "[\\a]\n"},
        DamagedCase{"trailing slash", head + "[a\\]\n"},
        DamagedCase{"long key", head + "[" + std::string(256, 'k') + "]\n"},
        DamagedCase{"deep", [] {
                        // Builds a path of 513 levels, which the parser must refuse.
                        std::string path = "k";
                        for (int i = 0; i < 512; ++i) path += "\\k";
                        return head + "[" + path + "]\n";
                    }()},
        DamagedCase{"bad UTF-8 key", head + "[\xFF]\n"},
        DamagedCase{"value before section", head + "\"v\"=dword:00000001\n"},
        DamagedCase{"short dword", head + "[a]\n\"v\"=dword:0000001\n"},
        DamagedCase{"long dword", head + "[a]\n\"v\"=dword:000000001\n"},
        DamagedCase{"dword sign", head + "[a]\n\"v\"=dword:-0000001\n"},
        DamagedCase{"one digit", head + "[a]\n\"v\"=hex:1,02\n"},
        DamagedCase{"trailing comma", head + "[a]\n\"v\"=hex:01,02,\n"},
        DamagedCase{"bad digit", head + "[a]\n\"v\"=hex:0g\n"},
        DamagedCase{"space in hex", head + "[a]\n\"v\"=hex:01, 02\n"},
        DamagedCase{"bad type", head + "[a]\n\"v\"=hex(1g):00\n"},
        DamagedCase{"long type", head + "[a]\n\"v\"=hex(123456789):00\n"},
        DamagedCase{"empty type", head + "[a]\n\"v\"=hex():00\n"},
        DamagedCase{"open type", head + "[a]\n\"v\"=hex(1:00\n"},
        DamagedCase{"open string", head + "[a]\n\"v\"=\"text\n"},
        DamagedCase{"bad escape", head + "[a]\n\"v\"=\"a\\nb\"\n"},
        DamagedCase{"escape at end", head + "[a]\n\"v\"=\"a\\\n"},
        DamagedCase{"after string", head + "[a]\n\"v\"=\"a\" x\n"},
        DamagedCase{"no equals", head + "[a]\n\"v\"\"a\"\n"},
        DamagedCase{"open name", head + "[a]\n\"v=dword:00000001\n"},
        DamagedCase{"unknown form", head + "[a]\n\"v\"=word:1\n"},
        DamagedCase{"nothing after equals", head + "[a]\n\"v\"=\n"},
        DamagedCase{"bad UTF-8", head + "[a]\n\"v\"=\"\xC3\"\n"},
        DamagedCase{"overlong", head + "[a]\n\"v\"=\"\xC0\xAF\"\n"},
        DamagedCase{"surrogate", head + "[a]\n\"v\"=\"\xED\xA0\x80\"\n"},
        DamagedCase{"above range", head + "[a]\n\"v\"=\"\xF4\x90\x80\x80\"\n"},
        DamagedCase{"control in name", head + "[a]\n\"a\x01\"=dword:00000001\n"},
        DamagedCase{"long name", head + "[a]\n\"" + std::string(16384, 'n') + "\"=hex:\n"}),
    [](const auto& info) {
        std::string name;
        // Test names may hold only letters, digits and underscores, so "bad UTF-8 key" becomes
        // bad_UTF_8_key.
        for (const char c : std::string(info.param.what)) name += std::isalnum(c) ? c : '_';
        return name;
    });

}  // namespace
