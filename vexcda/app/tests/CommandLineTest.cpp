// The command line as start mode, sub-mode, start request, selected drive
// and start parameter, with the feature set of this build.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "appTestSupport.h"
#include "peru/utfConversion.h"

namespace {

using vexcda::test::parsedApp;

// One row: the arguments, and the start mode, sub-mode and start request they must produce.
struct AutoplayCase {
    std::vector<std::string> arguments;
    int startMode;
    int subMode;
    int startRequest;
};

class CommandLine : public testing::Test {
protected:
    vexcda::test::AppFixtureFolder fixture;
};

TEST_F(CommandLine, EveryAutoplayOptionAgainstTheFeatureSet) {
    // Rows keep the order of the options; -mediahomestereo is the one listed option that gives all
    // zeros, the same as an unknown option.
    const AutoplayCase cases[] = {
        {{"-autoplay", "-erasedisc"}, 10, 0, 1},
        {{"-autoplay", "-copy"}, 3, 0, 1},
        {{"-autoplay", "-finalizedisc"}, 29, 0, 1},
        {{"-autoplay", "-rip"}, 17, 13, 1},
        {{"-autoplay", "-mp3disc"}, 31, 0, 1},
        {{"-autoplay", "-wmadisc"}, 31, 0, 1},
        {{"-autoplay", "-musicdisc"}, 8, 0, 1},
        {{"-autoplay", "-mediausbwalkman"}, 35, 6, 1},
        {{"-autoplay", "-mediacarhififat"}, 35, 7, 1},
        {{"-autoplay", "-mediacarhifioptical"}, 35, 8, 1},
        {{"-autoplay", "-mediacdchanger"}, 35, 9, 1},
        {{"-autoplay", "-mediacdwalkman"}, 35, 10, 1},
        {{"-autoplay", "-mediahomestereo"}, 0, 0, 0},
        {{"-autoplay", "-mediacarhifi"}, 35, 12, 1},
        {{"-autoplay", "-mediaaudiobook"}, 37, 0, 1},
        {{"-autoplay", "-burndatacd"}, 1, 0, 1},
        {{"-autoplay", "-expertdatadisc"}, 18, 0, 1},
        {{"-autoplay", "-datadiscspanning"}, 32, 0, 1},
        {{"-autoplay", "-autostartdatadisc"}, 25, 0, 1},
        {{"-autoplay", "-modifieddisc"}, 19, 0, 1},
        {{"-autoplay", "-backup"}, 15, 0, 1},
        {{"-autoplay", "-restorebackup"}, 16, 0, 1},
        {{"-autoplay", "-backupexternaldevices"}, 33, 0, 1},
        {{"-autoplay", "-backupusbstick"}, 33, 3, 1},
        {{"-autoplay", "-backupusbdisc"}, 33, 4, 1},
        {{"-autoplay", "-backupphone"}, 33, 5, 1},
        {{"-autoplay", "-crypteddatadisc"}, 34, 0, 1},
        {{"-autoplay", "-scratchprotectiondatadisc"}, 36, 0, 1},
        {{"-autoplay", "-burnimage"}, 4, 0, 1},
        {{"-autoplay", "-createimage"}, 5, 0, 1},
        {{"-autoplay", "-browseimage"}, 30, 0, 1},
        {{"-autoplay", "-burnvcd"}, 6, 0, 1},
        {{"-autoplay", "-burnsvcd"}, 7, 0, 1},
        {{"-autoplay", "-dvdfromfolder"}, 14, 0, 1},
        {{"-autoplay", "-bdfromfolder"}, 27, 0, 1},
        {{"-autoplay", "-authoringbd"}, 26, 2, 1},
        {{"-autoplay", "-authoringdvd"}, 26, 1, 1},
        // Capitals, later options, sub-modes that stay, unknown options.
        {{"-AUTOPLAY", "-BurnDataCD"}, 1, 0, 1},
        {{"-autoplay", "-rip", "-copy"}, 3, 13, 1},
        {{"-autoplay", "-copy", "-nonsense"}, 3, 0, 1},
        {{"-autoplay", "-nonsense"}, 0, 0, 0},
        // One argument starts nothing; neither does another first word.
        {{"-burndatacd"}, 0, 0, 0},
        {{"-burndatacd", "-copy"}, 0, 0, 0},
        {{"-authoring", "x"}, 26, 0, 1},
        {{"-covereditor", "x"}, 20, 0, 1},
    };
    // No autoplay option carries a start parameter, so each row also expects none.
    for (const AutoplayCase& c : cases) {
        // Each row gets a new app from parsedApp, so no row's result carries into the next.
        auto app = parsedApp(c.arguments);
        // The arguments are printed with every failure to name the failing row.
        const std::string shown = testing::PrintToString(c.arguments);
        EXPECT_EQ(app->GetStartMode(), c.startMode) << shown;
        EXPECT_EQ(app->GetSubMode(), c.subMode) << shown;
        EXPECT_EQ(app->GetStartRequest(), c.startRequest) << shown;
        EXPECT_EQ(app->GetStartParameter(), nullptr) << shown;
    }
}

TEST_F(CommandLine, TheFeatureSetOfThisBuild) {
    // No arguments are given, so only the feature set is looked at.
    auto app = parsedApp({});
    for (unsigned flag = 0; flag < vexcda::kFeatureCount; ++flag) {
        // Every flag below kFeatureCount is on except these six.
        const bool off = flag == 0 || flag == 18 || flag == 28 || flag == 70 || flag == 73 || flag == 84;
        EXPECT_EQ(app->HasFeature(flag), !off) << flag;
    }
    EXPECT_FALSE(app->HasFeature(89));
    // HasAnyFeature is true when at least one listed flag is on; an empty list gives false.
    EXPECT_TRUE(app->HasAnyFeature({0, 7}));
    // Flags 0 and 18 are both off, so this pair gives false.
    EXPECT_FALSE(app->HasAnyFeature({0, 18}));
    EXPECT_FALSE(app->HasAnyFeature({}));
}

TEST_F(CommandLine, SelectedDrive) {
    // -selectdrive as the last argument leaves no drive and no start request.
    auto last = parsedApp({"-autoplay", "-selectdrive"});
    EXPECT_EQ(last->GetSelectedDrive(), u"");
    EXPECT_EQ(last->GetStartRequest(), 0);
    // The argument after -selectdrive is the drive; options after it are still read, so -erasedisc
    // sets mode 10.
    auto drive = parsedApp({"-autoplay", "-selectdrive", "/dev/sr0", "-erasedisc"});
    EXPECT_EQ(drive->GetSelectedDrive(), u"/dev/sr0");
    EXPECT_EQ(drive->GetStartMode(), 10);
    // The drive text is not read as an option.
    auto driveNamedLikeAnOption = parsedApp({"-autoplay", "-selectdrive", "-copy"});
    EXPECT_EQ(driveNamedLikeAnOption->GetSelectedDrive(), u"-copy");
    // With the drive taking -copy, no mode option remains, so the mode stays 0.
    EXPECT_EQ(driveNamedLikeAnOption->GetStartMode(), 0);
}

TEST_F(CommandLine, OpenAndNotifyKeepTheirFile) {
    // The path after -open is kept whole as text, space included; -open gives mode 11 with a start
    // request.
    auto open = parsedApp({"-open", "/home/u/My Project.crvprj"});
    EXPECT_EQ(open->GetStartMode(), 11);
    EXPECT_EQ(open->GetStartRequest(), 1);
    // ASSERT stops the test before the cast if there is no parameter or it is of another kind.
    ASSERT_NE(open->GetStartParameter(), nullptr);
    ASSERT_EQ(open->GetStartParameter()->kind, vexcda::StartParameterText);
    EXPECT_EQ(static_cast<const vexcda::CTextStartParameter*>(open->GetStartParameter())->text,
              u"/home/u/My Project.crvprj");
    // -notify also keeps its file as a text parameter, but with mode 38 and no start request.
    auto notify = parsedApp({"-notify", "/tmp/ovnotify_1"});
    EXPECT_EQ(notify->GetStartMode(), 38);
    EXPECT_EQ(notify->GetStartRequest(), 0);
    ASSERT_NE(notify->GetStartParameter(), nullptr);
    EXPECT_EQ(notify->GetStartParameter()->kind, vexcda::StartParameterText);
    // An empty argument is dropped, so "-open" alone starts nothing.
    auto empty = parsedApp({"-open", ""});
    EXPECT_EQ(empty->GetStartMode(), 0);
    EXPECT_EQ(empty->GetStartParameter(), nullptr);
}

TEST_F(CommandLine, EmptyProjects) {
    // -datacd with -emptyproject starts mode 1 with a request and no parameter.
    auto data = parsedApp({"-datacd", "-emptyproject"});
    EXPECT_EQ(data->GetStartMode(), 1);
    EXPECT_EQ(data->GetStartRequest(), 1);
    EXPECT_EQ(data->GetStartParameter(), nullptr);
    // -audiocd with -EmptyProject, in mixed case, sets a request but leaves mode 0, and carries an
    // audio-files parameter with no paths.
    auto audio = parsedApp({"-audiocd", "-EmptyProject"});
    EXPECT_EQ(audio->GetStartMode(), 0);
    EXPECT_EQ(audio->GetStartRequest(), 1);
    ASSERT_NE(audio->GetStartParameter(), nullptr);
    EXPECT_EQ(audio->GetStartParameter()->kind, vexcda::StartParameterAudioFiles);
    EXPECT_TRUE(static_cast<const vexcda::CAudioFilesStartParameter*>(audio->GetStartParameter())->paths.empty());
}

} // namespace
