#pragma once
// The exchange formats of the Windows layer as the desktop knows them:
// CF_HDROP is "text/uri-list" (ASCII URIs, one a line), the URL format is
// "text/x-moz-url" (UTF-16, the URL up to the first line end), and the
// in-process object pointer keeps its registered name as its target name.

#include <cstdint>
#include <string>
#include <vector>

namespace win32::wx {

inline constexpr const char* URI_LIST_FORMAT = "text/uri-list";
inline constexpr const char* MOZ_URL_FORMAT = "text/x-moz-url";

// CF_HDROP memory to a URI list; paths that give no URI are left out.
std::string uriListOfDropFiles(const std::vector<uint8_t>& dropFiles);
// A URI list to CF_HDROP memory of its local files; comment lines and URIs
// that name no local file are left out.
std::vector<uint8_t> dropFilesOfURIList(const std::string& uriList);
// The URL's UTF-16 text with its zero character to x-moz-url bytes and back.
std::vector<uint8_t> mozURLOfURLMemory(const std::vector<uint8_t>& urlMemory);
std::vector<uint8_t> urlMemoryOfMozURL(const std::vector<uint8_t>& mozURL);

} // namespace win32::wx
