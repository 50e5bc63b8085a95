#pragma once
// The ID3v2 frame work that the MP3 and WAV tags share: text frames by their
// id and the attached-picture frames ("APIC") as pictures.

#include <taglib/id3v2tag.h>

#include "filetag/ICoverArt.h"
#include "peru/CMimeType.h"
#include "peru/IMemoryBlock.h"
#include "peru/IMemoryManager.h"
#include "peru/P.h"
#include "peru/String.h"

namespace filetag::id3tag {

// The text of the first frame with the id; false when the tag has none.
bool readFrameText(const TagLib::ID3v2::Tag* tag, const char* frameId, peru::String& text);
// The text of the first frame with the id, or the empty text.
peru::String frameText(const TagLib::ID3v2::Tag* tag, const char* frameId);
// Removes every frame with the id; a text that is not empty then gets one new
// UTF-8 text frame.
void replaceTextFrame(TagLib::ID3v2::Tag* tag, const char* frameId, const peru::String& text);

int countPictures(const TagLib::ID3v2::Tag* tag);
// Null for a position without a frame and for a frame TagLib could not decode.
peru::P<ICoverArt> pictureAt(const TagLib::ID3v2::Tag* tag, int index, peru::IMemoryManager* manager);
// A new frame without description; front and back cover keep their standard
// numbers, every other type is stored as "other".
void addPicture(TagLib::ID3v2::Tag* tag, const peru::P<peru::IMemoryBlock>& data,
                const peru::CMimeType& mimeType, int type);
// Undecodable frames are counted and can be removed.
void removePicture(TagLib::ID3v2::Tag* tag, int index);

} // namespace filetag::id3tag
