#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {
class IDataProject;
}

// What a project volume asks of its listener, the data-project creator's
// listener side (78).
class ICreatorListener : public vlmx::IInterface {
public:
    static constexpr int32_t kId = 78;

    // Whether the creator takes the project (null: detach).
    virtual bool acceptProject(vlmx::IDataProject* project) = 0;  // op1
    // The project the volume now shows (null: none).
    virtual void setProject(vlmx::IDataProject* project) = 0;  // op2
    // The estimated image size in bytes.
    virtual int64_t getCreatorValue(int32_t additionalFiles, int32_t additionalDirectories) = 0;  // op3
    virtual bool assignMedium(vlmx::IInterface* item) = 0;  // op4
    virtual bool checkMedium(vlmx::IInterface* item) = 0;  // op5
    // The creator's current image object with one reference, or null.
    virtual vlmx::IInterface* getCurrentObject() = 0;  // op6

protected:
    virtual ~ICreatorListener() = default;
};
