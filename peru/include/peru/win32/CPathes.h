#pragma once
// The path service on Linux: POSIX paths ("/" separator, "\" an ordinary
// name character) become "file" URIs and back; Windows-form paths (drive
// letters, UNC) still convert as they did, so old documents keep parsing.
// Stateless; one process-wide instance from the global object factory.

#include "peru/CObject.h"
#include "peru/IPathes.h"

namespace peru::win32 {

class CPathes : public CObject, public virtual IPathes {
public:
    CPathes();

    String uriToPath(const IURI* uri, bool otherSchemesAsText) const override;
    P<IURI> pathToURI(const String& path) const override;
    bool isRelativePath(const String& path) const override;
    String getPathSeparator() const override;
    bool fileExists(const IURI* uri) const override;
    bool isValidFileName(const String& name, String& invalidCharacters) const override;
    bool isSameOrInside(const String& uriText, const String& otherUriText) const override;
    // "%NAME%" references of defined variables are replaced; others stay.
    String expandEnvironmentStrings(const String& text) const override;
    // The longest of $HOME and the XDG folders that starts the path becomes
    // its "%NAME%" reference; other text is returned unchanged.
    String unexpandEnvironmentStrings(const String& text) const override;
};

} // namespace peru::win32
