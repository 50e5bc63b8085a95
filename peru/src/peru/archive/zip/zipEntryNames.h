#pragma once
// The stored names and comments of zip entries as text (UTF-8), decoded as
// the format and its writers mean them: UTF-8 when general-purpose flag bit
// 11 is set, or when an Info-ZIP Unicode path extra field (0x7075) carries
// the name; UTF-8 as well when the bytes are well-formed UTF-8, as Unix tools
// (and this framework's writer before) store names without the flag; code
// page 437, the format's original encoding, otherwise. Malformed UTF-8 under
// the flag follows the platform's rule: a byte that starts no sequence is its
// Windows-1252 character. No decoding turns other bytes into "/", "\", "."
// or NUL.
#include <cstdint>
#include <string>

namespace peru::archive::zip {

std::string decodeEntryName(const std::string& stored, uint16_t flags, const std::string& extraField);
std::string decodeEntryComment(const std::string& stored, uint16_t flags);

} // namespace peru::archive::zip
