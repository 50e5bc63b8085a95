#pragma once
// The one implementation of IPlaylistItem. New items start at position 0
// with an unknown duration (-1) and empty album and artist texts.

#include "peru/CObject.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/String.h"
#include "playlist/IPlaylistItem.h"

namespace playlist {

class CPlaylistItem : public peru::CObject, public virtual IPlaylistItem {
public:
    CPlaylistItem(const peru::IURI* location, const peru::String& title, double duration);

    // The location is a clone of the URI.
    static peru::P<IPlaylistItem> create(const peru::IURI* location, const peru::String& title);
    static peru::P<IPlaylistItem> create(const peru::IURI* location, const peru::String& title,
                                         double duration);
    // The location is the URI the path service makes of the file-system path.
    static peru::P<IPlaylistItem> createFromPath(const peru::String& path,
                                                 const peru::String& title);

    peru::String getTitle() const override;
    void setTitle(const peru::String& title) override;
    peru::P<peru::IURI> getLocation() const override;
    void setLocation(const peru::IURI* location) override;
    double getStartPosition() const override;
    void setStartPosition(double seconds) override;
    double getDuration() const override;
    void setDuration(double seconds) override;
    peru::String getAlbum() const override;
    void setAlbum(const peru::String& album) override;
    peru::String getArtist() const override;
    void setArtist(const peru::String& artist) override;

private:
    peru::P<peru::IURI> m_location;
    peru::String m_title;
    double m_startPosition = 0;
    double m_duration = -1;
    peru::String m_album;
    peru::String m_artist;
};

} // namespace playlist
