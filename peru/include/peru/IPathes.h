#pragma once
// The path service: turns file-system paths into "file" URIs and back,
// answers questions about paths and file names, and expands and unexpands
// environment-variable references. One instance per process, from the
// global object factory.

#include "peru/IBase.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/String.h"
#include "peru/getGlobalObject.h"

namespace peru {

class IPathes : public virtual IBase {
public:
    // "" for an empty URI and, unless otherSchemesAsText is set, for a URI
    // of another scheme (which otherwise gives its text).
    virtual String uriToPath(const IURI* uri, bool otherSchemesAsText) const = 0;
    virtual P<IURI> pathToURI(const String& path) const = 0;
    virtual bool isRelativePath(const String& path) const = 0;
    virtual String getPathSeparator() const = 0;
    // A file (not a folder) of that URI exists.
    virtual bool fileExists(const IURI* uri) const = 0;
    // Appends every invalid character found to invalidCharacters, joined by
    // ", "; true when there is none.
    virtual bool isValidFileName(const String& name, String& invalidCharacters) const = 0;
    virtual bool isSameOrInside(const String& uriText, const String& otherUriText) const = 0;
    virtual String expandEnvironmentStrings(const String& text) const = 0;
    virtual String unexpandEnvironmentStrings(const String& text) const = 0;
};

// The process-wide path service is a win32::CPathes.
template <>
P<IPathes>& createGlobalObject<IPathes>(P<IPathes>& object);

} // namespace peru
