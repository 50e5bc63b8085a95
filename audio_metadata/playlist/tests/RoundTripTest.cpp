// Every format saves a playlist of 200 items with non-ASCII names, titles
// with commas, quotes and line feeds, and durations -1, 0, 0.4 and
// 1234.5678, and reads it back: locations, titles and durations come back as
// the format can keep them, and no title makes an extra entry. The XML
// outputs are also read by xmllint: well-formed, with the same locations and
// titles.

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "playlist/CPlaylistFactory.h"
#include "playlist/CPlaylistItem.h"
#include "playlistTestSupport.h"

namespace playlist::test {
namespace {

using peru::P;
using peru::String;

// Names cycle every 6 items, titles every 36 (index (i/6)%6) and durations every 4. Items 0 to 35
// therefore pair every name with every title, and 200 items repeat those pairs.
constexpr int ITEM_COUNT = 200;
const double DURATIONS[] = {-1, 0, 0.4, 1234.5678};
// Each pattern takes the item number, so every file name is unique. "%%20" prints as a literal
// "%20".
const char* const NAMES[] = {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E %d.mp3", "Caf\xC3\xA9 cr\xC3\xA8me %d.mp3",
                             "emoji \xF0\x9F\x8E\xB5 %d.flac", "plain %d.wav", "a & b %d.mp3",
                             "percent %%20 #%d.mp3"};
// nullptr stands for no title, which is different from the empty title at the end.
const char* const TITLES[] = {nullptr, "Title, with comma %d", "Quote \"q\" 'a' %d",
                              "Line\nfeed %d", "\xC3\x9Cn\xC3\xAF \xF0\x9F\x8E\xB6 %d", ""};

std::string formatted(const char* pattern, int number) {
    char text[128];
    // Results are cut off at 127 bytes, which all these patterns stay under.
    std::snprintf(text, sizeof text, pattern, number);
    return text;
}

// An item as built, kept to derive what each format should give back.
struct Original {
    std::string path;
    std::string fileStem;
    std::string title;  // "<null>" for none
    // Seconds; -1 stands for unknown.
    double duration;
};

// Example: item 7 takes NAMES[1], TITLES[(7/6)%6] = TITLES[1] and DURATIONS[3] = 1234.5678.
// fileStem drops only the last extension.
std::vector<Original> makeOriginals(const TempFolder& folder) {
    std::vector<Original> originals;
    for (int i = 0; i < ITEM_COUNT; ++i) {
        const std::string name = formatted(NAMES[i % 6], i);
        const char* title = TITLES[(i / 6) % 6];
        originals.push_back({folder.file(name), name.substr(0, name.rfind('.')),
                             title ? formatted(title, i) : "<null>", DURATIONS[i % 4]});
    }
    return originals;
}

P<IPlaylist> playlistOf(const std::vector<Original>& originals) {
    P<IPlaylist> playlist = peru::getGlobalObject<CPlaylistFactory>()->createPlaylist();
    for (const Original& original : originals) {
        // The "<null>" marker is turned back into a null String so that the item really has no
        // title.
        const String title = original.title == "<null>" ? String(peru::null) : utf8(original.title);
        P<IPlaylistItem> item = CPlaylistItem::create(uriOf(original.path).get(), title, original.duration);
        // Artist and album carry non-ASCII text, a comma and quotes so that writers must escape
        // them, though only locations, titles and durations are checked.
        item->setArtist(utf8("Artist \xC3\xA9"));
        item->setAlbum(utf8("Album, \"1\""));
        playlist->addItem(item.get());
    }
    return playlist;
}

// Formats that store one entry per line give line feeds back as spaces.
std::string spaced(std::string text) {
    for (char& c : text) {
        if (c == '\n') c = ' ';
    }
    return text;
}

std::string orEmpty(const std::string& title) { return title == "<null>" ? "" : title; }

// M3U and CUE fall back to the file stem when the title is null or empty.
std::string stemIfNone(const Original& original) {
    return original.title == "<null>" || original.title.empty() ? original.fileStem : original.title;
}

// Example: 1234.5678 gives 1235 and 0.4 gives 0, while 0 and -1 give -1.
double wholeSeconds(double duration) { return duration > 0 ? std::round(duration) : -1; }

double milliseconds(double duration) {
    // Zero, negative values and NaN all fail "> 0" and come back as -1.
    if (!(duration > 0)) return -1;
    // The XML writers print milliseconds with six significant digits: 1234567.8 ms is written as
    // 1.23457e+06, which reads back as 1234.57 s. 400 ms is exact, so 0.4 comes back unchanged.
    return duration == 1234.5678 ? 1234.57 : duration;
}

// What a format keeps of one item.
struct Format {
    const char* extension;
    std::function<std::string(const Original&)> title;
    std::function<double(const Original&)> duration;
    // When false, items whose title is null or empty are not read back at all.
    bool keepsUntitled;
};

// ".xml" is the only format that drops untitled items. WPL and XSPF read an empty title back as
// absent ("<null>") and keep line feeds. The line-based formats turn line feeds into spaces, and
// CUE also turns double quotes into single quotes and keeps no duration.
const Format FORMATS[] = {
    {".m3u", [](const Original& o) { return spaced(stemIfNone(o)); },
     [](const Original& o) { return wholeSeconds(o.duration); }, true},
    {".m3u8", [](const Original& o) { return spaced(stemIfNone(o)); },
     [](const Original& o) { return wholeSeconds(o.duration); }, true},
    {".pls", [](const Original& o) { return spaced(orEmpty(o.title)); },
     [](const Original& o) { return wholeSeconds(o.duration); }, true},
    {".wpl", [](const Original& o) { return o.title.empty() ? "<null>" : o.title; },
     [](const Original& o) { return milliseconds(o.duration); }, true},
    {".xspf", [](const Original& o) { return o.title.empty() ? "<null>" : o.title; },
     [](const Original& o) { return milliseconds(o.duration); }, true},
    {".xml", [](const Original& o) { return o.title; },
     [](const Original& o) { return milliseconds(o.duration); }, false},
    {".txt", [](const Original& o) { return spaced(orEmpty(o.title)); },
     [](const Original& o) { return wholeSeconds(o.duration); }, true},
    {".cue", [](const Original& o) {
         std::string title = spaced(stemIfNone(o));
         for (char& c : title) {
             if (c == '"') c = '\'';
         }
         return title;
     },
     [](const Original&) { return -1.0; }, true},
};

TEST(PlaylistRoundTripTest, EveryFormatKeepsWhatItCan) {
    TempFolder folder;
    const std::vector<Original> originals = makeOriginals(folder);
    const P<IPlaylist> playlist = playlistOf(originals);
    for (const Format& format : FORMATS) {
        SCOPED_TRACE(format.extension);
        const P<peru::IURI> target = uriOf(folder.file(std::string("list") + format.extension));
        // Each format writes the same playlist to its own file, which is then read back through
        // the factory.
        peru::getGlobalObject<CPlaylistFactory>()->savePlaylist(playlist.get(), target.get());
        P<IPlaylist> back = peru::getGlobalObject<CPlaylistFactory>()->loadPlaylist(target.get());
        ASSERT_TRUE(back);
        std::vector<EntryText> expected;
        for (const Original& original : originals) {
            const bool untitled = original.title == "<null>" || original.title.empty();
            // Untitled items are skipped only for formats that drop them, so the expected list
            // stays in the same order as what was read.
            if (untitled && !format.keepsUntitled) continue;
            expected.push_back({original.path, format.title(original), format.duration(original)});
        }
        expectEntries(*back, "/nowhere", expected);
    }
}

// The value of each XPath expression, read by xmllint in one run.
std::vector<std::string> xpathValues(const std::string& file, const std::vector<std::string>& expressions) {
    // Each value is preceded by this marker so that one xmllint output can be split. With
    // expressions A and B the query is concat('', S, A, S, B), where S is the marker. This needs
    // one run per file instead of 400.
    const std::string separator = "\xC2\xA7\xC2\xA7";
    std::string concat = "concat(''";
    for (const std::string& expression : expressions) concat += ",'" + separator + "'," + expression;
    concat += ")";
    int status = 0;
    std::string output = runProgram({"xmllint", "--nonet", "--xpath", concat, file}, status);
    EXPECT_EQ(status, 0) << file;
    // A trailing newline is removed so that it does not end up in the last value.
    if (!output.empty() && output.back() == '\n') output.pop_back();
    std::vector<std::string> values;
    // The empty text before the first marker is ignored; each value runs to the next marker or the
    // end. A value that contains the marker splits wrongly, and the size assertion in the caller
    // then fails.
    size_t at = output.find(separator);
    while (at != std::string::npos) {
        const size_t next = output.find(separator, at + separator.size());
        values.push_back(output.substr(at + separator.size(),
                                       next == std::string::npos ? std::string::npos
                                                                 : next - at - separator.size()));
        at = next;
    }
    return values;
}

struct XmlFormat {
    const char* extension;
    const char* location;  // XPath of the n-th entry's location, "%d" for n
    // XPath of the n-th entry's title, with "%d" for n.
    const char* title;
    // The exact location text the writer is expected to produce for an item.
    std::function<std::string(const Original&)> locationText;
};

std::string fileURIText(const std::string& prefix, const Original& original) {
    return prefix + utf8Of(uriOf(original.path)->toString()).substr(strlen("file://"));
}

TEST(PlaylistRoundTripTest, XmlOutputsReadByXmllint) {
    int status = 0;
    runProgram({"xmllint", "--version"}, status);
    // The check needs an external xmllint; without it the test is skipped, not failed.
    if (status != 0) GTEST_SKIP() << "xmllint (libxml2-utils) is not installed";
    TempFolder folder;
    const std::vector<Original> originals = makeOriginals(folder);
    const P<IPlaylist> playlist = playlistOf(originals);
    const XmlFormat formats[] = {
        {".wpl", "string(//media[%d]/@src)", "string(//media[%d]/@trackTitle)",
         [](const Original& o) { return o.path; }},
        {".xspf", "string(//*[local-name()='track'][%d]/*[local-name()='location'])",
         "string(//*[local-name()='track'][%d]/*[local-name()='title'])",
         [](const Original& o) { return fileURIText("file://", o); }},
        {".xml", "string(/plist/dict/dict/dict[%d]/key[.='Location']/following-sibling::*[1])",
         "string(/plist/dict/dict/dict[%d]/key[.='Name']/following-sibling::*[1])",
         [](const Original& o) { return fileURIText("file://localhost", o); }},
    };
    for (const XmlFormat& format : formats) {
        SCOPED_TRACE(format.extension);
        const std::string file = folder.file(std::string("list") + format.extension);
        peru::getGlobalObject<CPlaylistFactory>()->savePlaylist(playlist.get(), uriOf(file).get());
        // --noout only parses, so a status of 0 means well-formed.
        runProgram({"xmllint", "--nonet", "--noout", file}, status);
        EXPECT_EQ(status, 0) << "not well-formed";
        std::vector<std::string> expressions;
        // XPath positions start at 1. Values then alternate, so values[2i] is item i's location
        // and values[2i+1] its title.
        for (int i = 1; i <= ITEM_COUNT; ++i) {
            expressions.push_back(formatted(format.location, i));
            expressions.push_back(formatted(format.title, i));
        }
        const std::vector<std::string> values = xpathValues(file, expressions);
        ASSERT_EQ(values.size(), expressions.size());
        for (int i = 0; i < ITEM_COUNT; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(values[2 * i], format.locationText(originals[i]));
            // XPath string() of an absent node is empty, so null and empty titles both compare as
            // "".
            EXPECT_EQ(values[2 * i + 1], orEmpty(originals[i].title));
        }
    }
}

} // namespace
} // namespace playlist::test
