// ID3v2 text and picture frames.

#include "id3tag/id3v2Frames.h"

#include <taglib/attachedpictureframe.h>
#include <taglib/textidentificationframe.h>
#include <taglib/unknownframe.h>

#include "filetag/coverArtType.h"
#include "id3tag/CCoverArt.h"
#include "peru/createObject.h"
#include "tagText.h"

namespace filetag::id3tag {

namespace {

// The tag must not be null here; every caller checks it before asking for the frames with an id.
const TagLib::ID3v2::FrameList& framesOf(const TagLib::ID3v2::Tag* tag, const char* frameId) {
    return tag->frameListMap()[frameId];
}

// Null for a null tag, a negative index or an index past the last APIC frame; with two pictures,
// index 2 gives null. The frame may be of any frame class, so pictureAt casts it and removePicture
// does not.
TagLib::ID3v2::Frame* pictureFrameAt(const TagLib::ID3v2::Tag* tag, int index) {
    if (!tag || index < 0) return nullptr;
    const TagLib::ID3v2::FrameList& frames = framesOf(tag, "APIC");
    if (index >= int(frames.size())) return nullptr;
    return frames[unsigned(index)];
}

// Only the two cover constants keep a type of their own; any other library type falls to Other.
TagLib::ID3v2::AttachedPictureFrame::Type storedPictureType(int type) {
    switch (type) {
        case COVERARTTYPE_FRONTCOVER:
            return TagLib::ID3v2::AttachedPictureFrame::FrontCover;
        case COVERARTTYPE_BACKCOVER:
            return TagLib::ID3v2::AttachedPictureFrame::BackCover;
        default:
            return TagLib::ID3v2::AttachedPictureFrame::Other;
    }
}

} // namespace

// Only the first frame with the id is read. On false the text is left as it was, so a caller can
// put a fallback into it first, as the track-number readers do.
bool readFrameText(const TagLib::ID3v2::Tag* tag, const char* frameId, peru::String& text) {
    if (!tag) return false;
    const TagLib::ID3v2::FrameList& frames = framesOf(tag, frameId);
    if (frames.isEmpty()) return false;
    text = tagTextToString(frames.front()->toString());
    return true;
}

peru::String frameText(const TagLib::ID3v2::Tag* tag, const char* frameId) {
    peru::String text;
    readFrameText(tag, frameId, text);
    return text;
}

// Removing first leaves at most one frame after each call, and an empty text just removes the
// field. The tag takes the new frame over through addFrame.
void replaceTextFrame(TagLib::ID3v2::Tag* tag, const char* frameId, const peru::String& text) {
    if (!tag) return;
    tag->removeFrames(frameId);
    if (text->isEmpty()) return;
    auto* frame = new TagLib::ID3v2::TextIdentificationFrame(frameId, TagLib::String::UTF8);
    frame->setText(stringToTagText(text));
    tag->addFrame(frame);
}

int countPictures(const TagLib::ID3v2::Tag* tag) {
    if (!tag) return 0;
    return int(framesOf(tag, "APIC").size());
}

// The dynamic_cast turns a frame of another class, one TagLib kept undecoded, into null:
// countPictures counts it but it yields no picture.
peru::P<ICoverArt> pictureAt(const TagLib::ID3v2::Tag* tag, int index, peru::IMemoryManager* manager) {
    auto* frame = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(pictureFrameAt(tag, index));
    if (!frame) return nullptr;
    return peru::createObject<CCoverArt>(__FILE__, __LINE__, frame, manager);
}

void addPicture(TagLib::ID3v2::Tag* tag, const peru::P<peru::IMemoryBlock>& data,
                const peru::CMimeType& mimeType, int type) {
    // Null or empty data adds nothing, so no picture frame without bytes is written.
    if (!tag || !data || data->getSize() < 1) return;
    auto* frame = new TagLib::ID3v2::AttachedPictureFrame();
    frame->setPicture(blockToBytes(data.get()));
    frame->setMimeType(stringToTagText(mimeType.toString()));
    frame->setType(storedPictureType(type));
    tag->addFrame(frame);
}

void removePicture(TagLib::ID3v2::Tag* tag, int index) {
    TagLib::ID3v2::Frame* frame = pictureFrameAt(tag, index);
    // Passing true makes TagLib delete the frame, so a CCoverArt still holding it must not be used
    // afterwards.
    if (frame) tag->removeFrame(frame, true);
}

} // namespace filetag::id3tag
