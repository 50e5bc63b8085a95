#pragma once
// Turns data of one or more formats into animations; the try forms answer
// null for data of another format.

#include "peru/IBase.h"
#include "peru/IEnum.h"
#include "peru/IInStream.h"
#include "peru/IURI.h"
#include "peru/IValueList.h"
#include "peru/P.h"
#include "peru/gui/IAnimation.h"

namespace peru::gui {

class IAnimationLoader : public virtual IBase {
public:
    virtual P<IAnimation> tryLoadAnimation(IInStream* stream, IValueList* options, bool flag) = 0;
    virtual P<IAnimation> tryLoadAnimation(IURI* uri, IValueList* options, bool flag) = 0;
    // Throw CFileFormatNotSupportedError where the try form gives null.
    virtual P<IAnimation> loadAnimation(IInStream* stream, IValueList* options, bool flag) = 0;
    virtual P<IAnimation> loadAnimation(IURI* uri, IValueList* options, bool flag) = 0;
    virtual P<IEnum> getSupportedExtensions() = 0;
};

}  // namespace peru::gui
