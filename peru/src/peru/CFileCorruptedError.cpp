/*
 * Builds the corrupted-file error with a fixed title and an unlocalized message that names the
 * file's path when a URI is given.
 */
#include "peru/CFileCorruptedError.h"

#include "fileErrorTexts.h"

namespace peru {

CFileCorruptedError::CFileCorruptedError(const P<IURI>& uri) : CFileError() {
    setTitle(String("FileCorruptedError"));
    if (uri) {
        setMessage(String("The file '%FILE%' is corrupted.")
                       .replace(String("%FILE%"), fileErrorPath(*uri)));
    } else {
        setMessage(String("The file is corrupted."));
    }
}

} // namespace peru
