#pragma once
// The one implementation of ICueSheetTrack, which also writes its TRACK
// block. New tracks and clones without indices have two empty index entries.

#include <vector>

#include "peru/CObject.h"
#include "peru/ITextFileWriter.h"
#include "peru/P.h"
#include "peru/String.h"
#include "playlist/cuesheet/ICueSheetTrack.h"

namespace playlist::cuesheet {

class CCueSheetTrack : public peru::CObject, public virtual ICueSheetTrack {
public:
    CCueSheetTrack();

    bool hasIndex00() const override;
    int getIndexCount() const override;
    peru::String getIndex(int index) const override;
    void setIndex(int index, const peru::String& time) override;
    double getIndexSeconds(int index) const override;
    void setIndexSeconds(int index, double seconds) override;
    double getStartSeconds() const override;
    void setStartSeconds(double seconds) override;
    peru::String getTitle() const override;
    void setTitle(const peru::String& title) override;
    peru::String getAlbumTitle() const override;
    void setAlbumTitle(const peru::String& albumTitle) override;
    peru::String getPerformer() const override;
    void setPerformer(const peru::String& performer) override;
    peru::String getGenre() const override;
    void setGenre(const peru::String& genre) override;
    peru::String getDate() const override;
    void setDate(const peru::String& date) override;
    peru::String getSongwriter() const override;
    void setSongwriter(const peru::String& songwriter) override;
    peru::P<ICueSheetTrack> clone(bool withIndices) const override;

    // A track without title or INDEX 01 cannot be written.
    bool isWritable() const;
    // The TRACK block with the number in two digits or more; with credits
    // also PERFORMER and SONGWRITER. False, writing nothing, when the track
    // is not writable.
    virtual bool write(peru::ITextFileWriter& writer, int number, bool withCredits) const;

private:
    std::vector<peru::String> m_indices;
    peru::String m_title;
    peru::String m_albumTitle;
    peru::String m_performer;
    peru::String m_genre;
    peru::String m_date;
    peru::String m_songwriter;
};

} // namespace playlist::cuesheet
