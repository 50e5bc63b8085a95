#pragma once
// One FILE entry of a cue sheet: the audio file, its tracks in order and the
// disc-level DISCID, CATALOG and CDTEXTFILE texts in force for it.

#include "peru/IBase.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/String.h"
#include "playlist/cuesheet/ICueSheetTrack.h"

namespace playlist::cuesheet {

class ICueSheetFile : public virtual peru::IBase {
public:
    // A null track is ignored.
    virtual void addTrack(ICueSheetTrack* track) = 0;
    // Appends a new empty track and returns it.
    virtual peru::P<ICueSheetTrack> createTrack() = 0;
    // Ignored for a negative index or a null track.
    virtual void setTrack(int index, ICueSheetTrack* track) = 0;
    virtual int getTrackCount() const = 0;
    // Null for an index out of range.
    virtual peru::P<ICueSheetTrack> getTrack(int index) const = 0;
    virtual peru::P<peru::IURI> getURI() const = 0;
    // Stores a copy.
    virtual void setURI(const peru::IURI* uri) = 0;
    virtual peru::String getDiscId() const = 0;
    virtual void setDiscId(const peru::String& discId) = 0;
    virtual peru::String getCatalog() const = 0;
    virtual void setCatalog(const peru::String& catalog) = 0;
    virtual peru::String getCdTextFile() const = 0;
    virtual void setCdTextFile(const peru::String& cdTextFile) = 0;
};

} // namespace playlist::cuesheet
