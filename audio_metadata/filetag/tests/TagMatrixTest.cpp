// Every tag format through the factory: the eight texts (empty, non-Latin and
// a 10 000-character comment) and two pictures are read back equal, and the
// independent Debian tools read the same texts and picture types.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filetag/CFileTagFactory.h"
#include "filetag/ICoverArtFileTag.h"
#include "filetag/coverArtType.h"
#include "tagTestSupport.h"

namespace filetag::test {
namespace {

// "Ünïcødé 日本語"
const std::string UNICODE_TEXT = "\xc3\x9c" "n" "\xc3\xaf" "c" "\xc3\xb8" "d" "\xc3\xa9" " \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e";

// Repeats numbered words until there are at least 10 000 characters, then cuts to exactly 10 000.
std::string longComment() {
    std::string text;
    while (text.size() < 10000) text += "comment " + std::to_string(text.size()) + " ";
    return text.substr(0, 10000);
}

TagTexts matrixTexts() {
    // Eight texts in TagTexts order: the title and artist are non-Latin, the third text is empty
    // and the last is the long comment.
    return TagTexts{UNICODE_TEXT, "Artist " + UNICODE_TEXT, "", "Album Artist", "12", "2001", "Synthpop", longComment()};
}

struct MatrixCase {
    Format format;
    // The independent tool's command (the file's path is appended) and the
    // texts its output must hold.
    std::string tool;
    // Each text is looked for as a substring of the tool's combined output.
    std::vector<std::string> expected;
    // The type the back cover is read back as: MP4 pictures have none, the
    // first is the front cover and all others "other".
    int backType = COVERARTTYPE_BACKCOVER;
};

std::string nameOf(Format format) {
    // Drops the extension's first character, giving the name used for each instantiated test.
    return std::string(extensionOf(format)).substr(1);
}

const std::string EXIFTOOL = "exiftool -a -G1 -s2 -charset UTF8 ";
const std::string FFPROBE = "ffprobe -v error -show_format -show_streams -of flat ";

std::vector<MatrixCase> matrixCases() {
    const std::string title = UNICODE_TEXT;
    const std::string artist = "Artist " + UNICODE_TEXT;
    // Only the first 60 characters of the comment are looked for in the tools' output.
    const std::string comment = longComment().substr(0, 60);
    return {
        {Format::MP3, EXIFTOOL,
         {"[ID3v2_3] Title: " + title, "[ID3v2_3] Artist: " + artist,
          "[ID3v2_3] Band: Album Artist", "[ID3v2_3] Year: 2001",
          "[ID3v2_3] Track: 12", "[ID3v2_3] PictureType: Front Cover",
          "[ID3v2_3] PictureType: Back Cover", "[ID3v1] Year: 2001",
          "[ID3v1] Track: 12", comment}},
        {Format::WMA, EXIFTOOL,
         {"Title: " + title, "Author: " + artist,
          "AlbumArtist: Album Artist", "Year: 2001",
          "PictureType: Front Cover", "PictureType: Back Cover", comment}},
        {Format::WAV, FFPROBE,
         {"format.tags.title=\"" + title + "\"", "format.tags.artist=\"" + artist + "\"",
          "format.tags.track=\"12\"", comment}},
        {Format::FLAC, "metaflac --list ",
         {"TITLE=" + title, "ARTIST=" + artist, "ALBUMARTIST=Album Artist", "DATE=2001", "TRACKNUMBER=12",
          "GENRE=Synthpop", "type: 3 (Cover (front))", "type: 4 (Cover (back))", "MIME type: image/png",
          "MIME type: image/jpeg", comment}},
        {Format::OGG, EXIFTOOL,
         {"Title: " + title, "Artist: " + artist,
          "Date: 2001", "TrackNumber: 12",
          "PictureType: Front Cover", "PictureType: Back Cover", comment}},
        // opusinfo shows the comments, exiftool the pictures' types.
        {Format::OPUS, "sh -c 'opusinfo \"$0\" && " + EXIFTOOL + "\"$0\"' ",
         {"TITLE=" + title, "ARTIST=" + artist, "ALBUMARTIST=Album Artist", "DATE=2001", "TRACKNUMBER=12",
          "GENRE=Synthpop", "PictureType: Front Cover", "PictureType: Back Cover", comment}},
        {Format::M4A, FFPROBE,
         {"format.tags.title=\"" + title + "\"", "format.tags.artist=\"" + artist + "\"",
          "format.tags.album_artist=\"Album Artist\"", "format.tags.date=\"2001\"", "format.tags.track=\"12\"",
          "format.tags.genre=\"Synthpop\"", "streams.stream.1.disposition.attached_pic=1",
          "streams.stream.2.disposition.attached_pic=1", comment},
         COVERARTTYPE_OTHER},
        {Format::APE, EXIFTOOL,
         {"[APE] Title: " + title, "[APE] Artist: " + artist,
          "[APE] AlbumArtist: Album Artist", "[APE] Year: 2001",
          "[APE] Track: 12", "[APE] CoverArtFront", "[APE] CoverArtBack", comment}},
    };
}

class TagMatrixTest: public ::testing::TestWithParam<MatrixCase> {};

TEST_P(TagMatrixTest, TextsAndPicturesSurviveAndTheToolsAgree) {
    const MatrixCase& c = GetParam();
    const Fixtures& fixtures = Fixtures::get();
    TempFolder folder;
    // The non-ASCII file name also checks that the factory passes UTF-8 paths correctly.
    const std::string path = fixtures.copy(c.format, folder, "tr\xc3\xa4" "ck");
    {
        const peru::P<IFileTag> tag = CFileTagFactory::getInstance()->createFileTag(uriOf(path));
        ASSERT_TRUE(tag);
        // The tag is released at the end of this scope, before the file is reopened to check the
        // stored values.
        writeTexts(*tag, matrixTexts());
        auto* pictures = dynamic_cast<ICoverArtFileTag*>(tag.get());
        ASSERT_TRUE(pictures);
        pictures->addCoverArt(blockOf(fixtures.png()), mime("image/png"), COVERARTTYPE_FRONTCOVER);
        pictures->addCoverArt(blockOf(fixtures.jpeg()), mime("image/jpeg"), COVERARTTYPE_BACKCOVER);
        tag->save();
    }
    const peru::P<IFileTag> tag = CFileTagFactory::getInstance()->createFileTag(uriOf(path));
    EXPECT_EQ(readTexts(*tag), matrixTexts());
    auto* pictures = dynamic_cast<ICoverArtFileTag*>(tag.get());
    ASSERT_EQ(pictures->getCoverArtCount(), 2);
    const struct {
        int type;
        const std::string& bytes;
        const char* mime;
    } expected[] = {{COVERARTTYPE_FRONTCOVER, fixtures.png(), "image/png"},
                    {c.backType, fixtures.jpeg(), "image/jpeg"}};
    // Some formats keep their pictures in another order: each is found by
    // its type.
    for (int i = 0; i < 2; ++i) {
        const peru::P<ICoverArt> picture = pictures->getCoverArt(i);
        ASSERT_TRUE(picture);
        // A picture typed as the front cover is matched with the PNG entry, and any other type
        // with the JPEG entry.
        const auto& want = expected[picture->getType() == COVERARTTYPE_FRONTCOVER ? 0 : 1];
        EXPECT_EQ(picture->getType(), want.type) << i;
        EXPECT_EQ(bytesOf(picture->getData()), want.bytes) << i;
        EXPECT_EQ(utf8(picture->getMimeType().toString()), want.mime) << i;
    }
    // Without this check, two pictures of the same type could both match one entry while the other
    // entry went unchecked.
    EXPECT_NE(pictures->getCoverArt(0)->getType(), pictures->getCoverArt(1)->getType());
    // Standard error is merged into the output, so messages from the tools can be searched as
    // well.
    const std::string output = run(c.tool + "\"" + path + "\" 2>&1");
    for (const std::string& text: c.expected) EXPECT_NE(output.find(text), std::string::npos) << text;
    // On any failure, the first 6000 characters of the tool output are printed to help diagnosis.
    if (HasFailure()) std::cerr << output.substr(0, 6000) << "\n";
}

// Each instantiation is named after its format, for example "mp3".
INSTANTIATE_TEST_SUITE_P(Formats, TagMatrixTest, ::testing::ValuesIn(matrixCases()),
                         [](const ::testing::TestParamInfo<MatrixCase>& info) { return nameOf(info.param.format); });

} // namespace
} // namespace filetag::test
