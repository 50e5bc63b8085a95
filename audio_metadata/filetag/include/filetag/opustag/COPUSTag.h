#pragma once
// The tag of Opus files (".opus").

#include "filetag/CXiphCommentTag.h"

namespace filetag::opustag {

class COPUSTag : public CXiphCommentTag {
public:
    explicit COPUSTag(const peru::P<peru::IURI>& uri);

protected:
    std::unique_ptr<TagLib::File> createFile(const std::string& fileName) override;
};

} // namespace filetag::opustag
