// The steps of an appended session: earlier sessions' areas and the
// disc-information record.
#include "disc_filesystems/iso/CISOVolume.h"

bool CISOVolume::reservePreviousSession() { return true; }

bool CISOVolume::recordPreviousSession() {
    m_discInfoBlock = -1;
    m_discInfoBlockCount = 0;
    return true;
}

