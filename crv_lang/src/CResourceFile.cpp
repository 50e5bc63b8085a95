#include "crv_lang/CResourceFile.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "chunkHolder.h"
#include "crv_lang/wideText.h"
#include "peru/CEndOfStreamError.h"
#include "peru/CFileCorruptedError.h"
#include "peru/CFileFormatNotSupportedError.h"
#include "peru/IPathes.h"
#include "peru/chf/CChunkFile.h"
#include "peru/chf/CChunkFileError.h"
#include "peru/chf/CMemStream.h"
#include "peru/chf/CPeruFileStream.h"
#include "peru/chf/chunkId.h"

namespace crv_lang {

namespace {

constexpr uint32_t LANG = chf::makeChunkId("lang");
constexpr uint32_t APID = chf::makeChunkId("apid");
constexpr uint32_t CMNT = chf::makeChunkId("cmnt");
constexpr uint32_t XDID = chf::makeChunkId("xdid");
constexpr uint32_t VERS = chf::makeChunkId("vers");
constexpr uint32_t STMP = chf::makeChunkId("STMP");
constexpr uint32_t RSID = chf::makeChunkId("RSID");
constexpr uint32_t DATA = chf::makeChunkId("data");

constexpr int64_t INT32_SIZE = 4;
constexpr int64_t UNIT_SIZE = 2;
// The least an entry takes: the dropped word and four empty counts.
constexpr int64_t MIN_ENTRY_SIZE = 5 * INT32_SIZE;
// The least an extra-data pair takes: two counts.
constexpr int64_t MIN_PAIR_SIZE = 2 * INT32_SIZE;

// Damage found by our own checks; turned into the file's error at the top.
struct CDamage {};

[[noreturn]] void damaged() {
    throw CDamage();
}

// Reads the values of one chunk body, each checked against the bytes left.
class CBodyReader {
public:
    explicit CBodyReader(chf::IStream& body) : m_body(body) {}

    int64_t bytesLeft() { return m_body.getSize() - m_body.getPosition(); }

    int32_t readInt32() {
        if (bytesLeft() < INT32_SIZE) damaged();
        uint8_t bytes[INT32_SIZE];
        m_body.read(bytes, INT32_SIZE);
        return static_cast<int32_t>(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                                    uint32_t(bytes[3]) << 24);
    }

    // A count of n units, the last of which stands for the terminator: the
    // text is what comes before the first zero unit of the n - 1 others.
    ResourceText readText() {
        const int32_t count = readInt32();
        if (count < 0 || count > bytesLeft() / UNIT_SIZE) damaged();
        if (count == 0) return std::nullopt;
        std::u16string text(static_cast<size_t>(count), u'\0');
        std::vector<uint8_t> bytes(static_cast<size_t>(count) * UNIT_SIZE);
        m_body.read(bytes.data(), static_cast<int32_t>(bytes.size()));
        for (size_t i = 0; i + 1 < text.size(); ++i)
            text[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        text.resize(std::char_traits<char16_t>::length(text.c_str()));
        return text;
    }

    // An element count of a list whose elements take at least minimumSize
    // bytes each.
    int32_t readCount(int64_t minimumSize) {
        const int32_t count = readInt32();
        if (count < 0 || count > bytesLeft() / minimumSize) damaged();
        return count;
    }

private:
    chf::IStream& m_body;
};

// Moves to the next chunk of the container; a chunk that does not fit into
// the bytes left of its container is damage.
bool nextChunk(chf::CChunkIterator& container) {
    if (!container.next()) return false;
    const int64_t end = container.getChunkOffset() + chf::CChunkIterator::HEADER_SIZE;
    if (container.getChunkSize() < 0 || container.getChunkSize() > container.getSize() - end) damaged();
    return true;
}

// Moves to the first chunk with the identifier, from the first chunk on.
bool findChunk(chf::CChunkIterator& container, uint32_t identifier) {
    container.rewind();
    while (nextChunk(container)) {
        if (container.getChunkId() == identifier) return true;
    }
    return false;
}

} // namespace

// Fills a resource file from a chunk file; the caller takes the result only
// when everything was read.
class CResourceFileReader {
public:
    CResourceFileReader(chf::CChunkIterator& file, CResourceFile& target) : m_file(file), m_target(target) {}

    void readHeader() {
        readLanguage();
        if (findChunk(m_file, APID)) {
            TChunkHolder<chf::CChunkStream> body(m_file.openChunkStream());
            CBodyReader reader(*body);
            m_target.m_applicationName = reader.readText();
            m_target.m_applicationVersion = reader.readText();
        }
        if (findChunk(m_file, CMNT)) {
            TChunkHolder<chf::CChunkStream> body(m_file.openChunkStream());
            m_target.m_comment = CBodyReader(*body).readText();
        }
        if (findChunk(m_file, XDID)) readExtraData();
        if (findChunk(m_file, VERS)) {
            TChunkHolder<chf::CChunkStream> body(m_file.openChunkStream());
            m_target.m_version = CBodyReader(*body).readInt32();
        }
    }

