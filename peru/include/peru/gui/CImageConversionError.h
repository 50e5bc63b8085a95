#pragma once
// Raised when no converter can turn image rows from one pixel format into
// another. The message is the localised "Error converting image data
// (%DETAILS%)." with the details filled in.

#include "peru/CError.h"

namespace peru::gui {

class CImageConversionError : public CError {
public:
    explicit CImageConversionError(const String& details = String());

    String getDetails() const { return m_details; }

private:
    String m_details;
};

}  // namespace peru::gui
