#pragma once
// A cue sheet: disc-level title, performer and songwriter, and its FILE
// entries with their audio tracks. Read from a file (the audio subset of the
// syntax; syntax problems are logged as warnings under "CCueSheet" and never
// fail the read) or built by the caller, and written back as a UTF-8 sheet.

#include "peru/CArray.h"
#include "peru/CObject.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/String.h"
#include "playlist/cuesheet/ICueSheetFile.h"

namespace playlist::cuesheet {

class CCueSheet : public peru::CObject {
public:
    // An empty sheet without location.
    CCueSheet();
    // Reads the file at once. With splitIndexes, INDEX 02 to 99 become tracks
    // of their own. The file's errors pass out; a file that is no regular
    // file, above 16 MiB or with more than 65,536 files or tracks is refused
    // ("Error loading playlist: " and the URI).
    CCueSheet(peru::IURI* uri, bool splitIndexes);

    peru::String getTitle() const;
    void setTitle(const peru::String& title);
    peru::String getPerformer() const;
    void setPerformer(const peru::String& performer);
    peru::String getSongwriter() const;
    void setSongwriter(const peru::String& songwriter);
    // The file the sheet was read from or last written to; null for a new one.
    peru::P<peru::IURI> getLocation() const;

    int getFileCount() const;
    // Null for an index out of range.
    peru::P<ICueSheetFile> getFile(int index) const;
    // A null file is ignored.
    void addFile(ICueSheetFile* file);

    // Writes the sheet over the file at uri, replacing it only when complete.
    // False, writing nothing, when the sheet has no files, a file has no
    // tracks or a track lacks its title or INDEX 01. Stream errors pass out.
    bool write(peru::IURI* uri, bool relativePaths);

private:
    peru::P<peru::IURI> m_location;
    peru::String m_title;
    peru::String m_performer;
    peru::String m_songwriter;
    peru::P<peru::CArray> m_files;
};

} // namespace playlist::cuesheet
