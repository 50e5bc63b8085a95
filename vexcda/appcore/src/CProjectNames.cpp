/*
 * Turns numeric project types into display names, file names, settings section keys and log text
 * through static tables searched by type. Localized rows go through LocalizeText with their
 * English text as fallback. %MEDIUMTYPE% and %SOURCE_MEDIUMTYPE% are then filled in from the
 * IProjectNameContext. A negative type stands for the context's current project type. Types 16
 * (restore backup), 26 (authoring) and 17 (rip) bypass the tables in some methods, where a feature
 * flag, the selected disc category or a sub mode chooses the text.
 */
#include "vexcda/appcore/CProjectNames.h"

#include <algorithm>
#include <iterator>

#include "vexcda/appcore/IProjectNameContext.h"
#include "vexcda/appcore/LocalizeText.h"

namespace {

// One table entry: the project type, the localization key, and the English fallback, which may
// hold medium placeholders.
struct NameRow {
    int type;
    const char* key;
    const char16_t* english;
};

// Feature numbers passed to the context's HasFeature.
constexpr int FEATURE_MANAGE_BACKUPS = 59;
constexpr int FEATURE_RIP_QUALITY = 85;
// The sub mode value that, together with FEATURE_RIP_QUALITY, selects the quality rip key.
constexpr int RIP_QUALITY_SUB_MODE = 0x20000;
constexpr int TYPE_RESTORE_BACKUP = 16;
constexpr int TYPE_MODIFIED_COPY = 19;
constexpr int TYPE_AUTHORING = 26;
constexpr int TYPE_RIP = 17;
// The category value from GetSelectedDiscTypeCategory that selects the Blu-ray video name.
constexpr int CATEGORY_BLURAY = 2;

// findRow returns the first match, so each type appears once. Types 16 and 26 have no row here
// because GetContentTypeName answers them before the lookup.
const NameRow CONTENT_ROWS[] = {
    {0, "Global.ContentType.Audio", u"Audio-CD"},
    {1, "Global.ContentType.Data", u"Data-%MEDIUMTYPE%"},
    {18, "Global.ContentType.Data", u"Data-%MEDIUMTYPE%"},
    {25, "Global.ContentType.Data", u"Data-%MEDIUMTYPE%"},
    {29, "Global.ContentType.Data", u"Data-%MEDIUMTYPE%"},
    {33, "Global.ContentType.Data", u"Data-%MEDIUMTYPE%"},
    {34, "Global.ContentType.Data", u"Data-%MEDIUMTYPE%"},
    {36, "Global.ContentType.Data", u"Data-%MEDIUMTYPE%"},
    {2, "Global.ContentType.MP3", u"MP3-%MEDIUMTYPE%"},
    {3, "Global.ContentType.CopiedDisc", u"%MEDIUMTYPE% copy"},
    {4, "Global.ContentType.Image", u"%MEDIUMTYPE% image"},
    {6, "Global.ContentType.VCD", u"VideoCD"},
    {7, "Global.ContentType.SVCD", u"SuperVCD"},
    {8, "Global.ContentType.Music", u"Music-%MEDIUMTYPE%"},
    {13, "Global.ContentType.WMA", u"WMA-%MEDIUMTYPE%"},
    {14, "Global.ContentType.DVD-Video", u"Video DVD"},
    {15, "Global.ContentType.Backup", u"Backup archive"},
    {19, "Global.ContentType.ModifiedCopy", u"Modified copy"},
    {27, "Global.ContentType.BluRay-Video", u"Video Blu-ray"},
    {31, "Global.ContentType.MULTIFORMAT", u"MP3- or WMA-%MEDIUMTYPE%"},
    {32, "Global.ContentType.DataDiscSpanning", u"Disc spanning %MEDIUMTYPE%"},
    {35, "Global.ContentType.Carwizard", u"%MEDIUMTYPE% for car hifi"},
    {37, "Global.ContentType.Audiobook", u"Audiobook %MEDIUMTYPE%"},
};

// Types 15 and 33 share one text. Type 16 is built separately, and types with no row produce an
// empty name.
const NameRow TASK_ROWS[] = {
    {0, "Global.ProjectType.Audio", u"Burn Audio CD"},
    {1, "Global.ProjectType.Data", u"Burn Files and Folders"},
    {2, "Global.ProjectType.MP3", u"Burn MP3-%MEDIUMTYPE%"},
    {3, "Global.ProjectType.CopiedDisc", u"Copy %SOURCE_MEDIUMTYPE%"},
    {4, "Global.ProjectType.BurnImage", u"Burn Disc Image"},
    {5, "Global.ProjectType.DumpDiscImage", u"Save Disc Image"},
    {6, "Global.ProjectType.VCD", u"Burn Video CD"},
    {7, "Global.ProjectType.SVCD", u"Burn Super VCD"},
    {8, "Global.ProjectType.Music", u"Burn Music-%MEDIUMTYPE%"},
    {10, "Global.ProjectType.Erase", u"Erase %MEDIUMTYPE%"},
    {13, "Global.ProjectType.WMA", u"Burn WMA-%MEDIUMTYPE%"},
    {14, "Global.ProjectType.DVD-Video", u"Burn Video DVD"},
    {15, "Global.ProjectType.Backup", u"Backup Files and Folders"},
    {33, "Global.ProjectType.Backup", u"Backup Files and Folders"},
    {17, "Global.ProjectType.Rip", u"Rip Audio CD"},
    {18, "Global.ProjectType.ExpertData", u"Burn Files and Folders with Expert Settings"},
    {19, "Global.ProjectType.ModifiedCopy", u"Create a Modified Copy"},
    {20, "Global.ProjectType.Covers", u"Design %IMPORTANTDTCS%-Labels and Covers"},
    {25, "Global.ProjectType.DataAutostart", u"Burn Files and Folders with Autostart"},
    {26, "Global.ProjectType.Authoring", u"Movie and Slideshow Authoring"},
    {27, "Global.ProjectType.BluRay-Video", u"Burn Video Blu-ray"},
    {29, "Global.ProjectType.Finalize", u"Finalize a %MEDIUMTYPE%"},
    {30, "Global.ProjectType.BrowseImage", u"Browse Images"},
    {31, "Global.ProjectType.MULTIFORMAT", u"Burn MP3- or WMA-%MEDIUMTYPE%"},
    {32, "Global.ProjectType.DataDiscSpanning", u"Arrange files and folders on several discs"},
    {34, "Global.ProjectType.CryptedData", u"Burn encrypted Files and Folders"},
    {35, "Global.ProjectType.Carwizard2", u"Create Audio Medium"},
    {36, "Global.ProjectType.ScratchprotectedDisc", u"Burn scratchprotected disc"},
    {37, "Global.ProjectType.Audiobook", u"Create Audiobook"},
};

// The file names of their own; the other named types take the content row.
const NameRow FILE_NAME_ROWS[] = {
    {5, "Global.ProjectType.DumpDiscImage", u"Save Disc Image"},
    {10, "Global.ProjectType.Erase", u"Erase %MEDIUMTYPE%"},
    {17, "Global.ProjectType.Rip", u"Rip Audio CD"},
    {18, "Global.ProjectTypeFileName.ExpertData", u"Expert Data %MEDIUMTYPE%"},
    {20, "Global.ProjectTypeFileName.Cover", u"Cover Editor"},
    {25, "Global.ContentType.DataAutostart", u"Autostart %MEDIUMTYPE%"},
    {29, "Global.ContentType.Finlaize", u"Finalize %MEDIUMTYPE%"},
    {30, "Global.ProjectType.BrowseImage", u"Browse Images"},
    {33, "Global.ContentType.DataBackupExternalDevices", u"Backup device"},
    {34, "Global.ContentType.DataCrypted", u"Crypted %MEDIUMTYPE%"},
    {36, "Global.ContentType.DataScratchProtection", u"Scratch protected %MEDIUMTYPE%"},
};

// Types whose file name is the content name. Apart from 16 and 26, every type listed must also
// have a CONTENT_ROWS row, because GetProjectTypeFileName dereferences that lookup without a
// check.
constexpr int FILE_NAMES_FROM_CONTENT[] = {0, 1, 2, 3, 4, 6, 7, 8, 13, 14, 15, 16, 19, 26, 27, 31, 32, 35, 37};

struct KeyRow {
    int type;
    const char16_t* text;
};

// Several data-disc types share one section key. Type 17 has no row because GetProjectTypeKey
// picks its key by sub mode.
const KeyRow REGISTRY_KEYS[] = {
    {0, u"Audio Disc Project"},       {1, u"Data Disc Project"},         {32, u"Data Disc Project"},
    {33, u"Data Disc Project"},       {34, u"Data Disc Project"},        {36, u"Data Disc Project"},
    {2, u"MP3 Disc Project"},         {3, u"Copy Disc Project"},         {4, u"Burn Image Project"},
    {5, u"Dump Image Project"},       {6, u"VCD Project"},               {7, u"SVCD Project"},
    {8, u"Music Disc Project"},       {10, u"Erase Disc"},               {13, u"WMA Disc Project"},
    {14, u"VIDEO_TS Disc Project"},   {15, u"Backup Project"},           {16, u"Restore Backup"},
    {18, u"Expert Data Disc Project"}, {19, u"Modified Copy Project"},   {20, u"Cover Editor Project"},
    {25, u"Autostart Data Disc Project"}, {26, u"DVD-Video Disc Project"}, {27, u"BDMV Disc Project"},
    {29, u"Finalize Disc"},           {30, u"Browse Image Project"},     {31, u"MP3 or WMA Disc Project"},
    {35, u"Carwizard Project"},       {37, u"Audiobook Project"},
};

// Fixed English names for log lines; they are never localized.
const KeyRow LOG_NAMES[] = {
    {0, u"Audio Disc Project"},
    {1, u"Data Disc Project"},
    {2, u"MP3 Disc Project"},
    {3, u"Copy Disc Project"},
    {4, u"Burn Image Project"},
    {5, u"Dump Image Project"},
    {6, u"VCD Project"},
    {7, u"SVCD Project"},
    {8, u"Music Disc Project"},
    {10, u"Erase Disc Project"},
    {11, u"Open File"},
    {13, u"WMA Disc project"},
    {14, u"VIDEO_TS Disc Project"},
    {15, u"Backup Project"},
    {16, u"Restore Backup Project"},
    {17, u"Rip Disc Project"},
    {18, u"Expert Data Disc Project"},
    {19, u"Modified Copy Project"},
    {20, u"Cover Editor Project"},
    {25, u"Data Disc Project With Autostart"},
    {26, u"DVD-Video/Authoring Disc Project"},
    {27, u"BDMV Disc Project"},
    {28, u"Analyse Medium"},
    {29, u"Finalize Disc"},
    {30, u"Browse Image Project"},
    {31, u"MP3/WMA Audio Disc Project"},
    {32, u"Data Disc Project With Disc Spanning"},
    {33, u"Mobile Backup Project"},
    {34, u"Crypted Data Disc Project"},
    {35, u"Carwizard Disc Project"},
    {36, u"ScratchProtection Data Disc Project"},
    {37, u"Audiobook Disc Project"},
};

// Result for any type missing from the key and log tables.
constexpr const char16_t* UNKNOWN_PROJECT = u"Unknown Project";

// Linear search over a fixed array whose size is deduced from its type. It returns the first row
// with the type, or nullptr.
template <class Row, size_t N>
const Row* findRow(const Row (&rows)[N], int type) {
    for (const Row& row : rows) {
        if (row.type == type) return &row;
    }
    return nullptr;
}

CString localized(const NameRow& row) { return LocalizeText(row.key, row.english); }

// Used for every to-image request except a modified copy.
CString createImageName() { return LocalizeText("Global.ProjectType.CreateImage", u"Create Disc Image"); }

// Replaces path separators, wildcard and reserved characters, and also '.', with '_'. For example,
// "A: B.C?" becomes "A_ B_C_".
CString fileNameSafe(CString name) {
    for (char16_t c : {u'/', u':', u'*', u'?', u'"', u'<', u'>', u'|', u'.'}) name.Replace(c, u'_');
    return name;
}

} // namespace

