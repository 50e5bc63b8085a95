#pragma once
// What the project names read of the application object: the current
// project type, the feature set and the medium type names of the moment.

#include <mfc/CString.h>

class IProjectNameContext {
public:
    virtual int GetProjectType() const = 0;
    virtual bool HasFeature(int feature) const = 0;
    // The singular name of the target medium's type (or the selected one).
    virtual CString GetTargetMediumTypeName() const = 0;
    // The same for the source side; sourceDiscType when no source medium is known.
    virtual CString GetSourceMediumTypeName(int sourceDiscType) const = 0;
    // The category of the selected disc type, -1 without one.
    virtual int GetSelectedDiscTypeCategory() const = 0;

protected:
    ~IProjectNameContext() = default;
};