    void readStringTables() {
        m_file.rewind();
        while (nextChunk(m_file)) {
            if (m_file.getChunkId() != STMP) continue;
            TChunkHolder<chf::CChunkIterator> table(m_file.openChunk());
            if (findChunk(*table, DATA)) readEntries(*table);
        }
    }

private:
    // The language is only taken from a "lang" chunk that no chunk other
    // than "RSID" precedes.
    void readLanguage() {
        m_file.rewind();
        while (nextChunk(m_file)) {
            const uint32_t identifier = m_file.getChunkId();
            if (identifier == RSID) continue;
            if (identifier != LANG) return;
            TChunkHolder<chf::CChunkStream> body(m_file.openChunkStream());
            CBodyReader reader(*body);
            m_target.m_languageTag = reader.readText();
            m_target.m_nativeLanguageName = reader.readText();
            m_target.m_nativeCountryName = reader.readText();
            return;
        }
    }

    // Pairs in order: an absent key is skipped, an absent value removes the
    // key, any other value replaces an earlier one.
    void readExtraData() {
        TChunkHolder<chf::CChunkStream> body(m_file.openChunkStream());
        CBodyReader reader(*body);
        const int32_t count = reader.readCount(MIN_PAIR_SIZE);
        for (int32_t i = 0; i < count; ++i) {
            ResourceText key = reader.readText();
            ResourceText value = reader.readText();
            if (!key) continue;
            if (!value) {
                m_target.m_extraData.erase(*key);
                continue;
            }
            m_target.m_extraData[*key] = std::move(*value);
        }
    }

    void readEntries(chf::CChunkIterator& table) {
        TChunkHolder<chf::CChunkStream> body(table.openChunkStream());
        CBodyReader reader(*body);
        const int32_t count = reader.readCount(MIN_ENTRY_SIZE);
        for (int32_t i = 0; i < count; ++i) {
            reader.readInt32();
            CStringEntry entry;
            entry.key = reader.readText();
            entry.text = reader.readText();
            entry.englishText = reader.readText();
            entry.fourthText = reader.readText();
            entry.hash = entry.key ? hashStringKey(*entry.key) : 0;
            m_target.m_stringTable.insert(std::move(entry));
        }
    }

    chf::CChunkIterator& m_file;
    CResourceFile& m_target;
};

void CResourceFile::read(chf::IStream& stream, bool withStringTables, const peru::String& path) {
    const auto uriOfPath = [&path]() -> peru::P<peru::IURI> {
        if (path->isNull()) return nullptr;
        return peru::getGlobalObject<peru::IPathes>()->pathToURI(path);
    };
    CResourceFile parsed;
    try {
        TChunkHolder<chf::CChunkFile> file(chf::openChunkFile(&stream));
        if (std::strcmp(file->getId(), FILE_TYPE) != 0) throw peru::CFileFormatNotSupportedError(uriOfPath());
        CResourceFileReader reader(*file, parsed);
        reader.readHeader();
        if (withStringTables) reader.readStringTables();
    } catch (const CDamage&) {
        throw peru::CFileCorruptedError(uriOfPath());
    } catch (const chf::CChunkFileError&) {
        throw peru::CFileCorruptedError(uriOfPath());
    } catch (const peru::CEndOfStreamError&) {
        // The file ends before the data it announces.
        throw peru::CFileCorruptedError(uriOfPath());
    }
    *this = std::move(parsed);
}

namespace {

constexpr int32_t SHARE_READ = 1;

chf::CPeruFileStream* openFile(const peru::String& path) {
    return new chf::CPeruFileStream(toWide(path).c_str(), SHARE_READ);
}

// The whole file in memory, so that the many small reads of a string table
// cost no system call each.
chf::CMemStream* readWholeFile(const peru::String& path) {
    TChunkHolder<chf::CPeruFileStream> file(openFile(path));
    const int64_t size = file->getSize();
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    for (int64_t done = 0; done < size;) {
        const int32_t step = static_cast<int32_t>(std::min<int64_t>(size - done, 1 << 20));
        file->read(bytes.data() + done, step);
        done += step;
    }
    return new chf::CMemStream(bytes.data(), size);
}

} // namespace

void CResourceFile::loadHeader(const peru::String& path) {
    TChunkHolder<chf::CPeruFileStream> stream(openFile(path));
    read(*stream, false, path);
}

void CResourceFile::load(const peru::String& path) {
    TChunkHolder<chf::CMemStream> stream(readWholeFile(path));
    read(*stream, true, path);
}

void CResourceFile::loadHeader(chf::IStream& stream) {
    read(stream, false, peru::null);
}

void CResourceFile::load(chf::IStream& stream) {
    read(stream, true, peru::null);
}

std::u16string CResourceFile::getExtraValue(const std::u16string& key) {
    return m_extraData[key];
}

} // namespace crv_lang
