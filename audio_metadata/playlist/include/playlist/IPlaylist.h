#pragma once
// A playlist: its entries in order, with a title and an artist. The format
// flags tell callers whether the entries carry album and artist texts (3) or
// not (0); the library only reports the value.

#include "peru/IArray.h"
#include "peru/IBase.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/String.h"
#include "playlist/IPlaylistItem.h"

namespace playlist {

class IPlaylist : public virtual peru::IBase {
public:
    virtual int getFormatFlags() const = 0;
    virtual peru::String getTitle() const = 0;
    virtual void setTitle(const peru::String& title) = 0;
    virtual peru::String getArtist() const = 0;
    virtual void setArtist(const peru::String& artist) = 0;
    // Fills the playlist from the file of its format; a read that fails
    // throws and adds nothing.
    virtual void read(peru::IURI* uri) = 0;
    // The item list itself: each element is an IPlaylistItem.
    virtual peru::P<peru::IArray> getItems() const = 0;
    // Appends the item when it has a location that is not empty.
    virtual void addItem(IPlaylistItem* item) = 0;
    // Inserts before index under the same condition, only when
    // 0 <= index < count; appending is addItem's.
    virtual void insertItem(int index, IPlaylistItem* item) = 0;
};

} // namespace playlist
