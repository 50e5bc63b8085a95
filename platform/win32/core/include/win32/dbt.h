#pragma once
// Device-change broadcasts (WM_DEVICECHANGE to every top-level window): a
// mount point that appeared or went away. The lParam is the message's owned
// payload, a DeviceChangeRecord, valid while the message is handled
// (win32core::messagePayload<DeviceChangeRecord>(lParam)).

#include <string>

#include <win32/types.h>
#include <win32/win32core.h>

inline constexpr WPARAM DBT_DEVICEARRIVAL = 0x8000;
inline constexpr WPARAM DBT_DEVICEREMOVECOMPLETE = 0x8004;
inline constexpr DWORD DBT_DEVTYP_VOLUME = 0x00000002;

struct DeviceChangeRecord : win32core::MessagePayload {
    DWORD kind = DBT_DEVTYP_VOLUME;
    // The mount point with a final "/".
    std::u16string mountPath;
    // The mounted device ("/dev/sr0"); empty when the table named none.
    std::u16string deviceNode;
};
