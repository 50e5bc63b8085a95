// User-dirs files, ".desktop" link files and stored shell item bytes come
// from outside the program.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "../peru/src/peru/win32/shellLinks.h"
#include "../peru/src/peru/win32/userFolders.h"
#include "peru/win32/shellNamespace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    peru::win32::parseUserDirs(text, "/home/user");
    peru::win32::desktopLinkURL(text);
    // Items separated by 0xFF bytes, as a stored list would carry them.
    std::vector<peru::win32::ShellItemData> items(1);
    for (char c : text) {
        if (static_cast<unsigned char>(c) == 0xFF) {
            items.emplace_back();
        } else {
            items.back() += c;
        }
    }
    peru::win32::shellItemsPath(items);
    if (LPITEMIDLIST list = peru::win32::makeItemIDList(items)) {
        peru::win32::itemIDListItems(list);
        std::free(list);
    }
    return 0;
}
