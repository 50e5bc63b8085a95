#pragma once
// The one process-wide slot naming the reader or writer whose FreeImage call
// is running; FreeImage's message callback hands its messages there. Only
// touched under the factory's lock. The slot holds no reference: an open
// reader it kept alive could never be destroyed and so never free the lock;
// every listener empties the slot before it goes.

#include "freeimage/IFreeImageErrorListener.h"

namespace freeimage {

void setCurrentListener(IFreeImageErrorListener* listener);
void clearCurrentListener();
IFreeImageErrorListener* getCurrentListener();

// FreeImage's output-message callback.
void onFreeImageOutputMessage(int format, const char* message);

// FreeImage's name of the format, or "Unknown format".
const char* formatName(int format);

} // namespace freeimage
