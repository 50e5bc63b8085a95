/*
 * An error that puts the rejected volume id into its message and also stores it.
 */
#include "peru/CInvalidVolumeIDError.h"

namespace peru {

CInvalidVolumeIDError::CInvalidVolumeIDError(const String& volumeID)
    : CError(String("Invalid volume id: ") + volumeID, String("Invalid Volume ID Error")),
      m_volumeID(volumeID) {}

} // namespace peru
