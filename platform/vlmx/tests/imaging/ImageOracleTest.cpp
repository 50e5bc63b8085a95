// The image oracle rows beyond the file-system names of the ISO tests: UDF
// rows read by udfinfo and 7z, "DiscTypeAppropriate" for a CD, a DVD and a
// BD target, and an empty project; each built through the entry points and
// read back by Debian's tools.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fakes/CFakeDiscDescription.h"
#include "imaging/imageJobSupport.h"
#include "core/resultCodes.h"
#include "vlmx/IDiscImageCapacity.h"
#include "vlmx/IElToritoComponent.h"

namespace vlmx::engine {
namespace {

using imageJob::CImageJob;
using projectTree::CScratchFolder;
using projectTree::Entry;

struct Shell {
    int status;
    std::string out;
};

// The command's exit status and standard output (standard error dropped).
Shell shell(const std::string& command) {
    Shell result{-1, {}};
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        result.out.append(buffer, n);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string q(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// 3 folders below the root (one of them empty) and 4 files, one empty.
std::vector<Entry> oracleTree() {
    return {{"x/"},
            {"x/y/"},
            {"x/y/inner file.txt", 4000},
            {"vide/"},
            {"leer.dat", 0},
            {"Größe ändern — ça.txt", 2500},
            {"x/a_file_name_well_beyond_the_thirty_one_characters_of_level_2.bin", 300000}};
}

// The tree extracted by the tool equals the source, names and bytes.
void expectExtractionEqual(const std::string& extract, const std::filesystem::path& source,
                           const std::filesystem::path& into) {
    EXPECT_EQ(shell(extract).status, 0) << extract;
    EXPECT_EQ(shell("diff -r " + q(source) + " " + q(into)).status, 0) << extract;
}

struct UdfRow {
    std::vector<std::string> names;
    const char* revision;
};

class ImageOracleUdf : public testing::TestWithParam<UdfRow> {};

TEST_P(ImageOracleUdf, udfinfoAnd7zAgreeWithTheSourceTree) {
    CScratchFolder scratch("oracle-udf-" + std::to_string(GetParam().names.size()) + GetParam().revision);
    const auto source = scratch.path() / "source";
    THold<IDataProject> project(projectTree::makeProject(source, oracleTree(), GetParam().names, "UDFROW"));
    ASSERT_TRUE(project);
    CImageJob job(project.get());
    const auto iso = scratch.path() / "image.iso";
    ASSERT_TRUE(job.prepare() && job.write(iso));

    const Shell info = shell("udfinfo " + q(iso));
    ASSERT_EQ(info.status, 0);
    // The revision written; 2.60 asks readers for 2.50 at least (udfrev).
    EXPECT_NE(info.out.find(std::string("\nudfwriterev=") + GetParam().revision + "\n"), std::string::npos)
        << info.out;
    EXPECT_NE(info.out.find("\nlabel=UDFROW\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("\nnumfiles=4\n"), std::string::npos) << info.out;
    // udfinfo counts the root among the folders.
    EXPECT_NE(info.out.find("\nnumdirs=4\n"), std::string::npos) << info.out;
    expectExtractionEqual("7z x -y -o" + q(scratch.path() / "7z") + " " + q(iso), source, scratch.path() / "7z");
}

// With the ISO tests' rows, every pair of values of two columns (level,
// Joliet, UDF revision) appears in some row.
INSTANTIATE_TEST_SUITE_P(
    Names, ImageOracleUdf,
    testing::Values(UdfRow{{"ISO9660-Level 1", "UDF 2.01"}, "2.01"}, UdfRow{{"ISO9660-Level 2", "UDF 2.60"}, "2.60"},
                    UdfRow{{"ISO9660-Level 1", "Joliet", "UDF 2.60"}, "2.60"},
                    UdfRow{{"Romeo", "Joliet", "UDF 2.01"}, "2.01"},
                    UdfRow{{"ISO9660-Level 2", "Joliet", "UDF 2.01"}, "2.01"},
                    UdfRow{{"Romeo", "Joliet", "UDF 2.60"}, "2.60"}));

struct DiscTypeRow {
    int32_t discType;
    const char* udfRevision;  // null: no UDF
};

class ImageOracleDiscType : public testing::TestWithParam<DiscTypeRow> {};

// The names the program gives a new data project choose Level 2 and Joliet
// for a CD or a DVD, and UDF 2.50 beside them for a BD.
TEST_P(ImageOracleDiscType, discTypeAppropriateFollowsTheTargetMedium) {
    CScratchFolder scratch("oracle-type-" + std::to_string(GetParam().discType));
    const auto source = scratch.path() / "source";
    THold<IDataProject> project(projectTree::makeProject(
        source, oracleTree(), {"DiscTypeAppropriate.Primary", "DiscTypeAppropriate.Secondary"}, "TYPED"));
    ASSERT_TRUE(project);
    test::CFakeDiscDescription medium(GetParam().discType);
    CImageJob job(project.get());
    {
        THold<IDiscImageCapacity> capacity(job.creatorAs<IDiscImageCapacity>());
        ASSERT_TRUE(capacity && capacity->setTargetMedium(&medium));
    }
    const auto iso = scratch.path() / "image.iso";
    ASSERT_TRUE(job.prepare() && job.write(iso));

    const Shell descriptors = shell("isoinfo -d -i " + q(iso));
    EXPECT_NE(descriptors.out.find("Joliet with UCS level 3 found"), std::string::npos) << descriptors.out;
    // Level 2 keeps names of up to 31 characters, which Level 1 cuts to 8.3.
    EXPECT_NE(shell("isoinfo -l -i " + q(iso)).out.find("INNER_FILE.TXT"), std::string::npos);
    const Shell info = shell("udfinfo " + q(iso));
    if (GetParam().udfRevision) {
        EXPECT_NE(info.out.find(std::string("\nudfwriterev=") + GetParam().udfRevision + "\n"), std::string::npos)
            << info.out;
    } else {
        EXPECT_NE(info.status, 0) << info.out;
    }
    expectExtractionEqual("xorriso -osirrox on -indev " + q(iso) + " -extract / " + q(scratch.path() / "xorriso"),
                          source, scratch.path() / "xorriso");
}

INSTANTIATE_TEST_SUITE_P(Types, ImageOracleDiscType,
                         testing::Values(DiscTypeRow{1, nullptr}, DiscTypeRow{5, nullptr}, DiscTypeRow{14, "2.50"}));

// A project without a node is an image of an empty root that every reader
// opens.
TEST(ImageOracle, anEmptyProjectGivesAnEmptyImageTheReadersOpen) {
    CScratchFolder scratch("oracle-empty");
    std::filesystem::create_directories(scratch.path() / "source");
    THold<IDataProject> project(
        projectTree::makeProject(scratch.path() / "source", {}, {"ISO9660-Level 2", "Joliet", "UDF 2.01"}, "EMPTY"));
    ASSERT_TRUE(project);
    CImageJob job(project.get());
    const auto iso = scratch.path() / "image.iso";
    ASSERT_TRUE(job.prepare() && job.write(iso));
    EXPECT_EQ(shell("xorriso -indev " + q(iso) + " -check_media --").status, 0);
    const Shell listing = shell("xorriso -indev " + q(iso) + " -lsl /");
    EXPECT_EQ(listing.status, 0);
    EXPECT_EQ(listing.out.find("-rw"), std::string::npos) << listing.out;
    EXPECT_NE(shell("udfinfo " + q(iso)).out.find("\nnumfiles=0\n"), std::string::npos);
    // 7z finds nothing to extract and makes no folder.
    const auto sevenZip = scratch.path() / "7z";
    EXPECT_EQ(shell("7z x -y -o" + q(sevenZip) + " " + q(iso)).status, 0);
    EXPECT_TRUE(!std::filesystem::exists(sevenZip) || std::filesystem::is_empty(sevenZip));
}

// The project's "ElTorito" component as the file-system page sets it.
void makeBootable(IDataProject* project, const std::filesystem::path& bootFile, const std::string& entry) {
    THold<IString> name(projectTree::text("ElTorito"));
    THold<IInterface> component(project->getComponent(name.get()));
    ASSERT_TRUE(component);
    void* face = nullptr;
    ASSERT_TRUE(component->QueryInterface(IElToritoComponent::kId, &face));
    THold<IElToritoComponent> elTorito(static_cast<IElToritoComponent*>(face));
    THold<IString> url(projectTree::text(projectTree::fileUrlOf(bootFile)));
    THold<IString> descriptor(projectTree::text(entry));
    EXPECT_TRUE(elTorito->setBootImageFile(url.get()));
    EXPECT_TRUE(elTorito->setBootEntry(descriptor.get()));
}

TEST(ImageOracle, aBootableProjectGivesTheBootEntryXorrisoReports) {
    CScratchFolder scratch("oracle-boot");
    const auto source = scratch.path() / "source";
    THold<IDataProject> project(projectTree::makeProject(source, oracleTree(), {"ISO9660-Level 2", "Joliet"}, "BOOT"));
    ASSERT_TRUE(project);
    projectTree::writeEntry(scratch.path(), {"boot.img", 2048});
    makeBootable(project.get(), scratch.path() / "boot.img", "bootimage.raw:x86;noemulation;4;0");
    CImageJob job(project.get());
    const auto iso = scratch.path() / "image.iso";
    ASSERT_TRUE(job.prepare() && job.write(iso));

    const Shell report = shell("xorriso -indev " + q(iso) + " -report_el_torito plain");
    EXPECT_EQ(report.status, 0);
    EXPECT_NE(report.out.find("El Torito boot img :   1  BIOS  y   none  0x0000  0x00      4"), std::string::npos)
        << report.out;
    expectExtractionEqual("xorriso -osirrox on -indev " + q(iso) + " -extract / " + q(scratch.path() / "xorriso"),
                          source, scratch.path() / "xorriso");
}

TEST(ImageOracle, aBootEntryTheEngineCannotReadPreparesNoImage) {
    CScratchFolder scratch("oracle-boot-refused");
    THold<IDataProject> project(
        projectTree::makeProject(scratch.path() / "source", {{"f.txt", 10}}, {"ISO9660-Level 2"}, "BOOT"));
    ASSERT_TRUE(project);
    projectTree::writeEntry(scratch.path(), {"boot.img", 2048});
    for (const char* entry : {"bootimage.raw:z80;noemulation;4;0", "bootimage.raw:x86;noemulation;4", "x86;harddisk;1;0",
                              "bootimage.raw:x86;144disk;70000;0", "bootimage.raw:x86;144disk;-1;0"}) {
        makeBootable(project.get(), scratch.path() / "boot.img", entry);
        CImageJob job(project.get());
        VLMX_SetLastError(0, nullptr);
        EXPECT_FALSE(job.prepare()) << entry;
        EXPECT_EQ(VLMX_GetLastError(), kResultInvalidArgument) << entry;
    }
    makeBootable(project.get(), scratch.path() / "missing.img", "bootimage.raw:x86;noemulation;4;0");
    CImageJob job(project.get());
    EXPECT_FALSE(job.prepare());
    EXPECT_EQ(VLMX_GetLastError(), kResultImageNotComposed);
}

}  // namespace
}  // namespace vlmx::engine
