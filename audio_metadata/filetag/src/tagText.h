#pragma once
// Texts, bytes and file names between the framework and TagLib.

#include <string>

#include <taglib/tbytevector.h>
#include <taglib/tstring.h>

#include "peru/IMemoryBlock.h"
#include "peru/IMemoryManager.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/String.h"

namespace filetag {

// A TagLib string whose characters all lie below 256 is taken as 8-bit bytes
// of the system's ANSI code page; any other keeps its characters.
peru::String tagTextToString(const TagLib::String& text);
TagLib::String stringToTagText(const peru::String& text);
// The UTF-8 local path of the URI (the path service's); empty for a URI that
// names no local file.
std::string uriToTagFileName(const peru::IURI* uri);
// The block's bytes; empty for a null block.
TagLib::ByteVector blockToBytes(const peru::IMemoryBlock* block);
// A new block with a copy of the bytes; null when there are none.
peru::P<peru::IMemoryBlock> bytesToBlock(const TagLib::ByteVector& bytes, peru::IMemoryManager* manager);
// The year number of a plain year or of a full date ("2001-05-03" gives
// 2001); 0 for a text that does not begin with digits.
unsigned yearNumber(const peru::String& text);
// The text's UTF-8 bytes.
std::string toUTF8(const peru::String& text);

} // namespace filetag
