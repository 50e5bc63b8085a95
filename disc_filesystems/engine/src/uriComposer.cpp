#include "disc_filesystems/engine/uriComposer.h"

#include <string>

namespace {

bool isGiven(const char* part) {
    return part && *part;
}

bool keepsByte(unsigned char byte, bool inPath) {
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9'))
        return true;
    if (byte == '-' || byte == '.' || byte == '_')
        return true;
    // Paths keep '/', ':' and '?' unescaped; every other part escapes them.
    return inPath && (byte == '/' || byte == ':' || byte == '?');
}

void appendEscaped(std::string& out, const char* part, bool inPath) {
    static const char kHex[] = "0123456789abcdef";
    for (const char* p = part; *p; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (inPath && byte == '\\') {
            out.push_back('/');
        } else if (keepsByte(byte, inPath)) {
            out.push_back(static_cast<char>(byte));
        } else {
            // Any other byte becomes two lowercase hex digits: a space gives %20, and '@' in a
            // user name gives %40.
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0F]);
        }
    }
}

}  // namespace

size_t composeUri(const char* scheme, const char* user, const char* password, const char* host, const char* port,
                  const char* path, char* buffer, size_t capacity) {
    std::string uri;
    if (isGiven(scheme)) {
        appendEscaped(uri, scheme, false);
        uri += "://";
    }
    if (isGiven(user))
        appendEscaped(uri, user, false);
    if (isGiven(password)) {
        uri += ':';
        appendEscaped(uri, password, false);
    }
    // The '@' follows only a user, so a password without a user leaves ":pw" directly before the
    // host.
    if (isGiven(user))
        uri += '@';
    if (isGiven(host))
        appendEscaped(uri, host, false);
    if (isGiven(port)) {
        uri += ':';
        appendEscaped(uri, port, false);
    }
    // The slash after the authority is always written, even when there is no path.
    uri += '/';
    if (isGiven(path))
        appendEscaped(uri, path, true);
    // The returned size counts the terminator whether or not anything was copied, so a call with a
    // null buffer gives the size to allocate.
    const size_t needed = uri.size() + 1;
    if (buffer && capacity >= needed) {
        uri.copy(buffer, uri.size());
        buffer[uri.size()] = '\0';
    }
    return needed;
}
