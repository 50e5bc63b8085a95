#pragma once
// One audio track of a cue sheet: its INDEX times (position 0 is INDEX 00,
// position 1 INDEX 01, ...) as MM:SS:FF texts at 75 frames a second, and its
// texts. The album title and the credits a reader gives it come from the
// disc-level lines in force when the track was made.

#include "peru/IBase.h"
#include "peru/P.h"
#include "peru/String.h"

namespace playlist::cuesheet {

class ICueSheetTrack : public virtual peru::IBase {
public:
    // Index entry 0 is not empty.
    virtual bool hasIndex00() const = 0;
    virtual int getIndexCount() const = 0;
    // Empty for an index out of range.
    virtual peru::String getIndex(int index) const = 0;
    // Ignored for a negative index and above 99 (cue sheets number their
    // indexes with two digits); missing entries up to it are added empty.
    virtual void setIndex(int index, const peru::String& time) = 0;
    // -1 for an index out of range or a time that is no valid cue time.
    virtual double getIndexSeconds(int index) const = 0;
    virtual void setIndexSeconds(int index, double seconds) = 0;
    // INDEX 00 when the track has one, else INDEX 01.
    virtual double getStartSeconds() const = 0;
    // Sets INDEX 01.
    virtual void setStartSeconds(double seconds) = 0;
    virtual peru::String getTitle() const = 0;
    virtual void setTitle(const peru::String& title) = 0;
    virtual peru::String getAlbumTitle() const = 0;
    virtual void setAlbumTitle(const peru::String& albumTitle) = 0;
    virtual peru::String getPerformer() const = 0;
    virtual void setPerformer(const peru::String& performer) = 0;
    virtual peru::String getGenre() const = 0;
    virtual void setGenre(const peru::String& genre) = 0;
    virtual peru::String getDate() const = 0;
    virtual void setDate(const peru::String& date) = 0;
    virtual peru::String getSongwriter() const = 0;
    virtual void setSongwriter(const peru::String& songwriter) = 0;
    // A new track with the same texts; with the index entries or with two
    // empty ones.
    virtual peru::P<ICueSheetTrack> clone(bool withIndices) const = 0;
};

} // namespace playlist::cuesheet
