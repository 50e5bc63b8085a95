#pragma once
// The address of a resource: a parsed generic URI (scheme, authority, path,
// query, fragment) with both its escaped ("raw") and decoded components and
// the file name, name, extension and parent path derived from its path.
// Absent components are null Strings; present but empty ones are empty.

#include <cstdint>

#include "peru/IBase.h"
#include "peru/IConstArray.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru {

class IURI : public virtual IBase {
public:
    // Scheme, user info, host, port text, query and fragment are null and
    // the path is null or empty.
    virtual bool isEmpty() const = 0;
    virtual bool isRelative() const = 0;
    virtual bool isHierarchical() const = 0;
    // The decoded path ends with "/".
    virtual bool isFolder() const = 0;
    virtual bool hasScheme() const = 0;
    // A scheme is present and equals the name ignoring case.
    virtual bool isScheme(const String& name) const = 0;
    virtual String getScheme() const = 0;
    virtual String getSchemeSpecificPart() const = 0;
    virtual String getRawSchemeSpecificPart() const = 0;
    virtual bool hasAuthority() const = 0;
    virtual String getAuthority() const = 0;
    virtual String getRawAuthority() const = 0;
    virtual bool hasUserInfo() const = 0;
    virtual String getUserInfo() const = 0;
    virtual String getRawUserInfo() const = 0;
    virtual bool hasHost() const = 0;
    virtual String getHost() const = 0;
    virtual bool hasPort() const = 0;
    virtual String getPortText() const = 0;
    // -1 when there is no port.
    virtual int32_t getPort() const = 0;
    virtual bool hasPath() const = 0;
    virtual String getPath() const = 0;
    virtual String getRawPath() const = 0;
    virtual bool hasFileName() const = 0;
    virtual String getFileName() const = 0;
    virtual String getRawFileName() const = 0;
    virtual bool hasName() const = 0;
    virtual String getName() const = 0;
    virtual String getRawName() const = 0;
    // With an extension: it equals ext ignoring case (both with the dot);
    // without one: ext is empty.
    virtual bool isExtension(const String& ext) const = 0;
    virtual bool hasExtension() const = 0;
    virtual String getExtension() const = 0;
    virtual String getRawExtension() const = 0;
    virtual bool hasParentPath() const = 0;
    virtual String getParentPath() const = 0;
    virtual String getRawParentPath() const = 0;
    // The URI of the parent folder; null without a parent path.
    virtual P<IURI> getParent() const = 0;
    // This URI when it is a folder, else its parent.
    virtual P<IURI> getFolder() const = 0;
    virtual bool hasQuery() const = 0;
    virtual String getQuery() const = 0;
    virtual String getRawQuery() const = 0;
    // The names of the query's "&"-separated items, as IString elements.
    virtual P<IConstArray> getQueryParameters() const = 0;
    // The value of the first item "name=value" (name ignoring case), decoded
    // once more; null when there is none.
    virtual String getQueryParameter(const String& name) const = 0;
    virtual bool hasFragment() const = 0;
    virtual String getFragment() const = 0;
    virtual String getRawFragment() const = 0;
    // The decoded path is "/".
    virtual bool isRoot() const = 0;
    // The decoded parent path is "/".
    virtual bool isParentRoot() const = 0;
    // Turns this relative reference into an absolute URI against base.
    virtual void resolve(const IURI& base) = 0;
    // Turns this absolute URI into a reference relative to the base folder.
    virtual void relativize(const IURI& base) = 0;
    virtual P<IURI> clone() const = 0;
    // The text with every non-ASCII character written as %XX of its UTF-8.
    virtual String toASCIIString() const = 0;
    // The text in the UTF-8 string form.
    virtual String toUTF8String() const = 0;
    // False for null.
    virtual bool equals(const IURI* other) const = 0;
    // The text forms are equal, case-sensitively.
    virtual bool equals(const IURI& other) const = 0;
    virtual bool operator==(const IURI& other) const = 0;
};

} // namespace peru