CProjectNames::CProjectNames(const IProjectNameContext& context) : m_context(context) {}

// Any negative type means "the current project", as the context reports it.
int CProjectNames::resolved(int type) const { return type < 0 ? m_context.GetProjectType() : type; }

// A negative category means none is selected, which gives the generic video medium name.
CString CProjectNames::videoContentName() const {
    const int category = m_context.GetSelectedDiscTypeCategory();
    if (category < 0) return LocalizeText("Global.ContentType.VideoMedium", u"Video Medium");
    if (category == CATEGORY_BLURAY) return LocalizeText("Global.ContentType.BluRay-Video", u"Video Blu-ray");
    return LocalizeText("Global.ContentType.DVD-Video", u"Video DVD");
}

CString CProjectNames::withMediumNames(CString text, int sourceDiscType) const {
    // Text without any '%' skips both context lookups.
    if (text.Find(u'%') < 0) return text;
    if (text.Find(u"%SOURCE_MEDIUMTYPE%") >= 0)
        text.Replace(u"%SOURCE_MEDIUMTYPE%", m_context.GetSourceMediumTypeName(sourceDiscType));
    if (text.Find(u"%MEDIUMTYPE%") >= 0) text.Replace(u"%MEDIUMTYPE%", m_context.GetTargetMediumTypeName());
    return text;
}

