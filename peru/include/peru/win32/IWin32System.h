#pragma once
// The Windows face of the system object: shell DLL versions, shell item ID
// lists, the Windows version tests and the special folders by CSIDL. Code that
// needs these casts the system object to it.

#include <cstdint>

#include <win32/shtypes.h>
#include <win32/types.h>

#include "peru/ISystem.h"

namespace peru::win32 {

class IWin32System : public ISystem {
public:
    // Major version in the high 16 bits, minor in the low 16 bits; 0 when unknown.
    virtual uint32_t getDllVersion(const String& libraryName) = 0;
    virtual uint32_t getShell32Version() = 0;
    virtual uint32_t getShlwapiVersion() = 0;
    virtual uint32_t getComctl32Version() = 0;
    virtual bool isShell32VersionAtLeast(int32_t major, int32_t minor) = 0;
    virtual bool isShlwapiVersionAtLeast(int32_t major, int32_t minor) = 0;
    virtual bool isComctl32VersionAtLeast(int32_t major, int32_t minor) = 0;
    // The parent list; the last item goes to lastItem when it is not null.
    virtual LPITEMIDLIST splitItemIDList(LPCITEMIDLIST list, LPITEMIDLIST* lastItem) = 0;
    virtual void* bindToParent(LPCITEMIDLIST list, REFIID interfaceId, LPCITEMIDLIST* lastItem) = 0;
    virtual void* bindToObject(LPCITEMIDLIST list, REFIID interfaceId) = 0;
    virtual void* getUIObjectOf(LPCITEMIDLIST list, REFIID interfaceId, HWND window) = 0;
    virtual LPITEMIDLIST resolveShellLink(LPCITEMIDLIST list, bool returnCopyIfNotALink) = 0;
    virtual IShellFolder* getShellDesktop() = 0;
    virtual String getItemIDListPath(LPCITEMIDLIST list, bool resolveLinks) = 0;
    virtual P<IURI> getItemIDListURI(LPCITEMIDLIST list, bool resolveLinks) = 0;
    virtual LPITEMIDLIST cloneItemIDList(LPCITEMIDLIST list) = 0;
    virtual void freeShellMemory(void* memory) = 0;
    virtual void* allocShellMemory(uint32_t size) = 0;
    virtual bool isNT() = 0;
    virtual bool isWin98Or2000OrLater() = 0;
    virtual bool isMeOr2000OrLater() = 0;
    virtual bool isWin2000OrLater() = 0;
    virtual bool isXPFamily() = 0;
    virtual bool isXPOrLater() = 0;
    virtual bool isVistaOrLater() = 0;
    virtual bool isWin7OrLater() = 0;
    virtual bool isWin8OrLater() = 0;
    virtual P<IURI> getSpecialFolderURI(int32_t csidl) = 0;
    virtual bool isRecycleBin(const P<IURI>& uri) = 0;
};

} // namespace peru::win32
