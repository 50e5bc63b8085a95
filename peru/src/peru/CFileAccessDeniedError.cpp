/*
 * Builds the access-denied file error with a fixed title. Its message is either localized and
 * names the file, or is the caller's text with the URI kept on the base error.
 */
#include "peru/CFileAccessDeniedError.h"

#include "fileErrorTexts.h"
#include "peru/IStringLocalizer.h"

namespace peru {

namespace {

const char* const TITLE = "FileAccessDeniedError";
const char* const KEY = "peru.CFileAccessDeniedError.Desc";
const char* const DEFAULT_TEXT = "Access to the file '%FILE%' was denied.";

String accessDeniedMessage(const P<IURI>& uri) {
    if (uri) return localizeFileMessage(KEY, DEFAULT_TEXT, *uri);
    // Without a URI, the %FILE% marker is filled with a fixed placeholder, so the message never
    // shows the raw marker.
    return localize(String(KEY), String(DEFAULT_TEXT))
        .replace(String("%FILE%"), String("<uri unknown>"));
}

} // namespace

CFileAccessDeniedError::CFileAccessDeniedError(const P<IURI>& uri) : CFileError() {
    setTitle(String(TITLE));
    setMessage(accessDeniedMessage(uri));
}

CFileAccessDeniedError::CFileAccessDeniedError(const String& message, const P<IURI>& uri)
    : CFileError(message, uri) {
    setTitle(String(TITLE));
}

} // namespace peru
