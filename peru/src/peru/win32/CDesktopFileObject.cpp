/*
 * Represents the shell's desktop root as a file object. The constructor reads its ID list, display
 * name, child attributes and URI once, and the getters return those values. Size and times report
 * -1, attributes report 0, and both setters throw CReadOnlyError.
 */
#include "peru/win32/CDesktopFileObject.h"

#include "peru/CError.h"
#include "peru/CReadOnlyError.h"
#include "peru/createObject.h"
#include "peru/win32/CShellFolder.h"
#include "peru/win32/specialFolderIds.h"

namespace peru::win32 {

CDesktopFileObject::CDesktopFileObject() {
    try {
        m_list = specialFolderIDList(CSIDL_DESKTOP);
        // Both a missing ID list and any CError from the shell calls below end in the one error
        // about the shell's root item.
        if (!m_list) throw CError();
        CShellFolder desktop{*m_list};
        const CItemIDList self;
        m_name = desktop.getDisplayNameOf(self, SHGDN_NORMAL);
        const uint32_t attributes = desktop.getAttributesOf(self, SFGAO_HASSUBFOLDER | SFGAO_FILESYSANCESTOR);
        // SFGAO_HASSUBFOLDER decides canContainFolders, and SFGAO_FILESYSANCESTOR decides
        // canContainFiles.
        m_canContainFolders = (attributes & SFGAO_HASSUBFOLDER) != 0;
        m_canContainFiles = (attributes & SFGAO_FILESYSANCESTOR) != 0;
        m_uri = shellURIFromIDList(*m_list, true);
    } catch (const CError&) {
        throw CError(String("Error obtaining information about the shell's root item."));
    }
}

bool CDesktopFileObject::isFolder() { return true; }

bool CDesktopFileObject::isFile() { return false; }

bool CDesktopFileObject::isContainer() { return true; }

bool CDesktopFileObject::canContainFolders() { return m_canContainFolders; }

bool CDesktopFileObject::canContainFiles() { return m_canContainFiles; }

String CDesktopFileObject::getName() { return m_name; }

int64_t CDesktopFileObject::getSize() { return -1; }

int64_t CDesktopFileObject::getLastAccessTimeMicros() { return -1; }

int64_t CDesktopFileObject::getModifiedTimeMicros() { return -1; }

int64_t CDesktopFileObject::getCreatedTimeMicros() { return -1; }

void CDesktopFileObject::setCreatedTimeMicros(int64_t) { throw CReadOnlyError(String("desktop")); }

uint32_t CDesktopFileObject::getAttributes() { return 0; }

void CDesktopFileObject::setAttributes(uint32_t) { throw CReadOnlyError(String("desktop")); }

P<IURI> CDesktopFileObject::getURI() { return m_uri; }

// The icon is looked up from the stored ID list on each call, unlike the values read at
// construction.
P<IURI> CDesktopFileObject::getIcon(bool open) { return getIconOfIDList(*m_list, open); }

String CDesktopFileObject::getTypeDescription() { return String(null); }

} // namespace peru::win32
