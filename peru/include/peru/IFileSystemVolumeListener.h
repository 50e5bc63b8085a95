#pragma once
// Told when a volume (drive, medium, device) appears or goes away, on the
// thread that detected the change. The URI is that of the volume's top folder.

#include "peru/IBase.h"
#include "peru/IURI.h"
#include "peru/P.h"

namespace peru {

class IFileSystem;

class IFileSystemVolumeListener : public virtual IBase {
public:
    virtual void onVolumeAdded(IFileSystem* source, const P<IURI>& volume) = 0;
    virtual void onVolumeRemoved(IFileSystem* source, const P<IURI>& volume) = 0;
};

} // namespace peru
