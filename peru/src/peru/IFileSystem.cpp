/*
 * Base behaviour of the file system interface: copyFile ignores its arguments and throws
 * CMethodNotImplementedError unless a subclass overrides it.
 */
#include "peru/IFileSystem.h"

#include "peru/CMethodNotImplementedError.h"

namespace peru {

void IFileSystem::copyFile(const P<IURI>& /*source*/, const P<IURI>& /*target*/,
                           bool /*overwrite*/, const P<ICopyFileProgessListener>& /*listener*/) {
    throw CMethodNotImplementedError(String("IFileSystem::copyFile"), this);
}

} // namespace peru