// Unknown types fall back to the bare target medium name rather than an empty string.
CString CProjectNames::GetContentTypeName(int type) const {
    type = resolved(type);
    // The English fallback is the same for both keys; only the localized key depends on the
    // feature.
    if (type == TYPE_RESTORE_BACKUP) {
        const char* key = m_context.HasFeature(FEATURE_MANAGE_BACKUPS) ? "Global.ContentType.ManageBackups"
                                                                       : "Global.ContentType.RestoreBackup";
        return LocalizeText(key, u"Backup archive");
    }
    if (type == TYPE_AUTHORING) return videoContentName();
    const NameRow* row = findRow(CONTENT_ROWS, type);
    if (!row) return m_context.GetTargetMediumTypeName();
    CString text = localized(*row);
    // Only the target medium is filled in here; content rows have no source placeholder.
    if (text.Find(u"%MEDIUMTYPE%") >= 0) text.Replace(u"%MEDIUMTYPE%", m_context.GetTargetMediumTypeName());
    return text;
}

CString CProjectNames::GetProjectTypeName(int type, bool toImage, int sourceDiscType) const {
    type = resolved(type);
    // A modified copy keeps its own name even when written to an image.
    if (toImage && type != TYPE_MODIFIED_COPY) return createImageName();
    // Stays empty for types with neither a task row nor special handling, such as 9, 11 or 28.
    CString text;
    if (type == TYPE_RESTORE_BACKUP) {
        text = m_context.HasFeature(FEATURE_MANAGE_BACKUPS)
                   ? LocalizeText("Global.ProjectType.ManageBackups", u"Manage backed up Files and Folders")
                   : LocalizeText("Global.ProjectType.RestoreBackup", u"Restore Files and Folders");
    } else if (const NameRow* row = findRow(TASK_ROWS, type)) {
        text = localized(*row);
    }
    return withMediumNames(text, sourceDiscType);
}

