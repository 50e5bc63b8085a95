// The cue sheet parser on its own: the forms it takes and the names and
// lines it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/cueSheet.h"

namespace vlmx::engine {
namespace {

// Passes the bytes with their size, so a NUL inside the text reaches the parser; an empty optional
// means the sheet was refused.
std::optional<CueSheet> parsed(const std::string& text) { return parseCueSheet(text.data(), text.size()); }

// Each sheet is one FILE, TRACK 01 and INDEX 01 at zero: quoted or bare name, upper or lower case
// words, LF, CR or CRLF line ends with or without a final one, and a UTF-8 byte order mark with
// REM, TITLE, FLAGS and a blank line; sectorBytes follows the MODE1 size.
TEST(CueSheet, takesOneDataTrackInAnyCaseAndLineEnd) {
    struct Case {
        std::string text;
        std::string name;
        int32_t sectorBytes;
    };
    for (const Case& c : {
             // The name comes back as given, spaces and UTF-8 bytes included.
             Case{"FILE \"disc.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n", "disc.bin", 2352},
             Case{"file disc.bin binary\rtrack 01 mode1/2048\rindex 01 00:00:00", "disc.bin", 2048},
             Case{"\xEF\xBB\xBFREM COMMENT x\r\nTITLE \"t\"\r\nFILE \"a b \xC3\xA4.bin\" BINARY\r\n"
                  "TRACK 01 MODE1/2352\r\nFLAGS DCP\r\nINDEX 01 00:00:00\r\n\r\n",
                  "a b \xC3\xA4.bin", 2352},
         }) {
        const auto sheet = parsed(c.text);
        ASSERT_TRUE(sheet) << c.text;
        EXPECT_EQ(sheet->binName, c.name);
        EXPECT_EQ(sheet->sectorBytes, c.sectorBytes);
    }
}

// Refused names: parent or absolute paths, a backslash, ".", "..", empty, control characters, a
// NUL and 256 characters. Refused forms: WAVE, extra words, an unclosed quote, two FILE lines,
// track 02, MODE2, INDEX 01 away from zero, PREGAP, a second track, no FILE, no INDEX, CDTEXTFILE,
// empty text and a sheet longer than kMaxCueSheetBytes.
TEST(CueSheet, refusesNamesThatLeaveTheFolderAndFormsItDoesNotRead) {
    // Appended after most FILE lines, so those cases differ only in that line.
    const std::string track = "\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n";
    // The NUL case is built with an explicit length so the string does not end at the NUL inside
    // the name.
    for (const std::string& text : std::vector<std::string>{
             "FILE \"../disc.bin\" BINARY" + track,
             "FILE \"/etc/passwd\" BINARY" + track,
             "FILE \"sub\\disc.bin\" BINARY" + track,
             "FILE \".\" BINARY" + track,
             "FILE \"..\" BINARY" + track,
             "FILE \"\" BINARY" + track,
             "FILE \"a\tb.bin\" BINARY" + track,
             "FILE \"a\x01.bin\" BINARY" + track,
             std::string("FILE \"a\0b.bin\" BINARY", 22) + track,
             "FILE \"" + std::string(256, 'a') + "\" BINARY" + track,
             "FILE \"disc.bin\" WAVE" + track,
             "FILE \"disc.bin\" BINARY extra" + track,
             "FILE \"disc.bin" + track,
             "FILE \"disc.bin\" BINARY\nFILE \"disc.bin\" BINARY" + track,
             "FILE \"disc.bin\" BINARY\nTRACK 02 MODE1/2352\nINDEX 01 00:00:00\n",
             "FILE \"disc.bin\" BINARY\nTRACK 01 MODE2/2352\nINDEX 01 00:00:00\n",
             "FILE \"disc.bin\" BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:02:00\n",
             "FILE \"disc.bin\" BINARY\nTRACK 01 MODE1/2352\nPREGAP 00:02:00\nINDEX 01 00:00:00\n",
             "FILE \"disc.bin\" BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\nTRACK 02 AUDIO\n",
             "TRACK 01 MODE1/2352\nINDEX 01 00:00:00\n",
             "FILE \"disc.bin\" BINARY\nTRACK 01 MODE1/2352\n",
             "CDTEXTFILE \"x.cdt\"\nFILE \"disc.bin\" BINARY" + track,
             "",
             "FILE \"disc.bin\" BINARY" + track + std::string(kMaxCueSheetBytes, ' '),
         })
        EXPECT_FALSE(parsed(text)) << text.substr(0, 200);
}

}  // namespace
}  // namespace vlmx::engine
