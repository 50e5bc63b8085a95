/*
 * Level 2 form of the 8-bit converter: the same steps with base 30, file name 31, directory 31,
 * label 32 and extension 30, plus its own file-name shortening.
 */
#include "disc_filesystems/iso/CISOLevel2NameConverter.h"

#include <algorithm>

#include "CISONameConverterText.h"

CISOLevel2NameConverter::CISOLevel2NameConverter(vlmx::IManager* manager)
    : CISOLevel2NameConverter(manager, isoNameText::Limits{true, false, 30, 31, 31, 32, 30}) {}

CISOLevel2NameConverter::CISOLevel2NameConverter(vlmx::IManager* manager, const isoNameText::Limits& limits)
    : CISOLevel1NameConverter(manager, limits) {}

void CISOLevel2NameConverter::buildFileName(const std::string& source, std::string& out) {
    const size_t dot = isoNameText::extensionStart(source);
    const size_t maxLength = static_cast<size_t>(m_maxFileNameLength);
    // With a limit of 31, a dotted name under 31 characters stays whole. An undotted name keeps 30
    // characters and gains a dot. Any other keeps at most 27 characters before its dot and three
    // after it.
    if (dot != std::string::npos && source.size() < maxLength) {
        out = source;
    } else if (dot == std::string::npos) {
        out = source.substr(0, maxLength - 1) + ".";
    } else {
        // The short form of the extension: its dot and three characters.
        out = source.substr(0, std::min(dot, maxLength - 4)) + source.substr(dot, 4);
    }
    if (m_versionSuffix)
        out += ";1";
}
