// Placing the data of the tree's files in the image and telling the
// name-space hierarchies where each file went.
#include "disc_filesystems/iso/CISODirectory.h"
#include "disc_filesystems/iso/CISOFile.h"
#include "disc_filesystems/iso/CISOVolume.h"
#include "vlmx/IReadStream.h"

bool CISOVolume::placeFile(CISOFile* file, int32_t relocateAll, bool loose) {
    // One directory record holds a 32-bit length: a longer file would be cut
    // short on the disc, so it is refused rather than recorded wrongly.
    if (!loose && file->getDataSize() > kMaxRecordedFileBytes) {
        report(kPlacementFailed);
        return false;
    }
    const int32_t location = file->getSourceLocation();
    const bool keep = file->getKeepLocation();
    int32_t start = location;
    const bool earlierSession = keep && location >= 0 && location < m_sessionStart;
    if (!earlierSession) {
        vlmx::IReadStream* data = file->getDataStream();
        if (!data)
            return false;
        bool placed;
        if (location >= 0 && (keep || !(relocateAll & 1))) {
            placed = m_map.placeStreamAt(data, location, 0);
        } else {
            start = -1;
            placed = m_map.placeStream(data, start, 0);
        }
        data->Release();
        if (!placed) {
            report(kPlacementFailed);
            return false;
        }
        file->setSourceLocation(start, keep);
    }
    if (!loose) {
        for (auto& hierarchy : m_hierarchies)
            hierarchy->addEntryToParentTable(file, start);
    }
    return true;
}

bool CISOVolume::placeDirectoryFiles(CISODirectory* directory, int32_t relocateAll) {
    for (int32_t slot = 0; slot < directory->getSlotCount(); ++slot) {
        CISONode* child = directory->getChildAt(slot);
        CISOFile* file = child ? CISOFile::fromInterface(child) : nullptr;
        if (!file || file->isRemoved())
            continue;
        if (!placeFile(file, relocateAll, false))
            return false;
        advanceProgress(m_progressStep);
    }
    return true;
}

