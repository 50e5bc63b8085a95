#pragma once
// Reading a cue sheet file into a sheet: the audio subset of the syntax
// (FILE, TRACK ... AUDIO, INDEX, TITLE, PERFORMER, SONGWRITER and the
// disc-level CATALOG, CDTEXTFILE and REM DISCID, GENRE, DATE and COMMENT).

#include "peru/IURI.h"

namespace playlist::cuesheet {

class CCueSheet;

void readCueSheet(peru::IURI* uri, bool splitIndexes, CCueSheet& sheet);

} // namespace playlist::cuesheet
