/*
 * Thin forwarders from the driver layer's DiscType queries to the engine's medium functions; each
 * passes its argument straight through. OneXRate first maps the type to its family (medium class)
 * and asks for that family's rate.
 */
#include "drive_commands/driver_layer/discTypes.h"

#include "disc_filesystems/engine/mediumKinds.h"

namespace drive_commands {

int32_t DiscFamilyOf(int32_t discType) {
    return getMediumClass(discType);
}

const char* DiscFamilyName(int32_t family) {
    return getMediumClassName(family);
}

const char* DiscTypeName(int32_t discType) {
    return getMediumNameText(discType);
}

vlmx::IString* DiscTypeNameObject(int32_t discType) {
    return getMediumName(discType);
}

bool IsReadOnlyDiscType(int32_t discType) {
    return isReadOnlyMedium(discType);
}

bool IsRewritableDiscType(int32_t discType) {
    return isOverwritableMedium(discType);
}

bool IsWritableDiscType(int32_t discType) {
    return isRecordableMedium(discType);
}

double OneXRate(int32_t discType) {
    return getOneXRate(getMediumClass(discType));
}

}  // namespace drive_commands
