#pragma once
// One entry of a playlist: the file or stream it plays, its display title,
// where playback starts inside the file and how long it runs (seconds, -1
// when not known), and its album and artist texts.

#include "peru/IBase.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/String.h"

namespace playlist {

class IPlaylistItem : public virtual peru::IBase {
public:
    virtual peru::String getTitle() const = 0;
    // Texts are stored as given; a null text stays null.
    virtual void setTitle(const peru::String& title) = 0;
    // The stored location itself (a new reference); null when there is none.
    virtual peru::P<peru::IURI> getLocation() const = 0;
    // Stores a clone of the URI, never the caller's object.
    virtual void setLocation(const peru::IURI* location) = 0;
    virtual double getStartPosition() const = 0;
    virtual void setStartPosition(double seconds) = 0;
    virtual double getDuration() const = 0;
    virtual void setDuration(double seconds) = 0;
    virtual peru::String getAlbum() const = 0;
    virtual void setAlbum(const peru::String& album) = 0;
    virtual peru::String getArtist() const = 0;
    virtual void setArtist(const peru::String& artist) = 0;
};

} // namespace playlist
