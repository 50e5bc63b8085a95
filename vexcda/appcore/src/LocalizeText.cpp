/*
 * Localizes by key, converting the fallback text to and from peru strings.
 */
#include "vexcda/appcore/LocalizeText.h"

#include "peru/IStringLocalizer.h"
#include "vexcda/services/textConversion.h"

CString LocalizeText(const char* key, const CString& defaultText) {
    return FromPeruString(peru::localize(peru::String(key), ToPeruString(defaultText)));
}
