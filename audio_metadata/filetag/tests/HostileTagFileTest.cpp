// Damaged files of every tag format: truncated, bit-flipped and with length
// fields turned huge. Opening, reading every text and picture, setting and
// saving never crash or read out of bounds (the suite runs under
// AddressSanitizer), and files too short to hold a tag read as empty.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filetag/CFileTagFactory.h"
#include "filetag/ICoverArtFileTag.h"
#include "filetag/coverArtType.h"
#include "peru/CException.h"
#include "tagTestSupport.h"

namespace filetag::test {
namespace {

// A tagged file of the format: texts and both pictures.
std::string taggedFile(Format format, const TempFolder& folder) {
    const std::string path = Fixtures::get().copy(format, folder, "tagged");
    const peru::P<IFileTag> tag = CFileTagFactory::getInstance()->createFileTag(uriOf(path));
    writeTexts(*tag, TagTexts{"Title", "Artist", "Album", "Album Artist", "3", "1999", "Blues", "Comment"});
    auto* pictures = dynamic_cast<ICoverArtFileTag*>(tag.get());
    pictures->addCoverArt(blockOf(Fixtures::get().png()), mime("image/png"), COVERARTTYPE_FRONTCOVER);
    pictures->addCoverArt(blockOf(Fixtures::get().jpeg()), mime("image/jpeg"), COVERARTTYPE_BACKCOVER);
    tag->save();
    return readFile(path);
}

// Damaged forms of the bytes, by name.
std::vector<std::pair<std::string, std::string>> damaged(const std::string& bytes) {
    std::vector<std::pair<std::string, std::string>> forms;
    for (const size_t length : {size_t(0), size_t(4), size_t(16), size_t(100), bytes.size() / 3, bytes.size() / 2,
                                bytes.size() - 1})
        forms.emplace_back("truncated to " + std::to_string(length), bytes.substr(0, std::min(length, bytes.size())));
    for (int seed = 1; seed <= 6; ++seed) {
        std::string flipped = bytes;
        for (size_t at = size_t(seed) * 7; at < flipped.size(); at += 53 + size_t(seed) * 11)
            flipped[at] = char(flipped[at] ^ (1 << (at % 8)));
        forms.emplace_back("bit flips " + std::to_string(seed), flipped);
    }
    // Four bytes of 0xFF at places where sizes and counts live: the headers
    // of the first kilobyte.
    for (size_t at = 4; at < std::min<size_t>(bytes.size() - 4, 1024); at += 29) {
        std::string huge = bytes;
        huge.replace(at, 4, "\xff\xff\xff\xff");
        forms.emplace_back("huge field at " + std::to_string(at), huge);
    }
    return forms;
}

// Reads everything, then changes and saves; nothing read can be longer
// than the file.
void exercise(IFileTag& tag, size_t fileSize) {
    const TagTexts texts = readTexts(tag);
    EXPECT_LE(texts.title.size() + texts.comment.size(), fileSize);
    auto* pictures = dynamic_cast<ICoverArtFileTag*>(&tag);
    for (int i = 0; pictures && i < pictures->getCoverArtCount(); ++i) {
        const peru::P<ICoverArt> picture = pictures->getCoverArt(i);
        if (!picture) continue;
        EXPECT_LE(bytesOf(picture->getData()).size(), fileSize);
        EXPECT_FALSE(utf8(picture->getMimeType().toString()).empty());
    }
    writeTexts(tag, TagTexts{"New", "", "Album", "", "5/12", "2001-05-03", "Rock", "x"});
    if (pictures) pictures->addCoverArt(blockOf(Fixtures::get().png()), mime("image/png"), COVERARTTYPE_FRONTCOVER);
    tag.save();
}

class HostileTagFileTest : public ::testing::TestWithParam<Format> {};

TEST_P(HostileTagFileTest, DamagedFilesNeverCrashAndShortOnesReadEmpty) {
    TempFolder folder;
    const std::string original = taggedFile(GetParam(), folder);
    for (const auto& [name, bytes] : damaged(original)) {
        SCOPED_TRACE(name);
        const std::string path = folder.file(std::string("damaged") + extensionOf(GetParam()));
        writeFile(path, bytes);
        try {
            const peru::P<IFileTag> tag = CFileTagFactory::getInstance()->createFileTag(uriOf(path));
            ASSERT_TRUE(tag);
            if (bytes.size() <= 16) {
                EXPECT_EQ(readTexts(*tag), TagTexts{});
            }
            exercise(*tag, bytes.size());
        } catch (const peru::CException&) {
            // A framework error is a fine answer to a damaged file.
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, HostileTagFileTest,
                         ::testing::Values(Format::MP3, Format::WMA, Format::WAV, Format::FLAC, Format::OGG,
                                           Format::OPUS, Format::M4A, Format::APE),
                         [](const ::testing::TestParamInfo<Format>& info) {
                             return std::string(extensionOf(info.param)).substr(1);
                         });

} // namespace
} // namespace filetag::test
