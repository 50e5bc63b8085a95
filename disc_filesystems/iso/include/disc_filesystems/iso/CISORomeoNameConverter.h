#pragma once
#include "disc_filesystems/iso/CISOLevel2NameConverter.h"

// Converts node names into Romeo identifiers: up to 128 characters of the
// 8-bit code page in upper case, no version suffix, dots kept in directories.
class CISORomeoNameConverter : public CISOLevel2NameConverter {
public:
    explicit CISORomeoNameConverter(vlmx::IManager* manager);

    char mapCharacter(char character, int32_t index, int32_t lastIndex) override;

protected:
    CISORomeoNameConverter(vlmx::IManager* manager, const isoNameText::Limits& limits);
};
