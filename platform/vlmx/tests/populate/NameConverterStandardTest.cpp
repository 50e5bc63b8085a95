#include <gtest/gtest.h>

#include <string>

#include "core/CEngineString.h"
#include "vlmx/INameConverter.h"
#include "vlmx/IString.h"
#include "vlmx/entryPoints.h"

namespace vlmx::engine {
namespace {

// The name the converter that the flags select gives a file.
std::string convertedFileName(int32_t flags, const std::string& name) {
    INameConverter* converter = nullptr;
    // The reinterpret_cast lets the typed pointer receive the out parameter.
    if (!VLMX_CreateNameConverterStandard(flags, INameConverter::kId, reinterpret_cast<void**>(&converter)))
        return "<none>";
    CEngineString* text = CEngineString::fromText(name.data(), static_cast<int32_t>(name.size()));
    IString* converted = converter->createConvertedName(text, text, 0);
    // A null conversion reads as "<null>", so it shows as a mismatch rather than crashing.
    std::string result = converted ? converted->getText() : "<null>";
    if (converted)
        converted->Release();
    text->Release();
    converter->Release();
    return result;
}

TEST(NameConverterStandardTest, FlagsSelectTheNameSpace) {
    struct Row {
        int32_t flags;
        const char* name;
        const char* converted;
    };
    // Rows 8 and 9 convert alike, as do 0x10, 128 and 0x1F80; 0 and 0x20 create no converter.
    const Row rows[] = {
        {1, "Letter.jpeg", "LETTER.JPG;1"},
        {2, "Letter.jpeg", "LETTER.JPEG;1"},
        {4, "read me.txt", "READ ME.TXT"},
        {8, "a<b>.txt", "a<b>.txt;1"},
        {9, "a<b>.txt", "a<b>.txt;1"},
        {0x10, "a<b>.txt", "a_b_.txt;1"},
        // Every UDF revision (the video-folder manager asks with 128, the disc
        // import with 0x1f80) takes the UDF converter.
        {128, "a<b>.txt", "a_b_.txt;1"},
        {0x1F80, "a<b>.txt", "a_b_.txt;1"},
        {0, "a.txt", "<none>"},
        {0x20, "a.txt", "<none>"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(convertedFileName(row.flags, row.name), row.converted) << std::hex << row.flags;
}

}  // namespace
}  // namespace vlmx::engine
