#pragma once
// The one implementation of IURI: parses a URI text, composes one from
// unescaped parts, resolves and relativizes against a base. Every scheme is
// handled by the same rules; toString gives the URI text.

#include <cstdint>

#include "peru/CObject.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru {

class CURI : public CObject, public virtual IURI {
public:
    // Allowed sets of the escaping rule, per component.
    static constexpr const char* USER_INFO_CHARS = ";:,&=+$";
    static constexpr const char* PATH_CHARS = ";:,/@&=+$";
    static constexpr const char* QUERY_CHARS = ";:,/?@&=+$";
    static constexpr const char* FRAGMENT_CHARS = ";:,/?@&=+$";

    // The empty URI.
    CURI();
    // Parses the text; never fails.
    explicit CURI(const String& text);
    // Composes a URI from unescaped parts (each may be null). A port text
    // that is not an unsigned decimal integer raises CParseError.
    CURI(const String& scheme, const String& path, const String& host, const String& port,
         const String& userInfo, const String& query, const String& fragment);
    CURI(const IURI& other);
    CURI(const CURI& other);
    // A copy of the reference resolved against the base.
    CURI(const IURI& base, const IURI& reference);
    ~CURI() override;

    CURI& operator=(const IURI& other);
    CURI& operator=(const CURI& other);

    // Sets the decoded query and its escaped raw form; null clears both.
    void setQuery(const String& query);

    // Percent-escapes every character of text that is not unreserved, not
    // non-ASCII and not in allowed; "%" is always escaped.
    static String escape(const String& text, const char* allowed);
    // The percent-escaped UTF-8 form of one character ("%C3%A4" for U+00E4).
    static String encodeCodePoint(uint32_t codePoint);
    // Replaces %XX escapes of characters of code lowerBound or above by the
    // characters (UTF-8 sequences of escapes become one character).
    static String decode(const String& text, uint32_t lowerBound = 0);

    String toString() const override;

    bool isEmpty() const override;
    bool isRelative() const override;
    bool isHierarchical() const override;
    bool isFolder() const override;
    bool hasScheme() const override;
    bool isScheme(const String& name) const override;
    String getScheme() const override;
    String getSchemeSpecificPart() const override;
    String getRawSchemeSpecificPart() const override;
    bool hasAuthority() const override;
    String getAuthority() const override;
    String getRawAuthority() const override;
    bool hasUserInfo() const override;
    String getUserInfo() const override;
    String getRawUserInfo() const override;
    bool hasHost() const override;
    String getHost() const override;
    bool hasPort() const override;
    String getPortText() const override;
    int32_t getPort() const override;
    bool hasPath() const override;
    String getPath() const override;
    String getRawPath() const override;
    bool hasFileName() const override;
    String getFileName() const override;
    String getRawFileName() const override;
    bool hasName() const override;
    String getName() const override;
    String getRawName() const override;
    bool isExtension(const String& ext) const override;
    bool hasExtension() const override;
    String getExtension() const override;
    String getRawExtension() const override;
    bool hasParentPath() const override;
    String getParentPath() const override;
    String getRawParentPath() const override;
    P<IURI> getParent() const override;
    P<IURI> getFolder() const override;
    bool hasQuery() const override;
    String getQuery() const override;
    String getRawQuery() const override;
    P<IConstArray> getQueryParameters() const override;
    String getQueryParameter(const String& name) const override;
    bool hasFragment() const override;
    String getFragment() const override;
    String getRawFragment() const override;
    bool isRoot() const override;
    bool isParentRoot() const override;
    void resolve(const IURI& base) override;
    void relativize(const IURI& base) override;
    P<IURI> clone() const override;
    String toASCIIString() const override;
    String toUTF8String() const override;
    bool equals(const IURI* other) const override;
    bool equals(const IURI& other) const override;
    bool operator==(const IURI& other) const override;

private:
    void copyFrom(const IURI& other);
    void computeDerivedPath();
    void splitAuthority();
    void rebuildSchemeSpecificPart();
    void decodeAll();

    String m_scheme = null;
    String m_rawSchemeSpecificPart = null;
    String m_schemeSpecificPart = null;
    String m_rawAuthority = null;
    String m_authority = null;
    String m_rawUserInfo = null;
    String m_userInfo = null;
    String m_host = null;
    String m_portText = null;
    int32_t m_port = -1;
    String m_rawPath = null;
    String m_path = null;
    String m_rawFileName = null;
    String m_fileName = null;
    String m_rawName = null;
    String m_name = null;
    String m_rawExtension = null;
    String m_extension = null;
    String m_rawParentPath = null;
    String m_parentPath = null;
    String m_rawQuery = null;
    String m_query = null;
    String m_rawFragment = null;
    String m_fragment = null;
    bool m_relative = true;
    bool m_hierarchical = true;
};

// A new URI composed from the scheme and the path alone.
P<CURI> makeURI(const char* scheme, const String& path);

// A new CURI parsed from text; file and line name the requesting place.
P<CURI> createURI(const char* sourceFile, int sourceLine, const String& text);

} // namespace peru
