#pragma once
// What the variant containers share: typed reads that give the caller's
// default for another kind, the stand-in for a null element, and the text
// buffer their toText builds in, so that each text is copied once instead of
// the whole result on every append.

#include <string>

#include "peru/IVariant.h"
#include "peru/P.h"
#include "peru/String.h"
#include "peru/cast.h"

namespace peru::detail {

// The value of a scalar kind, or the default when the variant is null or of
// another kind.
template <class Kind, class T>
T variantValueOr(IBase* variant, T defaultValue) {
    const Kind* kind = tryCast<Kind>(variant);
    return kind ? T(kind->getValue()) : defaultValue;
}

// The variant as a container kind, or the default.
template <class Kind>
P<Kind> variantKindOr(IBase* variant, const P<Kind>& defaultValue) {
    Kind* kind = tryCast<Kind>(variant);
    return kind ? P<Kind>(kind) : defaultValue;
}

// The variant itself, or a new CVariantNull for a null pointer.
P<IVariant> variantOrNull(const P<IVariant>& variant);

// Appends the characters of the text as UTF-16.
void appendText(std::u16string& buffer, const String& text);
String textOf(const std::u16string& buffer);

} // namespace peru::detail
