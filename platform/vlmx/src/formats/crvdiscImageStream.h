#pragma once

namespace vlmx {
class IReadStream;
class ISessionedDiscImage;
}  // namespace vlmx

namespace vlmx::engine {

// The bytes of the CRVDISC file (formats/crvdiscFile.h) of every track of
// the image, as one stream (one reference) that reads the tracks as it goes:
// the table, then each track's data chunk with its sectors after the pregap.
// Null when a track is not Mode 1 data of whole 2048-byte blocks. Each track
// starts right after the one before and its pregap; the first at sector 0.
IReadStream* createCrvdiscStream(ISessionedDiscImage* image);

}  // namespace vlmx::engine
