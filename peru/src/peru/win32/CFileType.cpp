/*
 * Holds one file type's details: description, icon, extensions, application name and executable,
 * perceived type and group flag. Setters fill them in and getters read them back. The icon has two
 * sources: a non-negative system icon index wins and is turned into a "winsysicon:" URI on each
 * call, otherwise the stored icon URI is returned. URIs given to the setters are stored through
 * clone().
 */
#include "peru/win32/CFileType.h"

#include <string>

#include "peru/CString.h"
#include "peru/CURI.h"
#include "peru/createObject.h"

namespace peru::win32 {

namespace {

// A null URI stays null instead of being dereferenced.
P<IURI> cloneOf(const P<IURI>& uri) { return uri ? uri->clone() : P<IURI>(); }

} // namespace

// The other constructor delegates here, so every instance gets an extension array.
CFileType::CFileType() : m_extensions(CArray::create(__FILE__, __LINE__, 10)) {}

CFileType::CFileType(const String& typeName, int32_t systemIconIndex) : CFileType() {
    m_description = typeName;
    m_systemIconIndex = systemIconIndex;
}

P<IURI> CFileType::getIconURI() {
    // Example: index 12 yields "winsysicon:12". A negative index, such as the -1 set by the
    // manager, falls back to m_iconURI.
    if (m_systemIconIndex >= 0) {
        return createObject<CURI>(__FILE__, __LINE__,
                                  String("winsysicon:") + String(std::to_string(m_systemIconIndex).c_str()));
    }
    return m_iconURI;
}

String CFileType::getDescription() { return m_description; }

P<IEnum> CFileType::getExtensions() { return m_extensions->createEnum(); }

String CFileType::getApplicationName() { return m_applicationName; }

P<IURI> CFileType::getExecutableURI() { return m_executableURI; }

bool CFileType::isGroup() { return m_group; }

int32_t CFileType::getPerceivedType() { return m_perceivedType; }

void CFileType::setIconURI(const P<IURI>& iconURI) { m_iconURI = cloneOf(iconURI); }

void CFileType::setDescription(const String& description) { m_description = description; }

void CFileType::setPerceivedType(int32_t perceivedType) { m_perceivedType = perceivedType; }

void CFileType::addExtension(const String& extension) { m_extensions->add(extension.get()); }

void CFileType::setApplicationName(const String& applicationName) { m_applicationName = applicationName; }

void CFileType::setExecutableURI(const P<IURI>& executableURI) { m_executableURI = cloneOf(executableURI); }

// Setting -1 makes getIconURI return the stored icon URI instead of a system icon.
void CFileType::setSystemIconIndex(int32_t index) { m_systemIconIndex = index; }

void CFileType::setGroup(bool group) { m_group = group; }

int32_t CFileType::getSystemIconIndex() const { return m_systemIconIndex; }

} // namespace peru::win32
