#pragma once
// The process-wide binding of the drive-access library crv_spti ("crv_spti.dll"
// through the framework's library loader): the ASPI entry points and its
// drive-letter, lock and error-text exports. Loaded once and never unloaded;
// there is no other ASPI manager to fall back to.

#include "crv_spti/exports.h"

namespace drive_commands {

struct AspiEntryPoints {
    crvspti::GetASPI32SupportInfoFunction getSupportInfo = nullptr;
    crvspti::SendASPI32CommandFunction sendCommand = nullptr;
    crvspti::SendCommentFunction sendComment = nullptr;
    crvspti::SetExtendedDriveSearchFunction setExtendedDriveSearch = nullptr;
    crvspti::DeinitSCSIFunction deinit = nullptr;
    crvspti::GetDriveLetterFunction getDriveLetter = nullptr;
    crvspti::LockDriveFunction lockDrive = nullptr;
    crvspti::LockDriveFunction unlockDrive = nullptr;
    crvspti::GetSptiErrorTextFunction getErrorText = nullptr;
};

// Loads crv_spti on first use (also from several threads); true when it is
// loaded. Entry points it lacks stay null.
bool LoadDriveAccessLibrary();
// The entry points; all null while the library is not loaded.
const AspiEntryPoints& AspiBinding();

}  // namespace drive_commands
