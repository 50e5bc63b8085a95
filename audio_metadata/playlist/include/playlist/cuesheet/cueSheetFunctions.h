#pragma once
// Creation functions of the cue sheet library and its time conversions.

#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/String.h"
#include "playlist/cuesheet/ICueSheetFile.h"
#include "playlist/cuesheet/ICueSheetTrack.h"

namespace playlist::cuesheet {

peru::P<ICueSheetTrack> createCueSheetTrack();
peru::P<ICueSheetTrack> createCueSheetTrackWithAlbum(const peru::String& albumTitle,
                                                     const peru::String& performer);
peru::P<ICueSheetFile> createCueSheetFile(const peru::IURI* uri);
// The path service's URI of the file-system path.
peru::P<ICueSheetFile> createCueSheetFileFromPath(const peru::String& path);

// MM:SS:FF (75 frames a second) in seconds: -1 unless the text is three
// parts of decimal digits with seconds below 60, frames below 75 and
// minutes at most 9999.
double cueTimeToSeconds(const peru::String& time);
// Seconds as MM:SS:FF, each part at least two digits, frames rounded (75
// frames carry into the seconds). Empty for a negative value and for one
// beyond 9999 minutes.
peru::String secondsToCueTime(double seconds);

} // namespace playlist::cuesheet
