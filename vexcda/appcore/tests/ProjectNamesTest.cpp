/*
 * Tests CProjectNames, which turns a start mode number into five texts: content name, task name,
 * file name, key and log text. A fake IProjectNameContext supplies the current project type, the
 * features, the target and source medium names and the selected disc type category. Each
 * expectation therefore shows which of these inputs a name depends on. The table covers every
 * start mode from 0 to 38 with the fake's defaults: target DVD, source CD, category 1 and all
 * features on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "vexcda/appcore/CProjectNames.h"
#include "vexcda/appcore/IProjectNameContext.h"
#include "vexcda/services/textConversion.h"

namespace {

class FakeContext : public IProjectNameContext {
public:
    int GetProjectType() const override { return projectType; }
    // Every feature counts as present unless it is listed in featuresOff.
    bool HasFeature(int feature) const override { return !featuresOff.count(feature); }
    CString GetTargetMediumTypeName() const override { return targetMedium; }
    // Source disc type 14 names the source BD; any other type uses sourceMedium.
    CString GetSourceMediumTypeName(int sourceDiscType) const override {
        return sourceDiscType == 14 ? CString(u"BD") : sourceMedium;
    }
    int GetSelectedDiscTypeCategory() const override { return selectedCategory; }

    // Defaults that the table below is written against.
    int projectType = 2;
    std::set<int> featuresOff;
    CString targetMedium = u"DVD";
    CString sourceMedium = u"CD";
    int selectedCategory = 1;
};

struct NamesRow {
    int type;
    const char* content;
    const char* task;
    const char* file;
    const char* key;
    const char* log;
};

// Content and file names embed the target medium, as in Data-DVD, and the copy task uses the
// source medium, giving Copy CD. Unused modes fall back to DVD, an empty task and Unknown Project.
// Log prefixes differ from keys in rows such as 10, 11, 13 and 28.
const NamesRow EVERY_START_MODE[] = {
    {0, "Audio-CD", "Burn Audio CD", "Audio-CD", "Audio Disc Project", "Audio Disc Project"},
    {1, "Data-DVD", "Burn Files and Folders", "Data-DVD", "Data Disc Project", "Data Disc Project"},
    {2, "MP3-DVD", "Burn MP3-DVD", "MP3-DVD", "MP3 Disc Project", "MP3 Disc Project"},
    {3, "DVD copy", "Copy CD", "DVD copy", "Copy Disc Project", "Copy Disc Project"},
    {4, "DVD image", "Burn Disc Image", "DVD image", "Burn Image Project", "Burn Image Project"},
    {5, "DVD", "Save Disc Image", "Save Disc Image", "Dump Image Project", "Dump Image Project"},
    {6, "VideoCD", "Burn Video CD", "VideoCD", "VCD Project", "VCD Project"},
    {7, "SuperVCD", "Burn Super VCD", "SuperVCD", "SVCD Project", "SVCD Project"},
    {8, "Music-DVD", "Burn Music-DVD", "Music-DVD", "Music Disc Project", "Music Disc Project"},
    {9, "DVD", "", "DVD", "Unknown Project", "Unknown Project"},
    {10, "DVD", "Erase DVD", "Erase DVD", "Erase Disc", "Erase Disc Project"},
    {11, "DVD", "", "DVD", "Unknown Project", "Open File"},
    {12, "DVD", "", "DVD", "Unknown Project", "Unknown Project"},
    {13, "WMA-DVD", "Burn WMA-DVD", "WMA-DVD", "WMA Disc Project", "WMA Disc project"},
    {14, "Video DVD", "Burn Video DVD", "Video DVD", "VIDEO_TS Disc Project", "VIDEO_TS Disc Project"},
    {15, "Backup archive", "Backup Files and Folders", "Backup archive", "Backup Project", "Backup Project"},
    {16, "Backup archive", "Manage backed up Files and Folders", "Backup archive", "Restore Backup",
     "Restore Backup Project"},
    {17, "DVD", "Rip Audio CD", "Rip Audio CD", "RipAudioCDN", "Rip Disc Project"},
    {18, "Data-DVD", "Burn Files and Folders with Expert Settings", "Expert Data DVD", "Expert Data Disc Project",
     "Expert Data Disc Project"},
    {19, "Modified copy", "Create a Modified Copy", "Modified copy", "Modified Copy Project", "Modified Copy Project"},
    {20, "DVD", "Design %IMPORTANTDTCS%-Labels and Covers", "Cover Editor", "Cover Editor Project",
     "Cover Editor Project"},
    {21, "DVD", "", "DVD", "Unknown Project", "Unknown Project"},
    {22, "DVD", "", "DVD", "Unknown Project", "Unknown Project"},
    {23, "DVD", "", "DVD", "Unknown Project", "Unknown Project"},
    {24, "DVD", "", "DVD", "Unknown Project", "Unknown Project"},
    {25, "Data-DVD", "Burn Files and Folders with Autostart", "Autostart DVD", "Autostart Data Disc Project",
     "Data Disc Project With Autostart"},
    {26, "Video DVD", "Movie and Slideshow Authoring", "Video DVD", "DVD-Video Disc Project",
     "DVD-Video/Authoring Disc Project"},
    {27, "Video Blu-ray", "Burn Video Blu-ray", "Video Blu-ray", "BDMV Disc Project", "BDMV Disc Project"},
    {28, "DVD", "", "DVD", "Unknown Project", "Analyse Medium"},
    {29, "Data-DVD", "Finalize a DVD", "Finalize DVD", "Finalize Disc", "Finalize Disc"},
    {30, "DVD", "Browse Images", "Browse Images", "Browse Image Project", "Browse Image Project"},
    {31, "MP3- or WMA-DVD", "Burn MP3- or WMA-DVD", "MP3- or WMA-DVD", "MP3 or WMA Disc Project",
     "MP3/WMA Audio Disc Project"},
    {32, "Disc spanning DVD", "Arrange files and folders on several discs", "Disc spanning DVD", "Data Disc Project",
     "Data Disc Project With Disc Spanning"},
    {33, "Data-DVD", "Backup Files and Folders", "Backup device", "Data Disc Project", "Mobile Backup Project"},
    {34, "Data-DVD", "Burn encrypted Files and Folders", "Crypted DVD", "Data Disc Project",
     "Crypted Data Disc Project"},
    {35, "DVD for car hifi", "Create Audio Medium", "DVD for car hifi", "Carwizard Project", "Carwizard Disc Project"},
    {36, "Data-DVD", "Burn scratchprotected disc", "Scratch protected DVD", "Data Disc Project",
     "ScratchProtection Data Disc Project"},
    {37, "Audiobook DVD", "Create Audiobook", "Audiobook DVD", "Audiobook Project", "Audiobook Disc Project"},
    {38, "DVD", "", "DVD", "Unknown Project", "Unknown Project"},
};

TEST(ProjectNames, EveryStartModeHasItsFiveNames) {
    FakeContext context;
    const CProjectNames names(context);
    for (const NamesRow& row : EVERY_START_MODE) {
        EXPECT_EQ(ToUtf8(names.GetContentTypeName(row.type)), row.content) << row.type;
        EXPECT_EQ(ToUtf8(names.GetProjectTypeName(row.type, false, -1)), row.task) << row.type;
        EXPECT_EQ(ToUtf8(names.GetProjectTypeFileName(row.type, false, -1)), row.file) << row.type;
        EXPECT_EQ(ToUtf8(names.GetProjectTypeKey(row.type, nullptr)), row.key) << row.type;
        // Only the log text's prefix and the space after it are compared, since the rest carries
        // the start parameters checked further down.
        EXPECT_EQ(ToUtf8(CProjectNames::GetProjectLogText(row.type, 0, 0, false)).substr(0, strlen(row.log) + 1),
                  std::string(row.log) + " ")
            << row.type;
    }
}

TEST(ProjectNames, ANegativeTypeIsTheCurrentProjectType) {
    FakeContext context;
    // -1 stands for the current project type from the context, here 13.
    context.projectType = 13;
    const CProjectNames names(context);
    EXPECT_EQ(ToUtf8(names.GetContentTypeName(-1)), "WMA-DVD");
    EXPECT_EQ(ToUtf8(names.GetProjectTypeName(-1, false, -1)), "Burn WMA-DVD");
    EXPECT_EQ(ToUtf8(names.GetProjectTypeKey(-1, nullptr)), "WMA Disc Project");
}

TEST(ProjectNames, ToImageNamesEveryTaskButTheModifiedCopy) {
    FakeContext context;
    const CProjectNames names(context);
    // With toImage set, every task becomes Create Disc Image, for file names too, except the
    // modified copy, which keeps its own name.
    EXPECT_EQ(ToUtf8(names.GetProjectTypeName(19, true, -1)), "Create a Modified Copy");
    EXPECT_EQ(ToUtf8(names.GetProjectTypeName(1, true, -1)), "Create Disc Image");
    EXPECT_EQ(ToUtf8(names.GetProjectTypeName(28, true, -1)), "Create Disc Image");
    EXPECT_EQ(ToUtf8(names.GetProjectTypeFileName(3, true, -1)), "Create Disc Image");
}

TEST(ProjectNames, FeaturesSubModesAndTheSelectedDiscTypeChooseTheirRows) {
    FakeContext context;
    const CProjectNames names(context);
    const int quality = 0x20000;
    const int normal = 0x10000;
    // The sub-mode flags pick the quality or the normal key for ripping.
    EXPECT_EQ(ToUtf8(names.GetProjectTypeKey(17, &quality)), "RipAudioCDQ");
    EXPECT_EQ(ToUtf8(names.GetProjectTypeKey(17, &normal)), "RipAudioCDN");
    // Turning features 85 and 59 off forces the normal key even with the quality flag, and it
    // renames the restore task.
    context.featuresOff = {85, 59};
    EXPECT_EQ(ToUtf8(names.GetProjectTypeKey(17, &quality)), "RipAudioCDN");
    EXPECT_EQ(ToUtf8(names.GetProjectTypeName(16, false, -1)), "Restore Files and Folders");

    // The selected category decides the video authoring names: 2 gives Blu-ray, -1 gives the
    // generic Video Medium, and 3 gives the same Video DVD as the default 1.
    context.selectedCategory = 2;
    EXPECT_EQ(ToUtf8(names.GetContentTypeName(26)), "Video Blu-ray");
    EXPECT_EQ(ToUtf8(names.GetProjectTypeFileName(26, false, -1)), "Video Blu-ray");
    context.selectedCategory = -1;
    EXPECT_EQ(ToUtf8(names.GetContentTypeName(26)), "Video Medium");
    context.selectedCategory = 3;
    EXPECT_EQ(ToUtf8(names.GetContentTypeName(26)), "Video DVD");

    // The third argument is a source disc type; 14 makes the fake return BD, so the copy task
    // reads Copy BD.
    EXPECT_EQ(ToUtf8(names.GetProjectTypeName(3, false, 14)), "Copy BD");
}

TEST(ProjectNames, FileNamesLoseTheCharactersFileNamesCannotHold) {
    FakeContext context;
    context.targetMedium = u"CD/DVD";
    const CProjectNames names(context);
    // In file names the medium's slash becomes an underscore, while hyphens and spaces stay.
    EXPECT_EQ(ToUtf8(names.GetProjectTypeFileName(31, false, -1)), "MP3- or WMA-CD_DVD");
    EXPECT_EQ(ToUtf8(names.GetProjectTypeFileName(28, false, -1)), "CD_DVD");
    context.targetMedium = u"a:b*c?d\"e<f>g|h.i";
    // Colon, star, question mark, quote, angle brackets, bar and dot each become an underscore;
    // the content name keeps the raw text.
    EXPECT_EQ(ToUtf8(names.GetProjectTypeFileName(9, false, -1)), "a_b_c_d_e_f_g_h_i");
    EXPECT_EQ(ToUtf8(names.GetContentTypeName(9)), "a:b*c?d\"e<f>g|h.i");
}

TEST(ProjectNames, TheLogTextCarriesTheStartParameters) {
    // The text is the log name, " - Param: " and the parameter's name, then type, param, info and
    // the image flag joined by hyphens; param 2 reads Continue Disc, 1 Start Disc and 0 None.
    EXPECT_EQ(ToUtf8(CProjectNames::GetProjectLogText(1, 2, 0, false)),
              "Data Disc Project - Param: Continue Disc (Projecttype/Param/Info/Image: 1-2-0-false)");
    EXPECT_EQ(ToUtf8(CProjectNames::GetProjectLogText(4, 1, 7, true)),
              "Burn Image Project - Param: Start Disc (Projecttype/Param/Info/Image: 4-1-7-true)");
    // Negative numbers keep their minus sign, so -3 and -1 give -3-0--1, and an unknown type is
    // named Unknown Project.
    EXPECT_EQ(ToUtf8(CProjectNames::GetProjectLogText(-3, 0, -1, false)),
              "Unknown Project - Param: None (Projecttype/Param/Info/Image: -3-0--1-false)");
}

} // namespace
