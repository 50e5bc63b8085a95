#pragma once
// The outline of a shaped window: one byte per pixel of the window's size,
// row by row from the top, non-zero inside the shape.

#include <cstdint>

#include "peru/IBase.h"
#include "peru/gui/CSize.h"

namespace peru::gui {

class IShapeMask : public virtual IBase {
public:
    virtual CSize getSize() const = 0;
    // Width × height bytes; each row is exactly width bytes.
    virtual const uint8_t* getData() const = 0;
};

}  // namespace peru::gui
