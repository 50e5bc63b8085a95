/*
 * Converts between engine file URLs and local UTF-8 paths. Decoding matches the scheme without
 * regard to case, accepts only an empty or "localhost" host, and undoes percent escapes. Encoding
 * writes every byte outside a small kept set as "%" and two lowercase hex digits.
 * localPathFromText sends "file:" text through the decoder and passes absolute paths through
 * unchanged.
 */
#include "streams/fileUrl.h"

#include <cctype>

namespace vlmx::engine {
namespace {

constexpr char kFileScheme[] = "file://";
constexpr size_t kFileSchemeLength = sizeof(kFileScheme) - 1;

// The prefix must already be lowercase, since only the text's bytes are folded before comparing.
bool startsWithNoCase(const std::string& text, const char* prefix, size_t length) {
    if (text.size() < length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isKept(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/' || c == ':';
}

}  // namespace

std::optional<std::string> pathFromFileUrl(const std::string& url) {
    if (!startsWithNoCase(url, kFileScheme, kFileSchemeLength))
        return std::nullopt;
    const size_t pathStart = url.find('/', kFileSchemeLength);
    if (pathStart == std::string::npos)
        return std::nullopt;
    const std::string host = url.substr(kFileSchemeLength, pathStart - kFileSchemeLength);
    if (!host.empty() && host != "localhost")
        return std::nullopt;
    std::string path;
    for (size_t i = pathStart; i < url.size(); ++i) {
        if (url[i] != '%') {
            path += url[i];
            continue;
        }
        // A '%' needs two more characters after it, so a trailing "%4" is refused.
        if (i + 2 >= url.size())
            return std::nullopt;
        const int high = hexValue(url[i + 1]);
        const int low = hexValue(url[i + 2]);
        // A "%00" escape is refused, and so is any non-hex digit, such as the "g" in "%g1".
        if (high < 0 || low < 0 || (high == 0 && low == 0))
            return std::nullopt;
        // "%2F" gives high 2 and low 15, so the byte is 2 * 16 + 15 = 47, which is '/'.
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // The composer writes "/" before a path that may itself start with one.
    while (path.size() > 1 && path[0] == '/' && path[1] == '/')
        path.erase(0, 1);
    return path;
}

std::string escapeUrlPath(const std::string& path) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string escaped;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (isKept(byte)) {
            escaped += c;
            continue;
        }
        escaped += '%';
        // Each byte outside the kept set becomes '%' plus its high and low nibble as lowercase
        // hex, so a space (0x20) gives "%20".
        escaped += kDigits[byte >> 4];
        escaped += kDigits[byte & 0xF];
    }
    return escaped;
}

std::optional<std::string> localPathFromText(const std::string& text) {
    // Only a lowercase "file:" prefix reaches the decoder here. Any other text must start with '/'
    // to be passed back unchanged, so relative paths give nothing.
    if (text.rfind("file:", 0) == 0)
        return pathFromFileUrl(text);
    if (!text.empty() && text.front() == '/')
        return text;
    return std::nullopt;
}

}  // namespace vlmx::engine
