#pragma once
// Turns icon URIs into icons, names the standard icons by number and packs
// raw pixels into a self-contained icon URI. A process-wide service.

#include <cstdint>

#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/getGlobalObject.h"

namespace peru {

class IIcon;
class IURI;

class IIconFactory : public virtual IBase {
public:
    // Throws CError "Error loading icon <uri>" when the icon cannot be made.
    virtual P<IIcon> loadIcon(const P<IURI>& uri, int32_t width, int32_t height) = 0;
    // Null when the icon cannot be made.
    virtual P<IIcon> tryLoadIcon(const P<IURI>& uri, int32_t width, int32_t height) = 0;
    // 0 unknown file, 1 document, 2 program, 3 folder, 4 open folder, ...
    virtual P<IURI> getStandardIconURI(int32_t kind) = 0;
    // Rows of 32-bit pixels (blue, green, red, alpha), stride bytes apart
    // (negative: rows stored bottom-up); the width is |stride| / 4.
    virtual P<IURI> createEmbeddedIconURI(const void* firstRow, int32_t stride, int32_t height) = 0;
};

template <>
P<IIconFactory>& createGlobalObject<IIconFactory>(P<IIconFactory>& object);

} // namespace peru
