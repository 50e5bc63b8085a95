#pragma once
// What the settings read of the application object's state: the current
// project type key, the feature set and the flags of the current job.

#include <mfc/CString.h>

class ISettingsState {
public:
    virtual ~ISettingsState() = default;
    // The English key of the current project type and sub-mode ("Unknown
    // Project" without a project).
    virtual CString GetCurrentProjectTypeKey() const = 0;
    virtual bool HasFeature(int feature) const = 0;
    // The current job writes to an image file.
    virtual bool IsWritingToImageFile() const = 0;
    // The GUI run found an audio output device.
    virtual bool HasAudioDevice() const = 0;
};
