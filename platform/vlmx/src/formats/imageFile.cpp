#include "formats/imageFile.h"

#include <algorithm>
#include <vector>

#include "core/resultCodes.h"
#include "files/CReplacingFile.h"
#include "vlmx/IReadStream.h"

namespace vlmx::engine {
namespace {

// The size of one piece read from the image and written to the file.
constexpr int64_t kPieceBytes = int64_t{256} << 10;

}  // namespace

int32_t writeImageFile(IReadStream* stream, const std::string& path) {
    if (!stream || path.empty())
        return kResultInvalidArgument;
    const int64_t length = stream->GetLength();
    if (length < 0 || !stream->Rewind())
        return kResultInvalidArgument;
    CReplacingFile file(path);
    if (!file.isOpen())
        return kResultImageNotWritten;
    std::vector<uint8_t> piece(static_cast<size_t>(std::min(length, kPieceBytes)));
    for (int64_t done = 0; done < length;) {
        const auto wanted = static_cast<uint32_t>(std::min(length - done, kPieceBytes));
        if (stream->ReadSome(piece.data(), wanted) != wanted || stream->HasError())
            return kResultImageNotWritten;
        if (!file.write(piece.data(), wanted))
            return kResultImageNotWritten;
        done += wanted;
    }
    return file.commit() ? 0 : kResultImageNotWritten;
}

}  // namespace vlmx::engine
