/*
 * Builds the unsupported-format file error with a fixed title and a localized message.
 */
#include "peru/CFileFormatNotSupportedError.h"

#include "fileErrorTexts.h"
#include "peru/IStringLocalizer.h"

namespace peru {

CFileFormatNotSupportedError::CFileFormatNotSupportedError(const P<IURI>& uri) : CFileError() {
    setTitle(String("FileFormatNotSupportedError"));
    if (uri) {
        setMessage(localizeFileMessage("peru.CFileFormatNotSupportedError.Desc",
                                       "The format of file '%FILE%' is not supported.", *uri));
    } else {
        // Without a URI, a separate key and text are used, so the message never carries an
        // unfilled %FILE% marker.
        setMessage(localize(String("peru.CFileFormatNotSupportedError.Desc.FileUnknown"),
                            String("The file format is not supported.")));
    }
}

} // namespace peru
