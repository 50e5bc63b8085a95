#pragma once
// Fixtures of the tag tests: audio files made by the Debian encoders (and a
// minimal Monkey's Audio header, for which no encoder is packaged), small
// PNG and JPEG pictures, the output of the independent tools that read the
// same tags, and conversions between test texts and framework strings.

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "audioMetadataTestSupport.h"
#include "filetag/IFileTag.h"
#include "peru/CMemoryBlock.h"
#include "peru/CMimeType.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "tempFolderTestSupport.h"

namespace filetag::test {

using peru::test::TempFolder;
using peru::test::fileURI;
using peru::test::readFile;
using peru::test::writeFile;

using audio_metadata::test::LogCapture;
using audio_metadata::test::run;
using audio_metadata::test::utf8;

inline peru::String str(const std::string& text) {
    return peru::stringFromUTF8(text.data(), int(text.size()));
}

inline peru::P<peru::IURI> uriOf(const std::string& path) {
    return fileURI(path);
}

// A tag of the class for the file, opened.
template <class T>
peru::P<T> openTagAt(const std::string& path) {
    peru::P<T> tag = peru::createObject<T>(__FILE__, __LINE__, uriOf(path));
    tag->open();
    return tag;
}

inline peru::P<peru::IMemoryBlock> blockOf(const std::string& bytes) {
    return peru::createObject<peru::CMemoryBlock>(__FILE__, __LINE__, int32_t(bytes.size()), bytes.data());
}

inline std::string bytesOf(const peru::P<peru::IMemoryBlock>& block) {
    if (!block) return std::string();
    return std::string(reinterpret_cast<const char*>(block->getData()), size_t(block->getSize()));
}

inline peru::CMimeType mime(const char* text) {
    return peru::CMimeType(peru::String(text));
}

// The formats of the fixtures, by extension.
enum class Format { MP3, WMA, WAV, FLAC, OGG, OPUS, M4A, APE };

inline const char* extensionOf(Format format) {
    switch (format) {
        case Format::MP3: return ".mp3";
        case Format::WMA: return ".wma";
        case Format::WAV: return ".wav";
        case Format::FLAC: return ".flac";
        case Format::OGG: return ".ogg";
        case Format::OPUS: return ".opus";
        case Format::M4A: return ".m4a";
        case Format::APE: return ".ape";
    }
    return "";
}

// A Monkey's Audio file header (descriptor and header of version 3.99) and no
// audio: TagLib reads and writes the APE tag without decoding.
inline std::string apeHeader() {
    std::string bytes = "MAC ";
    const auto put16 = [&](unsigned value) { bytes += char(value & 0xFF); bytes += char(value >> 8); };
    const auto put32 = [&](unsigned value) { put16(value & 0xFFFF); put16(value >> 16); };
    put16(3990);
    put16(0);
    put32(52);  // descriptor bytes
    put32(24);  // header bytes
    for (int i = 0; i < 5; ++i) put32(0);
    bytes.append(16, '\0');  // MD5
    put16(2000);             // compression level
    put16(0);                // format flags
    put32(73728);            // blocks per frame
    put32(0);                // final frame blocks
    put32(0);                // total frames
    put16(16);               // bits per sample
    put16(2);                // channels
    put32(44100);            // sample rate
    return bytes;
}

// One untagged file of each format and two pictures, made once per test
// program in a folder of their own; tests copy what they change.
class Fixtures {
public:
    static Fixtures& get() {
        static Fixtures fixtures;
        return fixtures;
    }

