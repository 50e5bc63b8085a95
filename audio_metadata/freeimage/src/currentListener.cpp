// The current-listener slot and FreeImage's message callback.

#include "currentListener.h"

#include <FreeImage.h>

#include <string>

#include "peru/ILogManager.h"
#include "peru/stringConv.h"

namespace freeimage {

namespace {

// A function-local static, so the slot is usable whatever order globals are initialised in. It
// starts empty.
IFreeImageErrorListener*& slot() {
    static IFreeImageErrorListener* listener = nullptr;
    return listener;
}

} // namespace

void setCurrentListener(IFreeImageErrorListener* listener) {
    slot() = listener;
}

void clearCurrentListener() {
    slot() = nullptr;
}

IFreeImageErrorListener* getCurrentListener() {
    return slot();
}

const char* formatName(int format) {
    // FIF_UNKNOWN is never looked up. A null name from FreeImage gets the same fallback text.
    const char* name = format == FIF_UNKNOWN ? nullptr : FreeImage_GetFormatFromFIF(FREE_IMAGE_FORMAT(format));
    return name ? name : "Unknown format";
}

void onFreeImageOutputMessage(int format, const char* message) {
    // A registered listener gets the message alone. Only without one is the message logged under
    // the factory's component, for example "broken chunk in PNG".
    if (IFreeImageErrorListener* listener = slot()) {
        listener->onFreeImageError(format, message);
        return;
    }
    const std::string text = std::string(message ? message : "Unknown error") + " in " + formatName(format);
    peru::getLogManager()->logWarning("CFreeImageFactory", peru::stringFromUTF8(text.c_str()));
}

} // namespace freeimage
