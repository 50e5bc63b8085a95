/*
 * Starts a volume description with unknown file-system and partition labels; clear() empties only
 * its implementation-use data.
 */
#include "disc_filesystems/udf/CVolumeDescription.h"

namespace fs::udf {

CVolumeDescription::CVolumeDescription()
    : m_fileSystemKind(u"UNKNOWN FILESYSTEM"), m_partitionKind(u"UNKNOWN PARTITION")
{
}

CVolumeDescription::~CVolumeDescription() = default;

void CVolumeDescription::clear()
{
    m_pvdImplementationUse.clear();
}

}  // namespace fs::udf
