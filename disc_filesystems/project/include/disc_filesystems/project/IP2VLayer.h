#pragma once
#include "vlmx/IInterface.h"

namespace vlmx {
class IDataProject;
}

// The layer part of a project volume (20000): which data project the volume
// shows and which creator listens to it.
class IP2VLayer : public vlmx::IInterface {
public:
    static constexpr int32_t kId = 20000;

    // False when the listener refuses the project; null detaches.
    virtual bool setProject(vlmx::IDataProject* project) = 0;  // op1
    // False when a project is attached and the listener refuses it.
    virtual bool setListener(vlmx::IInterface* listener) = 0;  // op2
    // With one reference, or null.
    virtual vlmx::IDataProject* getProject() = 0;  // op3
    virtual vlmx::IInterface* getListener() = 0;  // op4
    // Switches the applying of file-system flags on or off.
    virtual void setActive(bool active) = 0;  // op5

protected:
    ~IP2VLayer() = default;
};
