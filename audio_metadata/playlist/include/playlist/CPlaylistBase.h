#pragma once
// The in-memory playlist and the base of every format's playlist class: the
// item list, the format flags and the playlist's title and artist. The
// factory's empty playlists are of this class; it reads no file.

#include <vector>

#include "peru/CArray.h"
#include "peru/CObject.h"
#include "peru/P.h"
#include "peru/String.h"
#include "playlist/IPlaylist.h"

namespace playlist {

class CPlaylistBase : public peru::CObject, public virtual IPlaylist {
public:
    explicit CPlaylistBase(int formatFlags = 3);

    int getFormatFlags() const override;
    peru::String getTitle() const override;
    void setTitle(const peru::String& title) override;
    peru::String getArtist() const override;
    void setArtist(const peru::String& artist) override;
    // Throws peru::CMethodNotImplementedError: only the formats read files.
    void read(peru::IURI* uri) override;
    peru::P<peru::IArray> getItems() const override;
    void addItem(IPlaylistItem* item) override;
    void insertItem(int index, IPlaylistItem* item) override;

protected:
    // Appends what a reader made of a whole file, without addItem's test.
    // Readers collect first and append at the end, so a read that fails
    // leaves the list as it was.
    void appendReadItems(const std::vector<peru::P<IPlaylistItem>>& items);

private:
    peru::P<peru::CArray> m_items;
    int m_formatFlags;
    peru::String m_title;
    peru::String m_artist;
};

} // namespace playlist
