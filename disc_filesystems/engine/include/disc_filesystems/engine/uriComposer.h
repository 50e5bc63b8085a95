#pragma once
#include <cstddef>

// Composes scheme://user:password@host:port/path. Null or empty parts are left
// out with their separators; the "/" before the path is always written. Every
// part but the path keeps letters, digits, "-", "." and "_" and writes any
// other byte as "%" and two lower-case hex digits; the path also keeps "/",
// ":", "?" and writes "\" as "/". Answers the size needed including the
// terminator; writes the text only when buffer is given and capacity holds
// that size.
size_t composeUri(const char* scheme, const char* user, const char* password, const char* host, const char* port,
                  const char* path, char* buffer, size_t capacity);
