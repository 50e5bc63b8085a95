#pragma once
// Helpers on zero-terminated UTF-16 text and on file paths, for the name
// converters, the directory walker and the program's pages.

#include <cstddef>
#include <string>

// Copies source with its terminator; returns destination.
char16_t* copyWide(char16_t* destination, const char16_t* source);
// Copies count code units: the source's units, then zeros once its
// terminator is reached; no terminator is added after them.
char16_t* copyWideCount(char16_t* destination, const char16_t* source, size_t count);
// The first unit of text that is in set, or null.
const char16_t* findAnyWide(const char16_t* text, const char16_t* set);
char16_t* findAnyWide(char16_t* text, const char16_t* set);
// Appends source with its terminator at destination's terminator.
char16_t* appendWide(char16_t* destination, const char16_t* source);
// Writes exactly count units at destination's terminator: the source's
// units, then zeros when the source is shorter; no terminator follows them.
char16_t* appendWideCount(char16_t* destination, const char16_t* source, size_t count);
// The difference of the first differing units, 0 when the texts are equal.
int compareWide(const char16_t* first, const char16_t* second);
size_t lengthWide(const char16_t* text);

// Conversions with the C library and the current locale. With a null
// destination they answer the size needed (without the terminator); otherwise
// they write at most capacity units and a terminator when there is room.
// (size_t)-1 when the text cannot be converted.
size_t wideToMultiByte(char* destination, const char16_t* source, size_t capacity);
size_t multiByteToWide(char16_t* destination, const char* source, size_t capacity);

// Splits a path: the drive is the first two characters when the second is
// ":"; the directory runs up to and including the last "\" or "/"; the
// extension starts at the last "." behind that; the name lies between. Any
// output may be null; parts not found are empty.
void splitPathWide(const char16_t* path, std::u16string* drive, std::u16string* directory, std::u16string* name,
                   std::u16string* extension);
// The same split with the drive and the directory joined as the folder.
void splitPath(const std::u16string& path, std::u16string* folder, std::u16string* name, std::u16string* extension);
// The extension alone, with its dot; empty when there is none.
std::u16string getExtension(const std::u16string& path);
