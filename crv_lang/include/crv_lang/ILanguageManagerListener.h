#pragma once
// Hears of each language change of the language manager, after every pack
// has read its file for the new language.

#include "peru/CLanguageID.h"
#include "peru/IBase.h"

namespace crv_lang {

class ILanguageManagerListener : public virtual peru::IBase {
public:
    virtual void onLanguageChanged(const peru::CLanguageID& language) = 0;
};

} // namespace crv_lang
