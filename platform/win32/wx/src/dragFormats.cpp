/*
 * Converts between the Windows layer's exchange memory and the desktop's formats. UTF-16 is read
 * and written as little-endian byte pairs, and file paths become URIs and back through the global
 * ISystem. An entry that throws a peru exception is skipped instead of failing the whole
 * conversion.
 */
#include "dragFormats.h"

#include <cstring>

#include "peru/CException.h"
#include "peru/CURI.h"
#include "peru/ISystem.h"
#include "peru/createObject.h"
#include "peru/getGlobalObject.h"
#include "peru/stringConv.h"
#include "peru/utfConversion.h"
#include "peru/win32/oleDataObject.h"

namespace win32::wx {

namespace {

// Reads units up to a zero unit and leaves offset just after it. Bytes 61 00 00 00 give "a" with
// offset 4, and a trailing odd byte is ignored.
std::u16string unitsUntilZero(const std::vector<uint8_t>& memory, std::size_t& offset) {
    std::u16string text;
    while (offset + 2 <= memory.size()) {
        char16_t unit = static_cast<char16_t>(memory[offset] | (memory[offset + 1] << 8));
        offset += 2;
        if (unit == 0) break;
        text.push_back(unit);
    }
    return text;
}

void appendUnits(std::vector<uint8_t>& memory, const std::u16string& text) {
    for (char16_t unit : text) {
        memory.push_back(static_cast<uint8_t>(unit & 0xFF));
        memory.push_back(static_cast<uint8_t>(unit >> 8));
    }
}

std::string utf8Of(const peru::String& text) {
    peru::String utf8 = peru::toUTF8String(text);
    return std::string(static_cast<const char*>(utf8.getData()), static_cast<std::size_t>(utf8->getByteLength()));
}

// Other programs expect URIs in ASCII: bytes of non-ASCII characters are
// written as escapes, which name the same resource.
std::string asciiURIOf(const std::string& uri) {
    // Each byte of 0x80 or above becomes a percent escape, so the UTF-8 bytes C3 A9 become
    // "%C3%A9".
    static const char HEX[] = "0123456789ABCDEF";
    std::string ascii;
    for (unsigned char c : uri) {
        if (c < 0x80) {
            ascii.push_back(static_cast<char>(c));
        } else {
            ascii += {'%', HEX[c >> 4], HEX[c & 0xF]};
        }
    }
    return ascii;
}

std::u16string utf16Of(const peru::String& text) {
    peru::String wide = peru::toWCharString(text);
    return std::u16string(static_cast<const char16_t*>(wide.getData()), static_cast<std::size_t>(wide->getByteLength() / 2));
}

} // namespace

std::string uriListOfDropFiles(const std::vector<uint8_t>& dropFiles) {
    // Memory shorter than the header gives an empty list, and so does a first DWORD (the path
    // list's offset) that lies past its end. memcpy reads that DWORD without relying on alignment.
    if (dropFiles.size() < sizeof(DROPFILES)) return std::string();
    DWORD filesOffset = 0;
    std::memcpy(&filesOffset, dropFiles.data(), sizeof(DWORD));
    if (filesOffset > dropFiles.size()) return std::string();
    const peru::P<peru::ISystem>& system = peru::getGlobalObject<peru::ISystem>();
    std::string list;
    std::size_t offset = filesOffset;
    for (;;) {
        std::u16string path = unitsUntilZero(dropFiles, offset);
        // An empty path is the list's closing zero or the end of the memory.
        if (path.empty()) break;
        try {
            peru::P<peru::IURI> uri = system->pathToURI(peru::stringFromWChar(path.data(), static_cast<int>(path.size())));
            if (uri) list += asciiURIOf(utf8Of(uri->toString())) + "\r\n";
        } catch (const peru::CException&) {
        }
    }
    return list;
}

std::vector<uint8_t> dropFilesOfURIList(const std::string& uriList) {
    DROPFILES header{};
    // Paths follow the header directly and are wide characters.
    header.pFiles = sizeof(DROPFILES);
    header.fWide = 1;
    std::vector<uint8_t> memory(sizeof(DROPFILES));
    std::memcpy(memory.data(), &header, sizeof(DROPFILES));
    const peru::P<peru::ISystem>& system = peru::getGlobalObject<peru::ISystem>();
    std::size_t begin = 0;
    while (begin < uriList.size()) {
        std::size_t end = uriList.find('\n', begin);
        if (end == std::string::npos) end = uriList.size();
        std::string line = uriList.substr(begin, end - begin);
        begin = end + 1;
        // Lines may end in LF or CRLF. Empty lines and lines starting with '#' are skipped.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        try {
            peru::String text = peru::stringFromUTF8(line.data(), static_cast<int>(line.size()));
            peru::P<peru::IURI> uri = peru::createObject<peru::CURI>(__FILE__, __LINE__, text);
            // URIs of other schemes name no local file and are left out.
            if (!uri->isScheme("file")) continue;
            std::u16string path = utf16Of(system->uriToPath(uri, false));
            if (path.empty()) continue;
            appendUnits(memory, path);
            memory.insert(memory.end(), {0, 0});
        } catch (const peru::CException&) {
        }
    }
    // An extra zero unit ends the list, so an empty list gives the header and one zero pair.
    memory.insert(memory.end(), {0, 0});
    return memory;
}

std::vector<uint8_t> mozURLOfURLMemory(const std::vector<uint8_t>& urlMemory) {
    std::size_t offset = 0;
    std::vector<uint8_t> moz;
    // The zero unit and anything after it are dropped.
    appendUnits(moz, unitsUntilZero(urlMemory, offset));
    return moz;
}

std::vector<uint8_t> urlMemoryOfMozURL(const std::vector<uint8_t>& mozURL) {
    std::size_t offset = 0;
    std::u16string text;
    while (offset + 2 <= mozURL.size()) {
        char16_t unit = static_cast<char16_t>(mozURL[offset] | (mozURL[offset + 1] << 8));
        offset += 2;
        // Only the text before the first line end is kept, so "u\ntitle" gives "u" followed by a
        // zero unit.
        if (unit == 0 || unit == u'\n' || unit == u'\r') break;
        text.push_back(unit);
    }
    std::vector<uint8_t> memory;
    appendUnits(memory, text);
    memory.insert(memory.end(), {0, 0});
    return memory;
}

} // namespace win32::wx
