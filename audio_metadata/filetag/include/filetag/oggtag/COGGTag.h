#pragma once
// The tag of Ogg Vorbis files (".ogg").

#include "filetag/CXiphCommentTag.h"

namespace filetag::oggtag {

class COGGTag : public CXiphCommentTag {
public:
    explicit COGGTag(const peru::P<peru::IURI>& uri);

protected:
    std::unique_ptr<TagLib::File> createFile(const std::string& fileName) override;
};

} // namespace filetag::oggtag
