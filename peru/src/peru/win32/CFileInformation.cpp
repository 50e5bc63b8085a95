/*
 * Gathers a file's version texts, file version, size and times. The version resource is found
 * through reads at given offsets of the opened file. It is then queried for the fixed block, which
 * gives the version, and for the first translation, which names the string table the eight texts
 * come from. Size and times come from the global ISystem, and any missing piece keeps its default:
 * empty texts and no version.
 */
#include "peru/win32/CFileInformation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "peru/ISystem.h"
#include "peru/createObject.h"
#include "peru/getGlobalObject.h"
#include "localPaths.h"
#include "pathText.h"
#include "versionResource.h"

namespace peru::win32 {

namespace {

// The string-table keys, in the order of the texts.
const char *const TEXT_KEYS[] = {"CompanyName",  "LegalCopyright", "LegalTrademarks", "OriginalFilename",
                                 "ProductName",  "ProductVersion", "FileDescription", "InternalName"};

constexpr uint32_t FIXED_INFO_SIGNATURE = 0xFEEF04BD;
constexpr size_t FIXED_INFO_SIZE = 52;

// Reads four bytes as a little-endian value, so bytes 01 02 03 04 give 0x04030201; callers check
// the length first.
uint32_t u32At(const std::string &bytes, size_t offset) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + i])) << (8 * i);
    return value;
}

// Widens each byte to one unit, which suits the ASCII keys and table names it is used for.
std::u16string asciiWide(const std::string &text) { return std::u16string(text.begin(), text.end()); }

// A UTF-16LE value up to its first zero unit.
std::u16string textOfValue(const std::string &value) {
    std::u16string text;
    // A trailing odd byte is ignored, and a value without a zero unit is taken whole.
    for (size_t i = 0; i + 1 < value.size(); i += 2) {
        const char16_t c = static_cast<char16_t>(static_cast<uint8_t>(value[i]) | static_cast<uint8_t>(value[i + 1]) << 8);
        if (c == 0) break;
        text += c;
    }
    return text;
}

// Owns a read-only descriptor and closes it on destruction; copying is disabled so the descriptor
// is closed only once.
class OpenFile {
public:
    explicit OpenFile(const std::string &path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~OpenFile() {
        if (m_fd >= 0) ::close(m_fd);
    }
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;

    bool isRegularFile() const {
        struct stat info {};
        return m_fd >= 0 && ::fstat(m_fd, &info) == 0 && S_ISREG(info.st_mode);
    }
    bool readAt(uint64_t offset, size_t size, std::string &buffer) const {
        buffer.assign(size, '\0');
        size_t done = 0;
        while (done < size) {
            const ssize_t got = ::pread(m_fd, buffer.data() + done, size - done, static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR) continue;
            // A result of zero means the file ended before size bytes were read, which fails the
            // read just as an error does. pread leaves the file offset alone.
            if (got <= 0) return false;
            done += static_cast<size_t>(got);
        }
        return true;
    }

private:
    int m_fd;
};

} // namespace

CFileInformation::CFileInformation(const P<IURI> &uri) {
    // Texts start empty, so getters return an empty string for any text the resource lacks.
    for (String &text : m_texts) text = String("");
    if (uri) readVersionResource(uri);
    const P<ISystem> &system = getGlobalObject<ISystem>();
    // Size and times are asked of ISystem whether or not a version resource was found.
    m_size = system->getFileSize(uri);
    m_times = system->createFileTimes(uri);
}

void CFileInformation::readVersionResource(const P<IURI> &uri) {
    const std::string path = localPathOf(uri.get());
    // A URI without a local path yields no version information.
    if (path.empty()) return;
    const OpenFile file(path);
    if (!file.isRegularFile()) return;
    const std::optional<std::string> resource = findVersionResource(
        [&file](uint64_t offset, size_t size, std::string &buffer) { return file.readAt(offset, size, buffer); });
    if (!resource) return;
    const std::optional<std::string> fixed = queryVersionValue(*resource, u"\\");
    // The fixed block must be at least 52 bytes long and start with the expected signature; its
    // words at offsets 8 and 12 become the version.
    if (!fixed || fixed->size() < FIXED_INFO_SIZE || u32At(*fixed, 0) != FIXED_INFO_SIGNATURE) return;
    m_version = createObject<CFileVersion>(__FILE__, __LINE__, u32At(*fixed, 8), u32At(*fixed, 12));
    const std::optional<std::string> translations = queryVersionValue(*resource, u"\\VarFileInfo\\Translation");
    if (!translations || translations->size() < 4) return;
    const uint32_t first = u32At(*translations, 0);
    char table[16];
    // Prints the low half, then the high half, as four hex digits each, so 0x12345678 gives
    // "56781234". Only the first translation is used.
    std::snprintf(table, sizeof table, "%04x%04x", first & 0xFFFF, first >> 16);
    for (int i = 0; i < TEXT_COUNT; ++i) {
        const std::u16string subBlock = u"\\StringFileInfo\\" + asciiWide(table) + u"\\" + asciiWide(TEXT_KEYS[i]);
        if (const std::optional<std::string> value = queryVersionValue(*resource, subBlock)) {
            // A key missing from the table keeps its empty text.
            m_texts[i] = fromWide(textOfValue(*value));
        }
    }
}

String CFileInformation::getCompanyName() const { return m_texts[0]; }
String CFileInformation::getLegalCopyright() const { return m_texts[1]; }
String CFileInformation::getLegalTrademarks() const { return m_texts[2]; }
String CFileInformation::getOriginalFilename() const { return m_texts[3]; }
String CFileInformation::getProductName() const { return m_texts[4]; }
String CFileInformation::getProductVersion() const { return m_texts[5]; }
String CFileInformation::getFileDescription() const { return m_texts[6]; }
String CFileInformation::getInternalName() const { return m_texts[7]; }
bool CFileInformation::hasFileVersion() const { return m_version != nullptr; }
P<CVersion> CFileInformation::getFileVersion() const { return m_version; }
int64_t CFileInformation::getFileSize() const { return m_size; }
P<IFileTimes> CFileInformation::getFileTimes() const { return m_times; }

} // namespace peru::win32
