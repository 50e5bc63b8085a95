#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

// The creator as the project volume's listener (78): the volume asks it
// whether it takes a project, tells it the attached project, takes the
// image from it and passes the size question and the media on to it.
class IDiscImageCreatorListener : public IInterface {
public:
    static constexpr int32_t kId = 78;

    // Whether the creator can make the image of this project.
    virtual bool acceptsProject(IInterface* project) = 0;  // op1
    // The project now attached (one reference kept; null detaches).
    virtual void setProject(IInterface* project) = 0;  // op2
    // The bytes of the image of the project with that many more files and
    // directories, counted to the block.
    virtual int64_t getCreatorValue(int32_t additionalFiles, int32_t additionalDirectories) = 0;  // op3
    // Takes the medium to write to (one reference kept); false for null.
    virtual bool assignMedium(IInterface* medium) = 0;  // op4
    // Whether the creator can write the project to that medium.
    virtual bool checkMedium(IInterface* medium) = 0;  // op5
    // The image made for the volume's prepare (answers 85), with a
    // reference; null while none is made.
    virtual IInterface* getCurrentObject() = 0;  // op6

protected:
    virtual ~IDiscImageCreatorListener() = default;
};

}  // namespace vlmx
