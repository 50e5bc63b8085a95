#pragma once
#include "vlmx/IInterface.h"

namespace vlmx {

class IDirectory;
class INode;

// What a directory population reports to and asks of its caller.
class IPopulateDirectoryFeedback : public IInterface {
public:
    static constexpr int32_t kId = 37;

    virtual void begin() = 0;  // op1
    virtual void end() = 0;  // op2
    virtual void enterDirectory(IDirectory* target) = 0;  // op3
    // True lets the candidate replace the existing node of the same name.
    virtual bool shouldReplace(INode* existing, INode* candidate) = 0;  // op4
    virtual bool isCancelled() = 0;  // op5
    // True leaves the file out.
    virtual bool isExcluded(const char16_t* fileName) = 0;  // op6

protected:
    virtual ~IPopulateDirectoryFeedback() = default;
};

}  // namespace vlmx
