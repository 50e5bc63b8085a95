// The tag of Ogg Vorbis files.

#include "filetag/oggtag/COGGTag.h"

#include <taglib/vorbisfile.h>

namespace filetag::oggtag {

COGGTag::COGGTag(const peru::P<peru::IURI>& uri) : CXiphCommentTag(uri, "COGGTag") {}

std::unique_ptr<TagLib::File> COGGTag::createFile(const std::string& fileName) {
    return std::make_unique<TagLib::Ogg::Vorbis::File>(fileName.c_str(), true, TagLib::AudioProperties::Average);
}

} // namespace filetag::oggtag
