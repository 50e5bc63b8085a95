#pragma once
// The tag of one audio file: eight descriptive texts, which of them the
// file's format can hold, and saving. Setters change the tag in memory; the
// file changes at save. On a tag that is not open, setters do nothing and
// getters return the empty text.

#include "peru/IBase.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/String.h"

namespace filetag {

// The bits of getSupportedFields.
enum FileTagField : int {
    FIELD_TITLE = 1,
    FIELD_ARTIST = 2,
    FIELD_ALBUM = 4,
    FIELD_ALBUMARTIST = 8,
    FIELD_TRACKNUMBER = 16,
    FIELD_YEAR = 32,
    FIELD_GENRE = 64,
    FIELD_COMMENT = 128,
    // The tag holds pictures (ICoverArtFileTag).
    FIELD_COVERART = 256,
    FIELD_COVERART_EXTRA = 512,
};

class IFileTag : public virtual peru::IBase {
public:
    virtual bool isOpen() = 0;
    // Opens the file named by the tag's URI; nothing when already open.
    virtual void open() = 0;
    // Drops the file object without saving; nothing when not open.
    virtual void close() = 0;
    virtual peru::P<peru::IURI> getURI() = 0;
    // Writes the tag into the file. A failure is not reported to the caller;
    // it is logged as a warning that names the file.
    virtual void save() = 0;
    virtual void setTitle(const peru::String& text) = 0;
    virtual peru::String getTitle() = 0;
    virtual void setArtist(const peru::String& text) = 0;
    virtual peru::String getArtist() = 0;
    virtual void setAlbum(const peru::String& text) = 0;
    virtual peru::String getAlbum() = 0;
    virtual void setAlbumArtist(const peru::String& text) = 0;
    virtual peru::String getAlbumArtist() = 0;
    // A plain number or "number/total".
    virtual void setTrackNumber(const peru::String& text) = 0;
    virtual peru::String getTrackNumber() = 0;
    // A plain year or a full date.
    virtual void setYear(const peru::String& text) = 0;
    virtual peru::String getYear() = 0;
    virtual void setGenre(const peru::String& text) = 0;
    virtual peru::String getGenre() = 0;
    virtual void setComment(const peru::String& text) = 0;
    virtual peru::String getComment() = 0;
    // FileTagField bits.
    virtual int getSupportedFields() = 0;
};

} // namespace filetag
