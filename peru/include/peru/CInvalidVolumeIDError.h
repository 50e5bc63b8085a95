#pragma once
// A volume ID that names no volume of the file system asked.

#include "peru/CError.h"

namespace peru {

class CInvalidVolumeIDError : public CError {
public:
    explicit CInvalidVolumeIDError(const String& volumeID);
    CInvalidVolumeIDError(const CInvalidVolumeIDError& other) = default;

    String getVolumeID() const { return m_volumeID; }

private:
    String m_volumeID;
};

} // namespace peru
