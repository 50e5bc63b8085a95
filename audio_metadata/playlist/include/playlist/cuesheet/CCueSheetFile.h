#pragma once
// The one implementation of ICueSheetFile, which also writes the disc-level
// header and its FILE section.

#include "peru/CArray.h"
#include "peru/CObject.h"
#include "peru/ITextFileWriter.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/String.h"
#include "playlist/cuesheet/ICueSheetFile.h"

namespace playlist::cuesheet {

class CCueSheet;

class CCueSheetFile : public peru::CObject, public virtual ICueSheetFile {
public:
    explicit CCueSheetFile(const peru::IURI* uri);

    void addTrack(ICueSheetTrack* track) override;
    peru::P<ICueSheetTrack> createTrack() override;
    void setTrack(int index, ICueSheetTrack* track) override;
    int getTrackCount() const override;
    peru::P<ICueSheetTrack> getTrack(int index) const override;
    peru::P<peru::IURI> getURI() const override;
    void setURI(const peru::IURI* uri) override;
    peru::String getDiscId() const override;
    void setDiscId(const peru::String& discId) override;
    peru::String getCatalog() const override;
    void setCatalog(const peru::String& catalog) override;
    peru::String getCdTextFile() const override;
    void setCdTextFile(const peru::String& cdTextFile) override;

    // The entry has tracks and each has a title and INDEX 01.
    bool isWritable() const;
    // The FILE line and the TRACK blocks, numbered on from the counter,
    // which is left at the next number. The path is made relative to the
    // base folder when asked.
    virtual bool writeFileSection(peru::ITextFileWriter& writer, int& trackCounter,
                                  const peru::IURI* baseFolder, bool relativePaths) const;
    // The disc-level lines: this entry's CATALOG, CDTEXTFILE and DISCID, the
    // first track's genre and date, and the sheet's performer, title and
    // songwriter or else those all tracks of the entry share.
    virtual bool writeHeader(peru::ITextFileWriter& writer, const CCueSheet& sheet) const;

private:
    peru::P<peru::CArray> m_tracks;
    peru::P<peru::IURI> m_uri;
    peru::String m_discId;
    peru::String m_catalog;
    peru::String m_cdTextFile;
};

} // namespace playlist::cuesheet
