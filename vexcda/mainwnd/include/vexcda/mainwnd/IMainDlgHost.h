#pragma once
// What the main dialog asks of the application: features, the autosave
// settings, the autosave tick, and its title text with the placeholders
// expanded.

#include <win32/types.h>

#include <mfc/CString.h>

class IMainDlgHost {
public:
    virtual ~IMainDlgHost() = default;
    virtual bool HasFeature(int feature) const = 0;
    // "AutoSaveEnabled" not 0 and "AutoSaveIntervall" above 0.
    virtual bool IsAutoSaveEnabled() const = 0;
    // Minutes, 1 to 30.
    virtual int GetAutoSaveInterval() const = 0;
    virtual void onHandleAutoSaveTimer(UINT_PTR eventId) = 0;
    virtual CString ExpandString(const CString& text) const = 0;
};
