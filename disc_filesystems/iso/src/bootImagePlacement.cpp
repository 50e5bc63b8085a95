/*
 * Places a boot image into the extent space map, patching a boot information table into a copy
 * when the image has one. The checker does a full check unless volumeOptions carries
 * kBootInfoTableUnchecked. If it accepts the image, the patched copy is placed and then two fields
 * inside that copy are filled in. If it refuses only because the image has no table, the image is
 * placed as it stands. Any other refusal fails. The message sink is told whether a table was
 * written.
 */
#include "disc_filesystems/iso/bootImagePlacement.h"

#include "disc_filesystems/iso/CBootImageChecker.h"
#include "disc_filesystems/iso/CExtentSpaceMap.h"
#include "vlmx/IMessageSink.h"
#include "vlmx/IProperties.h"
#include "vlmx/IReadStream.h"

namespace {

// Does nothing without a sink or when the event is suppressed. Otherwise the event is reported
// even if no parameters could be created, and the parameters are released afterwards.
void reportTableWritten(vlmx::IMessageSink* context, bool written) {
    if (!context || context->isMessageSuppressed(kBootInfoTableEvent))
        return;
    vlmx::IProperties* parameters = context->createParameters();
    if (parameters) {
        parameters->setProperty("%_MKISOFS%", written ? 1 : 0, vlmx::IProperties::kType1);
        parameters->setProperty("MKISOFS", written ? 1 : 0, vlmx::IProperties::kType1);
    }
    context->reportEvent(34, 2, kBootInfoTableEvent, parameters);
    if (parameters)
        parameters->Release();
}

void writeLittleEndian32(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
    at[2] = static_cast<uint8_t>(value >> 16);
    at[3] = static_cast<uint8_t>(value >> 24);
}

}  // namespace

bool placeBootImage(CExtentSpaceMap& space, vlmx::IManager* manager, vlmx::IMessageSink* context,
                    vlmx::IReadStream* bootImage, int32_t volumeOptions, int32_t sessionStart, int32_t& startBlock) {
    if (!bootImage || !bootImage->Rewind())
        return false;
    CBootImageChecker checker(manager, context);
    // The length is always taken from the stream, so only the full check depends on the option.
    const int32_t mode = (volumeOptions & kBootInfoTableUnchecked)
                             ? CBootImageChecker::kLengthFromStream
                             : CBootImageChecker::kLengthFromStream | CBootImageChecker::kFullCheck;
    if (checker.checkBootImage(bootImage, mode)) {
        reportTableWritten(context, true);
        uint8_t* pvdField = nullptr;
        uint8_t* imageField = nullptr;
        vlmx::IReadStream* patched = checker.buildPatchedImage(&pvdField, &imageField);
        if (!patched)
            return false;
        // Works on a copy so that startBlock changes only when placement succeeds.
        int32_t block = startBlock;
        const bool placed = space.placeStreamAfter(patched, block, 0);
        if (placed) {
            // The map holds its own reference, so the fields stay alive.
            writeLittleEndian32(imageField, static_cast<uint32_t>(block));
            // A session starting at block 0 writes 16 here.
            writeLittleEndian32(pvdField, static_cast<uint32_t>(sessionStart + 16));
            startBlock = block;
        }
        patched->Release();
        return placed;
    }
    // Only the kNoBootInfoTable refusal falls through to placing the unmodified image.
    if (checker.getRefusal() != CBootImageChecker::kNoBootInfoTable)
        return false;
    reportTableWritten(context, false);
    return space.placeStreamAfter(bootImage, startBlock, 0);
}
