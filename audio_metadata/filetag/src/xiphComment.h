#pragma once
// The Vorbis comment rules that the FLAC, Ogg Vorbis and Opus tags share:
// fields read by their first key present, the year, and pictures kept as
// FLAC picture blocks.

#include <initializer_list>

#include <taglib/flacpicture.h>
#include <taglib/xiphcomment.h>

#include "peru/CMimeType.h"
#include "peru/IMemoryBlock.h"
#include "peru/IMemoryManager.h"
#include "peru/P.h"
#include "peru/String.h"

namespace filetag::xiph {

// The first value of the first key present, as stored; the empty text
// without a comment or without any of the keys.
peru::String firstValue(const TagLib::Ogg::XiphComment* comment, std::initializer_list<const char*> keys);
// "YEAR" goes; "DATE" is set to the text, or removed for an empty text.
void setYear(TagLib::Ogg::XiphComment* comment, const peru::String& text);
// The key set to the one value, replacing earlier ones.
void setField(TagLib::Ogg::XiphComment* comment, const char* key, const peru::String& text);

// A new picture block with the bytes, the MIME type's text and the standard
// number of the picture type; null for a null or empty block.
TagLib::FLAC::Picture* makePicture(const peru::P<peru::IMemoryBlock>& data, const peru::CMimeType& mimeType,
                                   int type);

} // namespace filetag::xiph