CString CProjectNames::GetProjectTypeFileName(int type, bool toImage, int sourceDiscType) const {
    type = resolved(type);
    if (toImage && type != TYPE_MODIFIED_COPY) return fileNameSafe(createImageName());
    // The file-name table is checked first, so type 18 yields "Expert Data %MEDIUMTYPE%" instead
    // of the data content row.
    CString text;
    if (const NameRow* row = findRow(FILE_NAME_ROWS, type)) {
        text = localized(*row);
    } else if (std::find(std::begin(FILE_NAMES_FROM_CONTENT), std::end(FILE_NAMES_FROM_CONTENT), type) !=
               std::end(FILE_NAMES_FROM_CONTENT)) {
        // Types 16 and 26 go through GetContentTypeName, which already applies the backup feature
        // or disc category and the target medium.
        text = type == TYPE_RESTORE_BACKUP || type == TYPE_AUTHORING ? GetContentTypeName(type)
                                                                     : localized(*findRow(CONTENT_ROWS, type));
    } else {
        // Types that are in neither table are named after the target medium.
        text = m_context.GetTargetMediumTypeName();
    }
    // Medium names are substituted before escaping, so characters inside the inserted names are
    // replaced too.
    return fileNameSafe(withMediumNames(text, sourceDiscType));
}

CString CProjectNames::GetProjectTypeKey(int type, const int* subMode) const {
    type = resolved(type);
    // A null subMode, any other sub mode, or a missing feature all give the "N" key.
    if (type == TYPE_RIP) {
        const bool quality = subMode && *subMode == RIP_QUALITY_SUB_MODE && m_context.HasFeature(FEATURE_RIP_QUALITY);
        return quality ? u"RipAudioCDQ" : u"RipAudioCDN";
    }
    const KeyRow* row = findRow(REGISTRY_KEYS, type);
    return row ? row->text : UNKNOWN_PROJECT;
}

// Unlike the other methods, the type is used as given: a negative type logs the unknown name. Type
// 1 with startKind 1, info 0 and image false gives "Data Disc Project - Param: Start Disc
// (Projecttype/Param/Info/Image: 1-1-0-false)".
CString CProjectNames::GetProjectLogText(int type, int startKind, int info, bool image) {
    const KeyRow* row = findRow(LOG_NAMES, type);
    CString text = row ? row->text : UNKNOWN_PROJECT;
    if (startKind == 1) text += u" - Param: Start Disc";
    else if (startKind == 2) text += u" - Param: Continue Disc";
    else text += u" - Param: None";
    text.AppendFormat(u" (Projecttype/Param/Info/Image: %d-%d-%d-%s)", type, startKind, info,
                      image ? u"true" : u"false");
    return text;
}
