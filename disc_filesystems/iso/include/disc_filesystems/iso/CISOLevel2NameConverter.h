#pragma once
#include "disc_filesystems/iso/CISOLevel1NameConverter.h"

// Converts node names into ISO 9660 Level 2 identifiers: d-characters, 30
// characters of name and extension plus the dot, version ";1".
class CISOLevel2NameConverter : public CISOLevel1NameConverter {
public:
    explicit CISOLevel2NameConverter(vlmx::IManager* manager);

    void buildFileName(const std::string& source, std::string& out) override;

protected:
    CISOLevel2NameConverter(vlmx::IManager* manager, const isoNameText::Limits& limits);
};
