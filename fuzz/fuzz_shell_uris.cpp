// "shellid" URIs come back from stored favorites and settings: their text is
// parsed into item ID lists, which must give the same list when written out
// and parsed again, and which shell folders must take without harm.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "peru/CException.h"
#include "peru/CURI.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "peru/win32/CItemIDList.h"
#include "peru/win32/CShellFolder.h"

using namespace peru;
using namespace peru::win32;

namespace {

bool hasEmptyItem(const CItemIDList& list) {
    for (const ShellItemData& item : list.getItems()) {
        if (item.empty()) return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = "shellid:" + std::string(reinterpret_cast<const char*>(data), size);
    P<CItemIDList> list;
    try {
        list = idListFromShellURI(createObject<CURI>(__FILE__, __LINE__, stringFromUTF8(text.c_str(), static_cast<int>(text.size()))));
    } catch (const CException&) {
        return 0;
    }
    if (!hasEmptyItem(*list)) {
        const P<CItemIDList> again = idListFromShellURI(shellURIFromIDList(*list, false));
        if (!again->equals(*list)) std::abort();
    }
    try {
        pathOfIDList(*list, true);
    } catch (const CException&) {
    }
    P<CItemIDList> parent;
    P<CItemIDList> last;
    list->splitLast(parent, last);
    if (!parent) return 0;
    try {
        CShellFolder folder{*parent};
        folder.getDisplayNameOf(*last, SHGDN_INFOLDER);
        folder.getDisplayNameOf(*last, SHGDN_FORPARSING);
        folder.getItemTypeName(*last);
    } catch (const CException&) {
    }
    return 0;
}