    std::string original(Format format) const { return m_folder.file(std::string("original") + extensionOf(format)); }
    // A fresh copy of the untagged file in the folder, named name + extension.
    std::string copy(Format format, const TempFolder& folder, const std::string& name = "track") const {
        const std::string target = folder.file(name + extensionOf(format));
        std::filesystem::copy_file(original(format), target, std::filesystem::copy_options::overwrite_existing);
        return target;
    }
    const std::string& png() const { return m_png; }
    const std::string& jpeg() const { return m_jpeg; }
    std::string pngPath() const { return m_folder.file("cover.png"); }
    std::string jpegPath() const { return m_folder.file("back.jpg"); }

private:
    Fixtures() {
        const std::string quiet = "ffmpeg -hide_banner -loglevel error -nostdin -y ";
        const std::string bitexact = " -fflags +bitexact -flags +bitexact ";
        const std::string wav = m_folder.file("original.wav");
        run(quiet + "-f lavfi -i sine=frequency=440:duration=0.3 -ac 1 -ar 8000" + bitexact + wav);
        run("lame --silent -b 32 " + wav + " " + original(Format::MP3));
        run("flac -s -f " + wav + " -o " + original(Format::FLAC));
        run("oggenc -Q " + wav + " -o " + original(Format::OGG));
        run("opusenc --quiet " + wav + " " + original(Format::OPUS));
        run(quiet + "-i " + wav + " -c:a wmav2" + bitexact + original(Format::WMA));
        run(quiet + "-i " + wav + " -c:a aac" + bitexact + original(Format::M4A));
        writeFile(original(Format::APE), apeHeader());
        run(quiet + "-f lavfi -i color=red:s=8x8 -frames:v 1" + bitexact + pngPath());
        run(quiet + "-f lavfi -i color=blue:s=8x8 -frames:v 1" + bitexact + jpegPath());
        m_png = readFile(pngPath());
        m_jpeg = readFile(jpegPath());
    }

    TempFolder m_folder;
    std::string m_png;
    std::string m_jpeg;
};

// The eight texts of a tag.
struct TagTexts {
    std::string title, artist, album, albumArtist, track, year, genre, comment;
};

inline void writeTexts(IFileTag& tag, const TagTexts& texts) {
    tag.setTitle(str(texts.title));
    tag.setArtist(str(texts.artist));
    tag.setAlbum(str(texts.album));
    tag.setAlbumArtist(str(texts.albumArtist));
    tag.setTrackNumber(str(texts.track));
    tag.setYear(str(texts.year));
    tag.setGenre(str(texts.genre));
    tag.setComment(str(texts.comment));
}

inline TagTexts readTexts(IFileTag& tag) {
    return TagTexts{utf8(tag.getTitle()),       utf8(tag.getArtist()), utf8(tag.getAlbum()),
                    utf8(tag.getAlbumArtist()), utf8(tag.getTrackNumber()), utf8(tag.getYear()),
                    utf8(tag.getGenre()),       utf8(tag.getComment())};
}

inline bool operator==(const TagTexts& a, const TagTexts& b) {
    return a.title == b.title && a.artist == b.artist && a.album == b.album && a.albumArtist == b.albumArtist &&
           a.track == b.track && a.year == b.year && a.genre == b.genre && a.comment == b.comment;
}

inline std::ostream& operator<<(std::ostream& out, const TagTexts& t) {
    const auto cut = [](const std::string& text) { return text.size() > 40 ? text.substr(0, 40) + "..." : text; };
    return out << "{" << cut(t.title) << " | " << cut(t.artist) << " | " << cut(t.album) << " | "
               << cut(t.albumArtist) << " | " << t.track << " | " << t.year << " | " << cut(t.genre) << " | "
               << cut(t.comment) << "}";
}

// "key=value" lines of a tool's output as a map with lower-cased keys; the
// first line of a key wins.
inline std::map<std::string, std::string> keyValueLines(const std::string& output, const std::string& prefix = "") {
    std::map<std::string, std::string> values;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(start, end - start);
        start = end + 1;
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        const size_t equals = line.find('=', prefix.size());
        if (equals == std::string::npos) continue;
        std::string key = line.substr(prefix.size(), equals - prefix.size());
        for (char& c : key) c = char(tolower(static_cast<unsigned char>(c)));
        values.emplace(key, line.substr(equals + 1));
    }
    return values;
}

} // namespace filetag::test
