#pragma once
// The tag of files whose format the library does not know: an open flag and
// nothing else. Getters return the empty text, setters and save do nothing.

#include "filetag/IFileTag.h"
#include "peru/CObject.h"

namespace filetag {

class CEmptyFileTag : public peru::CObject, public virtual IFileTag {
public:
    bool isOpen() override { return m_open; }
    void open() override { m_open = true; }
    void close() override { m_open = false; }
    // Null.
    peru::P<peru::IURI> getURI() override { return nullptr; }
    void save() override {}
    void setTitle(const peru::String&) override {}
    peru::String getTitle() override { return peru::String(); }
    void setArtist(const peru::String&) override {}
    peru::String getArtist() override { return peru::String(); }
    void setAlbum(const peru::String&) override {}
    peru::String getAlbum() override { return peru::String(); }
    void setAlbumArtist(const peru::String&) override {}
    peru::String getAlbumArtist() override { return peru::String(); }
    void setTrackNumber(const peru::String&) override {}
    peru::String getTrackNumber() override { return peru::String(); }
    void setYear(const peru::String&) override {}
    peru::String getYear() override { return peru::String(); }
    void setGenre(const peru::String&) override {}
    peru::String getGenre() override { return peru::String(); }
    void setComment(const peru::String&) override {}
    peru::String getComment() override { return peru::String(); }
    int getSupportedFields() override { return 255; }

private:
    bool m_open = false;
};

} // namespace filetag
