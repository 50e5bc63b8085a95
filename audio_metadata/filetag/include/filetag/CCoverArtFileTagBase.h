#pragma once
// What every tag class of the library shares: the kept URI and memory
// manager, the TagLib file object that exists exactly while the tag is open,
// saving with a logged warning on failure, adding a picture file, and the five
// texts that TagLib's own accessors carry (title, artist, album, genre,
// comment). The classes say how their file object is made, which tags they
// take from it, which tag carries the five texts and how the file is saved.

#include <memory>
#include <string>

#include "filetag/ICoverArtFileTag.h"
#include "peru/CMimeType.h"
#include "peru/CObject.h"
#include "peru/IMemoryBlock.h"
#include "peru/IMemoryManager.h"
#include "peru/IURI.h"
#include "peru/P.h"

namespace TagLib {
class File;
class Tag;
} // namespace TagLib

namespace filetag {

class CCoverArtFileTagBase : public peru::CObject, public virtual ICoverArtFileTag {
public:
    // Drops an open file object without saving.
    ~CCoverArtFileTagBase() override;
    CCoverArtFileTagBase(const CCoverArtFileTagBase&) = delete;
    CCoverArtFileTagBase& operator=(const CCoverArtFileTagBase&) = delete;

    bool isOpen() override;
    void open() override;
    void close() override;
    peru::P<peru::IURI> getURI() override;
    void save() override;
    void setTitle(const peru::String& text) override { writeGenericField(GenericField::TITLE, text); }
    peru::String getTitle() override { return readGenericField(GenericField::TITLE); }
    void setArtist(const peru::String& text) override { writeGenericField(GenericField::ARTIST, text); }
    peru::String getArtist() override { return readGenericField(GenericField::ARTIST); }
    void setAlbum(const peru::String& text) override { writeGenericField(GenericField::ALBUM, text); }
    peru::String getAlbum() override { return readGenericField(GenericField::ALBUM); }
    void setGenre(const peru::String& text) override { writeGenericField(GenericField::GENRE, text); }
    peru::String getGenre() override { return readGenericField(GenericField::GENRE); }
    void setComment(const peru::String& text) override { writeGenericField(GenericField::COMMENT, text); }
    peru::String getComment() override { return readGenericField(GenericField::COMMENT); }
    void setMemoryManager(const peru::P<peru::IMemoryManager>& manager) override;
    void addCoverArtFromURI(const peru::P<peru::IURI>& picture, int type) override;

protected:
    enum class GenericField { TITLE, ARTIST, ALBUM, GENRE, COMMENT };

    // Keeps a copy of the URI; the tag is closed. The component names the
    // class in log entries.
    CCoverArtFileTagBase(const peru::P<peru::IURI>& uri, const char* component);

    // The format's file object for a UTF-8 file name; never null.
    virtual std::unique_ptr<TagLib::File> createFile(const std::string& fileName) = 0;
    // Takes the tag pointers from the new file object, and forgets them.
    virtual void attachTags() {}
    virtual void detachTags() {}
    // TagLib's save of the open file object.
    virtual bool saveFile() = 0;
    // The tag whose own accessors carry the five texts; null while closed or
    // when the file has none.
    virtual TagLib::Tag* genericTag() const = 0;
    // The empty text without a generic tag; writing then does nothing.
    virtual peru::String readGenericField(GenericField field);
    virtual void writeGenericField(GenericField field, const peru::String& text);
    static peru::String readTagField(const TagLib::Tag* tag, GenericField field);
    static void writeTagField(TagLib::Tag* tag, GenericField field, const peru::String& text);

    // The MIME type of the picture file's extension; an unknown one raises
    // "Incomplete Mimetype: ".
    static peru::P<peru::CMimeType> pictureMimeType(const peru::IURI& picture);

    TagLib::File* file() const { return m_file.get(); }
    peru::IMemoryManager* memoryManager() const { return m_memoryManager.get(); }
    const peru::P<peru::IMemoryManager>& memoryManagerRef() const { return m_memoryManager; }

private:
    peru::P<peru::IMemoryManager> m_memoryManager;
    peru::P<peru::IURI> m_uri;
    std::unique_ptr<TagLib::File> m_file;
    const char* m_component;
};

} // namespace filetag
