#pragma once
// The extension gate of the loaders that only read files named for their
// format: the URI's extension, as the URI gives it (not lower-cased), equals
// one of the loader's claimed extensions.

#include "peru/IEnum.h"
#include "peru/IString.h"
#include "peru/IURI.h"
#include "peru/String.h"
#include "peru/cast.h"
#include "peru/gui/IImageLoader.h"

namespace peru::gui::format::detail {

inline bool hasSupportedExtension(IImageLoader& loader, IURI* uri) {
    if (!uri || !uri->hasExtension()) return false;
    const String extension = uri->getExtension();
    if (extension->isNull()) return false;
    P<IEnum> claimed = loader.getSupportedExtensions();
    while (claimed && claimed->hasMoreElements()) {
        P<IBase> element = claimed->next();
        auto* text = tryCast<IString>(element.get());
        if (text && text->equals(extension, 0, -1)) return true;
    }
    return false;
}

}  // namespace peru::gui::format::detail
