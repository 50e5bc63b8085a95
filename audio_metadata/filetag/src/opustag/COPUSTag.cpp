// The tag of Opus files.

#include "filetag/opustag/COPUSTag.h"

#include <taglib/opusfile.h>

namespace filetag::opustag {

// Only the file class differs from the Ogg Vorbis tag; the comment handling comes from
// CXiphCommentTag.
COPUSTag::COPUSTag(const peru::P<peru::IURI>& uri) : CXiphCommentTag(uri, "COPUSTag") {}

std::unique_ptr<TagLib::File> COPUSTag::createFile(const std::string& fileName) {
    // Opens the file as Opus, with audio properties read at average accuracy.
    return std::make_unique<TagLib::Ogg::Opus::File>(fileName.c_str(), true, TagLib::AudioProperties::Average);
}

} // namespace filetag::opustag
