#include "disc_filesystems/iso/CISORomeoNameConverter.h"

#include <cstring>

#include "CISONameConverterText.h"

CISORomeoNameConverter::CISORomeoNameConverter(vlmx::IManager* manager)
    : CISORomeoNameConverter(manager, isoNameText::Limits{false, true, 128, 128, 128, 32, 128}) {}

CISORomeoNameConverter::CISORomeoNameConverter(vlmx::IManager* manager, const isoNameText::Limits& limits)
    : CISOLevel2NameConverter(manager, limits) {}

char CISORomeoNameConverter::mapCharacter(char character, int32_t index, int32_t lastIndex) {
    const auto code = static_cast<unsigned char>(character);
    if (code < 32 || std::strchr("*/:;?\\", character))
        return '_';
    if (character == ' ')
        return index == 0 || index == lastIndex ? '_' : ' ';
    if (character >= 'a' && character <= 'z')
        return static_cast<char>(character - 'a' + 'A');
    return character;
}
