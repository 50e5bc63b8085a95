#pragma once
#include <cstdint>

// The translation of names that do not fit a UDF file identifier: the name is
// shortened, its illegal characters replaced and a hash of the whole name (plus
// the attempt number) written in base 38 before the extension, so that each
// attempt gives another short, legal and almost surely unused name.

// The 64-bit hash of a UCS-2 name, without regard to case.
uint64_t hashUdfName(const char16_t* name, int32_t length);

// Translates name (UCS-2) for the UDF compression id (8 or 16) into output and
// answers the output's length, never more than 254 characters (127 with
// compression 16). Attempt number 0 keeps a name that needs no translation
// (illegal characters of its extension replaced); output holds 300 characters.
int32_t translateUdfIdentifier(const char16_t* name, int32_t length, int32_t compression, int32_t number,
                               char16_t* output);
