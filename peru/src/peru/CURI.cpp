/*
 * Parses, builds and combines URIs, keeping an escaped raw copy and a decoded copy of each part as
 * nullable Strings, where null means the part is absent. The parsing constructor splits text into
 * scheme, authority, path, query and fragment, while the component constructor escapes its inputs
 * and assembles the authority. Whenever raw members change, computeDerivedPath, splitAuthority,
 * rebuildSchemeSpecificPart and decodeAll bring the dependent members back in step. resolve and
 * relativize rewrite a URI against a base, and equality compares toString output.
 */
#include "peru/CURI.h"

#include "peru/CConstArray.h"
#include "peru/CParseError.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"
#include <cstdint>
#include <vector>
#include "uriAlgorithms.h"

namespace peru {

using uri::OptText;
using uri::Text;

namespace {

// Converts a String to UTF-16 code units, turning a null String into nullopt and an empty one into
// empty text, so absence and emptiness stay distinct; units are counted as two bytes each, so "ab"
// gives four bytes and two units.
OptText toText(const String& string) {
    if (string->isNull()) return std::nullopt;
    const String wide = toWCharEncoding(string);
    const int units = wide->getByteLength() / 2;
    if (units == 0) return Text();
    return Text(static_cast<const char16_t*>(wide.getData()), static_cast<size_t>(units));
}

// The inverse of toText: nullopt gives a null String, so a missing part stays missing through a
// round trip.
String makeString(const OptText& text) {
    if (!text) return String(null);
    return stringFromWChar(text->data(), static_cast<int>(text->size()));
}

// Decodes a raw member, passing lowerBound through to uri::decode; a null member stays null.
String decodeMember(const String& raw, uint32_t lowerBound = 0) {
    const OptText text = toText(raw);
    return text ? makeString(uri::decode(*text, lowerBound)) : String(null);
}

// Escapes a member with uri::escape, keeping the characters listed in allowed; a null member stays
// null.
String escapeMember(const String& text, const char* allowed) {
    const OptText plain = toText(text);
    return plain ? makeString(uri::escape(*plain, allowed)) : String(null);
}

// False for null or empty text, so an absent path never counts as starting at the root.
bool startsWithSlash(const String& text) {
    return !text->isNull() && !text->isEmpty() && text->charAt(0) == u'/';
}

bool endsWithSlash(const String& text) {
    return !text->isNull() && text->endsWith(u"/");
}

// A null String never equals the expected text.
bool equalsText(const String& text, const char16_t* expected) {
    return !text->isNull() && text == String(expected);
}

// The value of a port text of decimal digits; -1 when it is empty, holds any
// other character or does not fit an int32.
int32_t parsePort(const Text& text) {
    if (text.empty()) return -1;
    int64_t value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + (c - u'0');
        // Checking after every digit keeps value far below the int64 limit; "2147483648" stops
        // here with -1, while "8080" gives 8080.
        if (value > INT32_MAX) return -1;
    }
    return static_cast<int32_t>(value);
}

// Empty text is not all digits, so the empty port in "host:" fails this test.
bool isAllDigits(const Text& text) {
    if (text.empty()) return false;
    for (char16_t c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// Splits a path at '/', skipping one leading slash; a trailing slash adds no empty segment but
// doubled slashes do: "/a//b/" gives "a", "" and "b", and a null or empty path gives none.
std::vector<Text> pathSegments(const OptText& path) {
    std::vector<Text> segments;
    if (!path || path->empty()) return segments;
    size_t start = (*path)[0] == u'/' ? 1 : 0;
    while (start < path->size()) {
        size_t slash = path->find(u'/', start);
        if (slash == Text::npos) slash = path->size();
        segments.push_back(path->substr(start, slash - start));
        start = slash + 1;
    }
    return segments;
}

} // namespace

CURI::CURI() = default;

// A null text leaves every member at its default. The whole input first goes through uri::decode
// with lower bound 128, and every piece below is cut from that result.
CURI::CURI(const String& text) {
    const OptText source = toText(text);
    if (!source) return;
    const Text raw = uri::decode(*source, 128);

    // A scheme exists only when a ':' comes before any '/', '?' or '#': "mailto:x" has scheme
    // "mailto", while in "a/b:c" the colon belongs to the path.
    const size_t delimiter = raw.find_first_of(u":/?#");
    Text part = raw;
    if (delimiter != Text::npos && raw[delimiter] == u':') {
        m_scheme = makeString(raw.substr(0, delimiter));
        part = raw.substr(delimiter + 1);
        m_relative = false;
    }
    // The raw scheme-specific part is everything after the scheme's colon, the fragment included.
    m_rawSchemeSpecificPart = makeString(part);

    const bool beginsWithSlash = !part.empty() && part[0] == u'/';
    // A part after a scheme that does not begin with '/' is opaque and is kept whole as the path,
    // as with "mailto:a@b"; text without a scheme is always treated as hierarchical.
    m_hierarchical = beginsWithSlash || m_relative;
    if (!m_hierarchical) {
        m_rawPath = makeString(part);
    } else {
        size_t position = 0;
        bool ended = false;
        // The authority runs from after "//" up to the next '/', '?' or '#'; when none follows,
        // the text ends with it and no path, query or fragment is looked for.
        if (part.compare(0, 2, u"//") == 0) {
            const size_t end = part.find_first_of(u"/?#", 2);
            m_rawAuthority = makeString(part.substr(2, end == Text::npos ? Text::npos : end - 2));
            splitAuthority();
            ended = end == Text::npos;
            position = ended ? part.size() : end;
        }
        if (!ended) {
            // A path begins at '/' or, in a relative reference without a leading slash, at the
            // current position; for "?q" the path found is empty and is not stored.
            if (position < part.size() &&
                (part[position] == u'/' || (m_relative && !beginsWithSlash))) {
                const size_t end = part.find_first_of(u"?#", position);
                const Text path = part.substr(position, end == Text::npos ? Text::npos : end - position);
                if (!path.empty()) m_rawPath = makeString(path);
                position = end == Text::npos ? part.size() : end;
            }
            // The query lies between '?' and the next '#', or the end of the text.
            if (position < part.size() && part[position] == u'?') {
                const size_t end = part.find(u'#', position + 1);
                m_rawQuery = makeString(
                    part.substr(position + 1, end == Text::npos ? Text::npos : end - position - 1));
                position = end == Text::npos ? part.size() : end;
            }
            // Everything after '#' is the fragment, even if it holds further '#' characters.
            if (position < part.size() && part[position] == u'#')
                m_rawFragment = makeString(part.substr(position + 1));
        }
    }
    // Derived path parts come from the raw path and are decoded with everything else; dot segments
    // are then removed from the decoded path only, so "/a/../b" gives path "/b" while the raw path
    // keeps the dots.
    computeDerivedPath();
    decodeAll();
    if (const OptText path = toText(m_path)) m_path = makeString(uri::removeDotSegments(*path));
}

// A null scheme makes the URI relative. User info, path, query and fragment are escaped here,
// while host and port are taken as given and copied into the authority unescaped.
CURI::CURI(const String& scheme, const String& path, const String& host, const String& port,
           const String& userInfo, const String& query, const String& fragment)
    : m_scheme(scheme), m_host(host), m_portText(port) {
    m_relative = scheme->isNull();
    m_rawUserInfo = escapeMember(userInfo, USER_INFO_CHARS);
    if (const OptText portText = toText(port)) {
        // The port must be nonempty decimal digits, so "" and "8a" both throw; an all-digit port
        // too large for int32 is accepted with m_port set to -1.
        if (!isAllDigits(*portText)) throw CParseError(String("Error parsing integer."));
        m_port = parsePort(*portText);
    }
    // The authority is built from user info and '@', host, then ':' and port, each piece only when
    // given: user "u", host "h" and port "80" give "u@h:80".
    if (!m_rawUserInfo->isNull() || !host->isNull() || !port->isNull()) {
        String authority = m_rawUserInfo->isNull() ? String() : m_rawUserInfo + "@";
        if (!host->isNull()) authority += host;
        if (!port->isNull()) authority += String(":") + port;
        m_rawAuthority = authority;
    }
    if (!path->isNull()) {
        String fullPath = path;
        // With a host, a path without a leading slash gets one, so "x" becomes "/x"; dot segments
        // are removed from the escaped raw path.
        if (!host->isNull() && !startsWithSlash(path)) fullPath = String("/") + path;
        m_rawPath = makeString(uri::removeDotSegments(*toText(escapeMember(fullPath, PATH_CHARS))));
        computeDerivedPath();
    }
    // Query and fragment are escaped with their own character sets before the scheme-specific part
    // is rebuilt from the raw members and everything is decoded.
    m_rawQuery = escapeMember(query, QUERY_CHARS);
    m_rawFragment = escapeMember(fragment, FRAGMENT_CHARS);
    rebuildSchemeSpecificPart();
    decodeAll();
}

// Copies through the IURI getters, so any IURI implementation can be the source, and nothing is
// parsed again.
CURI::CURI(const IURI& other) : CObject() { copyFrom(other); }

CURI::CURI(const CURI& other) : CObject() {
    copyFrom(other);
}

// Starts from the reference and resolves it against base, which changes it only when it has no
// scheme.
CURI::CURI(const IURI& base, const IURI& reference) {
    copyFrom(reference);
    resolve(base);
}

CURI::~CURI() = default;

// Assigning to itself is skipped; otherwise every member is overwritten by copyFrom.
CURI& CURI::operator=(const IURI& other) {
    if (&other != this) copyFrom(other);
    return *this;
}

CURI& CURI::operator=(const CURI& other) {
    if (&other != this) copyFrom(other);
    return *this;
}

// Takes raw and decoded members separately from the source's getters, so both copies match the
// source exactly rather than being derived again.
void CURI::copyFrom(const IURI& other) {
    m_scheme = other.getScheme();
    m_rawSchemeSpecificPart = other.getRawSchemeSpecificPart();
    m_schemeSpecificPart = other.getSchemeSpecificPart();
    m_rawAuthority = other.getRawAuthority();
    m_authority = other.getAuthority();
    m_rawUserInfo = other.getRawUserInfo();
    m_userInfo = other.getUserInfo();
    m_host = other.getHost();
    m_portText = other.getPortText();
    m_port = other.getPort();
    m_rawPath = other.getRawPath();
    m_path = other.getPath();
    m_rawFileName = other.getRawFileName();
    m_fileName = other.getFileName();
    m_rawName = other.getRawName();
    m_name = other.getName();
    m_rawExtension = other.getRawExtension();
    m_extension = other.getExtension();
    m_rawParentPath = other.getRawParentPath();
    m_parentPath = other.getParentPath();
    m_rawQuery = other.getRawQuery();
    m_query = other.getQuery();
    m_rawFragment = other.getRawFragment();
    m_fragment = other.getFragment();
    m_relative = other.isRelative();
    m_hierarchical = other.isHierarchical();
}

// Fills only the raw file name, name, extension and parent path from the raw path; their decoded
// counterparts change only in decodeAll, so callers follow with it.
void CURI::computeDerivedPath() {
    const uri::DerivedPath derived = uri::derivePath(toText(m_rawPath));
    m_rawFileName = makeString(derived.fileName);
    m_rawName = makeString(derived.name);
    m_rawExtension = makeString(derived.extension);
    m_rawParentPath = makeString(derived.parentPath);
}

// Resets user info, host and port, then reads them from the raw authority: user info before the
// first '@', and a port after the last ':' only if that colon lies past the '@' and past any ']'.
// For "u@[::1]:80" the host is "[::1]" and the port 80; for "[::1]" the last match is ']', so the
// whole text is the host.
void CURI::splitAuthority() {
    m_rawUserInfo = null;
    m_host = null;
    m_portText = null;
    m_port = -1;
    const OptText authority = toText(m_rawAuthority);
    if (!authority) return;
    const size_t at = authority->find(u'@');
    const size_t hostStart = at == Text::npos ? 0 : at + 1;
    if (at != Text::npos) m_rawUserInfo = makeString(authority->substr(0, at));
    const size_t last = authority->find_last_of(u":]");
    if (last != Text::npos && (*authority)[last] == u':' && last >= hostStart) {
        const Text portText = authority->substr(last + 1);
        // A non-digit or empty port, as in "h:x" or "h:", leaves host and port null.
        if (!isAllDigits(portText)) {
            // A registry-based authority: only the raw text is kept.
            m_rawUserInfo = null;
            return;
        }
        // Host and port text are taken from the raw authority without decoding.
        m_host = makeString(authority->substr(hostStart, last - hostStart));
        m_portText = makeString(portText);
        m_port = parsePort(portText);
        return;
    }
    m_host = makeString(authority->substr(hostStart));
}

// Joins the raw authority after "//", the raw path, '?' and query, and '#' and fragment, skipping
// null parts; the scheme is not included.
void CURI::rebuildSchemeSpecificPart() {
    String part;
    if (!m_rawAuthority->isNull()) part += String("//") + m_rawAuthority;
    if (!m_rawPath->isNull()) part += m_rawPath;
    if (!m_rawQuery->isNull()) part += String("?") + m_rawQuery;
    if (!m_rawFragment->isNull()) part += String("#") + m_rawFragment;
    m_rawSchemeSpecificPart = part;
}

// Refreshes every decoded member from its raw one with lower bound 0; scheme, host and port have
// no raw copy and are left alone.
void CURI::decodeAll() {
    m_schemeSpecificPart = decodeMember(m_rawSchemeSpecificPart);
    m_authority = decodeMember(m_rawAuthority);
    m_userInfo = decodeMember(m_rawUserInfo);
    m_path = decodeMember(m_rawPath);
    m_fileName = decodeMember(m_rawFileName);
    m_name = decodeMember(m_rawName);
    m_extension = decodeMember(m_rawExtension);
    m_parentPath = decodeMember(m_rawParentPath);
    m_query = decodeMember(m_rawQuery);
    m_fragment = decodeMember(m_rawFragment);
}

// Only the two query members change; toString shows the new raw query, while the scheme-specific
// part stays as it was.
void CURI::setQuery(const String& query) {
    m_query = query;
    m_rawQuery = escapeMember(query, QUERY_CHARS);
}

// A null allowed set is passed on as an empty one.
String CURI::escape(const String& text, const char* allowed) {
    return escapeMember(text, allowed ? allowed : "");
}

String CURI::encodeCodePoint(uint32_t codePoint) {
    return makeString(uri::encodeCodePoint(codePoint));
}

String CURI::decode(const String& text, uint32_t lowerBound) {
    return decodeMember(text, lowerBound);
}

// Built from the scheme and the raw members, so the text stays escaped; equality relies on this
// form.
String CURI::toString() const {
    String text;
    if (!m_scheme->isNull()) text += m_scheme + ":";
    if (!m_rawAuthority->isNull()) text += String("//") + m_rawAuthority;
    if (!m_rawPath->isNull()) text += m_rawPath;
    if (!m_rawQuery->isNull()) text += String("?") + m_rawQuery;
    if (!m_rawFragment->isNull()) text += String("#") + m_rawFragment;
    return text;
}

void CURI::resolve(const IURI& base) {
    if (!m_scheme->isNull()) return;
    if (m_rawAuthority->isNull() && m_rawPath->isNull() && m_rawQuery->isNull()) {
        const String rawFragment = m_rawFragment;
        const String fragment = m_fragment;
        copyFrom(base);
        m_rawFragment = rawFragment;
        m_fragment = fragment;
        return;
    }
    // Otherwise the base scheme is taken; a reference with its own authority keeps its path, query
    // and fragment untouched.
    if (base.hasScheme()) m_scheme = base.getScheme();
    if (m_rawAuthority->isNull()) {
        // Without its own authority the reference uses the base's when present, and a path not
        // starting with '/', null included, is merged with the base path by uri::mergePaths.
        if (!base.getRawAuthority()->isNull()) m_rawAuthority = base.getRawAuthority();
        if (!startsWithSlash(m_rawPath)) {
            m_rawPath = makeString(uri::mergePaths(toText(base.getRawPath()), toText(m_rawPath)));
            computeDerivedPath();
        }
        // The authority may have come from the base, so user info, host and port are split from it
        // again before decoding.
        rebuildSchemeSpecificPart();
        splitAuthority();
        decodeAll();
        // Escaped dots ("%2E%2E") become segments only when decoded.
        if (const OptText path = toText(m_path))
            m_path = makeString(uri::removeDotSegments(*path));
    }
    // Relative again only when neither the reference nor the base supplied a scheme.
    m_relative = m_scheme->isNull();
}

// Only an absolute URI whose scheme equals, case-sensitively, that of an absolute base is
// rewritten. With no common leading segment the URI is left unchanged unless the base path is
// exactly "/".
void CURI::relativize(const IURI& base) {
    if (m_relative || base.getScheme()->isNull() || !(m_scheme == base.getScheme())) return;
    const String basePath = base.getRawPath();
    const std::vector<Text> baseSegments = pathSegments(toText(basePath));
    const std::vector<Text> ownSegments = pathSegments(toText(m_rawPath));
    size_t common = 0;
    while (common < baseSegments.size() && common < ownSegments.size() &&
           baseSegments[common] == ownSegments[common])
        ++common;
    if (common == 0 && !equalsText(basePath, u"/")) return;

    // Each base segment past the common ones adds "../", then each remaining own segment is
    // appended with a '/', and the last slash is dropped unless this URI is a folder: base "/a/b/"
    // and "/a/b/c.txt" share two segments and give "c.txt".
    Text path;
    for (size_t i = common; i < baseSegments.size(); ++i) path += u"../";
    for (size_t i = common; i < ownSegments.size(); ++i) path += ownSegments[i] + u"/";
    if (!isFolder() && !path.empty() && path.back() == u'/') path.pop_back();

    // The result is relative: scheme and authority parts are cleared, while query and fragment are
    // kept.
    m_rawPath = makeString(OptText(path));
    m_scheme = null;
    m_rawAuthority = null;
    m_rawUserInfo = null;
    m_host = null;
    m_portText = null;
    m_port = -1;
    m_relative = true;
    computeDerivedPath();
    rebuildSchemeSpecificPart();
    decodeAll();
}

// An empty path counts as no path; scheme, user info, host, port, query and fragment must all be
// absent.
bool CURI::isEmpty() const {
    return m_scheme->isNull() && m_userInfo->isNull() && m_host->isNull() &&
           m_portText->isNull() && m_query->isNull() && m_fragment->isNull() &&
           (m_path->isNull() || m_path->isEmpty());
}

bool CURI::isRelative() const { return m_relative; }
bool CURI::isHierarchical() const { return m_hierarchical; }
// Decided by the decoded path ending in '/'.
bool CURI::isFolder() const { return endsWithSlash(m_path); }
bool CURI::hasScheme() const { return !m_scheme->isNull(); }

// Scheme names compare ignoring case; a null on either side never matches.
bool CURI::isScheme(const String& name) const {
    return !m_scheme->isNull() && !name->isNull() && m_scheme->equalsIgnoreCase(name, 0, -1);
}

String CURI::getScheme() const { return m_scheme; }
String CURI::getSchemeSpecificPart() const { return m_schemeSpecificPart; }
String CURI::getRawSchemeSpecificPart() const { return m_rawSchemeSpecificPart; }
bool CURI::hasAuthority() const { return !m_authority->isNull(); }
String CURI::getAuthority() const { return m_authority; }
String CURI::getRawAuthority() const { return m_rawAuthority; }
bool CURI::hasUserInfo() const { return !m_userInfo->isNull(); }
String CURI::getUserInfo() const { return m_userInfo; }
String CURI::getRawUserInfo() const { return m_rawUserInfo; }
bool CURI::hasHost() const { return !m_host->isNull(); }
String CURI::getHost() const { return m_host; }
bool CURI::hasPort() const { return !m_portText->isNull(); }
String CURI::getPortText() const { return m_portText; }
int32_t CURI::getPort() const { return m_port; }
bool CURI::hasPath() const { return !m_path->isNull(); }
String CURI::getPath() const { return m_path; }
String CURI::getRawPath() const { return m_rawPath; }
bool CURI::hasFileName() const { return !m_fileName->isNull(); }
String CURI::getFileName() const { return m_fileName; }
String CURI::getRawFileName() const { return m_rawFileName; }
bool CURI::hasName() const { return !m_name->isNull(); }
String CURI::getName() const { return m_name; }
String CURI::getRawName() const { return m_rawName; }

// Without an extension only an empty, non-null text matches; otherwise the comparison ignores
// case, so "PNG" matches "png".
bool CURI::isExtension(const String& ext) const {
    if (m_extension->isNull()) return !ext->isNull() && ext->isEmpty();
    return !ext->isNull() && m_extension->equalsIgnoreCase(ext, 0, -1);
}

bool CURI::hasExtension() const { return !m_extension->isNull(); }
String CURI::getExtension() const { return m_extension; }
String CURI::getRawExtension() const { return m_rawExtension; }
bool CURI::hasParentPath() const { return !m_parentPath->isNull(); }
String CURI::getParentPath() const { return m_parentPath; }
String CURI::getRawParentPath() const { return m_rawParentPath; }

// Builds a new URI from the decoded parent path and the scheme, host, port, decoded user info,
// query and fragment, which the component constructor escapes again; without a parent path the
// result is null.
P<IURI> CURI::getParent() const {
    if (m_rawParentPath->isNull()) return nullptr;
    return createObject<CURI>(__FILE__, __LINE__, m_scheme, m_parentPath, m_host, m_portText,
                              m_userInfo, m_query, m_fragment);
}

// A folder returns a copy of itself, anything else its parent.
P<IURI> CURI::getFolder() const {
    if (isFolder()) return clone();
    return getParent();
}

bool CURI::hasQuery() const { return !m_query->isNull(); }
String CURI::getQuery() const { return m_query; }
String CURI::getRawQuery() const { return m_rawQuery; }

// Lists names from the decoded query split at '&', each up to its first '=' or whole: "a=1&&b"
// gives "a", "" and "b", and an empty query one empty name; an absent query gives an empty array.
P<IConstArray> CURI::getQueryParameters() const {
    P<CConstArray> names = CConstArray::create(__FILE__, __LINE__);
    const OptText query = toText(m_query);
    if (!query) return names;
    size_t start = 0;
    for (;;) {
        size_t end = query->find(u'&', start);
        if (end == Text::npos) end = query->size();
        const Text item = query->substr(start, end - start);
        const String name = makeString(OptText(item.substr(0, item.find(u'='))));
        names->add(name.get());
        if (end == query->size()) break;
        start = end + 1;
    }
    return names;
}

// Checks the name at the query's start and after each '&', matching only when '=' follows directly
// and ignoring case; the first match's value runs to the next '&' and is decoded once more. For
// "x=1&Y=2" and name "y" the second item gives "2"; no match gives null.
String CURI::getQueryParameter(const String& name) const {
    const OptText query = toText(m_query);
    const OptText wanted = toText(name);
    if (!query || !wanted) return String(null);
    const size_t length = wanted->size();
    size_t start = 0;
    for (;;) {
        if (start + length < query->size() && (*query)[start + length] == u'=') {
            const String candidate = makeString(OptText(query->substr(start, length)));
            if (candidate->equalsIgnoreCase(name, 0, -1)) {
                const size_t valueStart = start + length + 1;
                size_t valueEnd = query->find(u'&', valueStart);
                if (valueEnd == Text::npos) valueEnd = query->size();
                return makeString(
                    OptText(uri::decode(query->substr(valueStart, valueEnd - valueStart), 0)));
            }
        }
        const size_t amp = query->find(u'&', start);
        if (amp == Text::npos) return String(null);
        start = amp + 1;
    }
}

bool CURI::hasFragment() const { return !m_fragment->isNull(); }
String CURI::getFragment() const { return m_fragment; }
String CURI::getRawFragment() const { return m_rawFragment; }
// True only when the decoded path is exactly "/".
bool CURI::isRoot() const { return equalsText(m_path, u"/"); }
bool CURI::isParentRoot() const { return equalsText(m_parentPath, u"/"); }

P<IURI> CURI::clone() const { return createObject<CURI>(__FILE__, __LINE__, *this); }

// Escapes the non-ASCII characters of the toString text.
String CURI::toASCIIString() const {
    return makeString(OptText(uri::escapeNonASCII(*toText(toString()))));
}

String CURI::toUTF8String() const { return peru::toUTF8String(toString()); }

bool CURI::equals(const IURI* other) const { return other && equals(*other); }

// Compares the escaped text form, so URIs that differ only in scheme case or in escaping are
// unequal.
bool CURI::equals(const IURI& other) const { return toString() == other.toString(); }

bool CURI::operator==(const IURI& other) const { return equals(other); }

// Builds a URI from a scheme and path alone; host, port, user info, query and fragment are null,
// so no authority is made.
P<CURI> makeURI(const char* scheme, const String& path) {
    return createObject<CURI>(__FILE__, __LINE__, String(scheme), path, String(null),
                              String(null), String(null), String(null), String(null));
}

// Parses the text, passing the caller's source location on to createObject.
P<CURI> createURI(const char* sourceFile, int sourceLine, const String& text) {
    return createObject<CURI>(sourceFile, sourceLine, text);
}

} // namespace peru
