#pragma once
// The picture types of this system (front cover is 0) and their conversion
// to and from the standard picture-type numbers of ID3v2 attached pictures,
// which FLAC, Ogg and ASF pictures share.

namespace filetag {

enum CoverArtType : int {
    COVERARTTYPE_FRONTCOVER = 0,
    COVERARTTYPE_BACKCOVER = 1,
    COVERARTTYPE_OTHER = 2,
    COVERARTTYPE_FILEICON = 3,
    COVERARTTYPE_OTHERFILEICON = 4,
    COVERARTTYPE_LEAFLETPAGE = 5,
    COVERARTTYPE_MEDIA = 6,
    COVERARTTYPE_LEADARTIST = 7,
    COVERARTTYPE_ARTIST = 8,
    COVERARTTYPE_CONDUCTOR = 9,
    COVERARTTYPE_BAND = 10,
    COVERARTTYPE_COMPOSER = 11,
    COVERARTTYPE_LYRICIST = 12,
    COVERARTTYPE_RECORDINGLOCATION = 13,
    COVERARTTYPE_DURINGRECORDING = 14,
    COVERARTTYPE_DURINGPERFORMANCE = 15,
    COVERARTTYPE_MOVIESCREENCAPTURE = 16,
    COVERARTTYPE_COLOUREDFISH = 17,
    COVERARTTYPE_ILLUSTRATION = 18,
    COVERARTTYPE_BANDLOGO = 19,
    COVERARTTYPE_PUBLISHERLOGO = 20,
};

// A type outside 0 to 20 gives 0 (other).
int toStandardPictureType(int type);
// A standard number outside 0 to 20 gives COVERARTTYPE_OTHER.
int fromStandardPictureType(int standardType);

} // namespace filetag
