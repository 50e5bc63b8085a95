/*
 * Builds the localized message for an image conversion failure. Null or empty details select the
 * plain text; otherwise the details replace %DETAILS% in the localized template.
 */
#include "peru/gui/CImageConversionError.h"

#include "peru/IStringLocalizer.h"

namespace peru::gui {

CImageConversionError::CImageConversionError(const String& details) : CError(), m_details(details) {
    if (details->isNull() || details->isEmpty()) {
        setMessage(localize(String("peru.gui.CImageConversionError.Desc.NoDetails"),
                            String("Error converting image data.")));
        return;
    }
    const String text = localize(String("peru.gui.CImageConversionError.Desc"),
                                 String("Error converting image data (%DETAILS%)."));
    setMessage(text.replace(String("%DETAILS%"), details));
}

}  // namespace peru::gui
