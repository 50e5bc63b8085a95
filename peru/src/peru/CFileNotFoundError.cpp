/*
 * Builds the file-not-found error through four constructors that all set the same title. The
 * message is the general localized text, the localized text naming the file, a caller's text, or
 * the file text followed by a caller's detail.
 */
#include "peru/CFileNotFoundError.h"

#include "fileErrorTexts.h"
#include "peru/IStringLocalizer.h"

namespace peru {

namespace {

const char* const TITLE = "FileNotFoundError";

String generalMessage() {
    return localize(String("peru.CFileNotFoundError.GeneralDesc"),
                    String("The file could not be found."));
}

String uriMessage(const P<IURI>& uri) {
    if (!uri) return generalMessage();
    return localizeFileMessage("peru.CFileNotFoundError.Desc", "The file '%FILE%' was not found.",
                               *uri);
}

} // namespace

CFileNotFoundError::CFileNotFoundError() : CFileError(generalMessage()) {
    setTitle(String(TITLE));
}

CFileNotFoundError::CFileNotFoundError(const P<IURI>& uri) : CFileError() {
    setTitle(String(TITLE));
    setMessage(uriMessage(uri));
}

// The caller's message is used as it is, without localization.
CFileNotFoundError::CFileNotFoundError(const String& message) : CFileError(message) {
    setTitle(String(TITLE));
}

CFileNotFoundError::CFileNotFoundError(const String& detail, const P<IURI>& uri) : CFileError() {
    setTitle(String(TITLE));
    // The detail follows the URI message after one space: "The file 'a.txt' was not found." plus
    // detail "Check the path." gives both sentences on one line.
    setMessage(uriMessage(uri) + String(" ") + detail);
}

} // namespace peru
