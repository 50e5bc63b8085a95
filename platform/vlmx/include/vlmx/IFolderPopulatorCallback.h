#pragma once
#include "vlmx/IInterface.h"

namespace peru {
class IFileObject;
}

namespace vlmx {

class IProjectNode;

// What the folder populator reports to and asks of its caller (97).
class IFolderPopulatorCallback : public IInterface {
public:
    static constexpr int32_t kId = 97;

    virtual void start() = 0;  // op1
    // The framework folder whose entries are imported next.
    virtual void setCurrentFolder(peru::IFileObject* folder) = 0;  // op2
    virtual void reserved3(IInterface*, IInterface*, IInterface*, IInterface*) = 0;  // op3
    // True lets the entry replace the existing node of the same name.
    virtual bool confirmReplace(peru::IFileObject* entry, IProjectNode* existing) = 0;  // op4
    virtual bool isCancelled() = 0;  // op5
    virtual void reserved6(IInterface*) = 0;  // op6

protected:
    virtual ~IFolderPopulatorCallback() = default;
};

}  // namespace vlmx
