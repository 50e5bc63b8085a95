#include "fileErrorTexts.h"

#include "peru/IStringLocalizer.h"

namespace peru {

String fileErrorPath(const IURI& uri) {
    if (uri.isScheme(String("file"))) return uri.getPath();
    return uri.toString();
}

String localizeFileMessage(const char* key, const char* defaultText, const IURI& uri) {
    // The placeholder is filled after the lookup, so translations keep it.
    return localize(String(key), String(defaultText)).replace(String("%FILE%"), fileErrorPath(uri));
}

} // namespace peru
