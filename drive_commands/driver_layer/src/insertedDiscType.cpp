#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/writeSetup.h"
#include "vlmx/ICDInfo.h"

namespace drive_commands {
namespace {

// Disc information asked only for the disc type: the disc information
// block (02h) and the layer sizes (100h).
constexpr int32_t kDiscTypeRequest = 0x102;

}  // namespace

int32_t GetInsertedDiscType(DriveContext* context) {
    if (!context || !context->descriptor || !context->descriptor->operations.GetDiscInfo)
        return -1;
    vlmx::ICDInfo* info = context->descriptor->operations.GetDiscInfo(context, kDiscTypeRequest);
    if (!info)
        return -1;
    const int32_t discType = info->getDiscType();
    info->Release();
    return discType;
}

}  // namespace drive_commands
