// Feeds arbitrary bytes to the tag factory as an audio file of one of the
// tag formats (the first byte picks the extension): open, read every text
// and picture, set texts and a picture, and save. Damaged files must give
// empty texts or errors of the framework, never a crash or an over-read.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "filetag/CFileTagFactory.h"
#include "filetag/ICoverArtFileTag.h"
#include "peru/CException.h"
#include "peru/CMemoryBlock.h"
#include "peru/CMimeType.h"
#include "peru/CURI.h"
#include "peru/createObject.h"

namespace {

const char* const EXTENSIONS[] = {".mp3", ".wma", ".wav", ".flac", ".ogg", ".opus", ".m4a", ".ape"};

// Touches every byte so that a short buffer shows.
unsigned touch(const void* data, int64_t size) {
    unsigned sum = 0;
    for (int64_t i = 0; i < size; ++i) sum += static_cast<const uint8_t*>(data)[i];
    return sum;
}

unsigned touch(const peru::String& text) {
    return unsigned(text->getLength());
}

void exercise(filetag::IFileTag& tag) {
    volatile unsigned sink = 0;
    sink += touch(tag.getTitle()) + touch(tag.getArtist()) + touch(tag.getAlbum()) + touch(tag.getAlbumArtist()) +
            touch(tag.getTrackNumber()) + touch(tag.getYear()) + touch(tag.getGenre()) + touch(tag.getComment());
    auto* pictures = dynamic_cast<filetag::ICoverArtFileTag*>(&tag);
    if (pictures) {
        for (int i = 0; i < pictures->getCoverArtCount(); ++i) {
            const peru::P<filetag::ICoverArt> picture = pictures->getCoverArt(i);
            if (!picture) continue;
            sink += unsigned(picture->getType()) + touch(picture->getMimeType().toString());
            const peru::P<peru::IMemoryBlock> data = picture->getData();
            if (data) sink += touch(data->getData(), data->getSize());
        }
    }
    tag.setTitle(peru::String("title"));
    tag.setTrackNumber(peru::String("5/12"));
    tag.setYear(peru::String("2001-05-03"));
    tag.setAlbumArtist(peru::String());
    if (pictures) {
        const char png[] = "\x89PNG\r\n\x1a\n";
        pictures->addCoverArt(peru::createObject<peru::CMemoryBlock>(__FILE__, __LINE__, 8, png),
                              peru::CMimeType(peru::String("image/png")), 0);
        if (pictures->getCoverArtCount() > 1) pictures->removeCoverArt(0);
    }
    tag.save();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 262144) return 0;
    static const std::string folder = [] {
        char pattern[] = "/tmp/fuzz-file-tags-XXXXXX";
        return std::string(mkdtemp(pattern) ? pattern : "/tmp");
    }();
    const std::string path = folder + "/input" + EXTENSIONS[data[0] % 8];
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);
    try {
        const peru::P<peru::IURI> uri = peru::createObject<peru::CURI>(__FILE__, __LINE__, peru::String(("file://" + path).c_str()));
        const peru::P<filetag::IFileTag> tag = filetag::CFileTagFactory::getInstance()->createFileTag(uri);
        if (tag) exercise(*tag);
    } catch (const peru::CException&) {
        // The framework's errors are the expected outcome of damaged files.
    }
    std::remove(path.c_str());
    return 0;
}
