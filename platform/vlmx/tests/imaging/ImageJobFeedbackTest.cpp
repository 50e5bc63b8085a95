// What the program's feedback object hears of an image job: progress of the
// preparing and writing kinds, the catalogue's phase events, the cancel
// questions, and the failure event; and that a cancelled or failing write
// leaves nothing under the target name.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "core/resultCodes.h"
#include "dvdFolderTestSupport.h"
#include "fakes/TCountedFake.h"
#include "imaging/imageJobSupport.h"
#include "manager/CJobContext.h"
#include "vlmx/IDataDiscImageCreatorOptions.h"
#include "vlmx/IFeedback.h"
#include "vlmx/IManager.h"

namespace vlmx::engine {
namespace {

using imageJob::CImageJob;
using projectTree::CScratchFolder;

// Records progress and events; answers a cancel question once the writing
// progress has reached a threshold (or at once for the preparing question).
class CRecordingFeedback final : public test::TCountedFake<IFeedback> {
public:
    CRecordingFeedback() : TCountedFake<IFeedback>({IFeedback::kId}) {}

    bool OnEvent(int32_t, int32_t, int32_t, int32_t code, IProperties*) override {
        std::lock_guard<std::mutex> guard(m_lock);
        events.push_back(code);
        return true;
    }
    bool OnProgress(int32_t, int32_t kind, int32_t percent) override {
        std::lock_guard<std::mutex> guard(m_lock);
        progress[kind].push_back(percent);
        if (kind == CJobContext::kWritingProgress && cancelWritingAt >= 0 && percent >= cancelWritingAt)
            writingCancelled = true;
        return true;
    }
    bool OnSubProgress(int32_t, int32_t, int32_t) override { return true; }
    bool QueryFlag(int32_t, int32_t question) override {
        std::lock_guard<std::mutex> guard(m_lock);
        questions.push_back(question);
        if (question == CJobContext::kWritingQuestion)
            return writingCancelled;
        return question == CJobContext::kPreparingQuestion && cancelPreparing;
    }
    bool OnPerformance(int32_t, int32_t, double) override { return true; }

    std::vector<int32_t> events;
    std::vector<int32_t> progress[32];
    std::vector<int32_t> questions;
    int32_t cancelWritingAt = -1;
    bool writingCancelled = false;
    bool cancelPreparing = false;

private:
    std::mutex m_lock;
};

class ImageJobFeedback : public testing::Test {
protected:
    void SetUp() override {
        const FeedbackFlags flags{0, 0};
        ASSERT_TRUE(VLMX_GetMan()->setFeedback(&m_feedback, &flags));
        m_project = projectTree::makeProject(m_scratch.path() / "source",
                                             {{"a/"}, {"a/one.bin", 3 << 20}, {"two.bin", (5 << 20) + 7}},
                                             {"ISO9660-Level 2", "Joliet"}, "FEEDBACK");
        ASSERT_NE(m_project, nullptr);
        m_target = m_scratch.path() / "out" / "image.iso";
        std::filesystem::create_directories(m_target.parent_path());
        std::ofstream(m_target) << "previous";
    }
    void TearDown() override {
        if (m_project)
            m_project->Release();
        VLMX_GetMan()->setFeedback(nullptr, nullptr);
        EXPECT_EQ(m_feedback.count(), 1);
    }

    // The previous file is untouched and nothing else is in its folder.
    void expectOnlyThePreviousFile() const {
        std::ifstream in(m_target);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "previous");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_target.parent_path()), {}), 1);
    }

    bool sawEvent(int32_t code) const {
        return std::find(m_feedback.events.begin(), m_feedback.events.end(), code) != m_feedback.events.end();
    }

    CScratchFolder m_scratch{"image-feedback"};
    CRecordingFeedback m_feedback;
    IDataProject* m_project = nullptr;
    std::filesystem::path m_target;
};

TEST_F(ImageJobFeedback, aSuccessfulJobRisesTo100BetweenItsStartAndEndEvents) {
    CImageJob job(m_project);
    ASSERT_TRUE(job.prepare());
    const std::vector<int32_t>& preparing = m_feedback.progress[CJobContext::kPreparingProgress];
    ASSERT_FALSE(preparing.empty());
    EXPECT_EQ(preparing.back(), 100);
    EXPECT_TRUE(m_feedback.progress[CJobContext::kWritingProgress].empty());

    ASSERT_TRUE(job.write(m_target));
    const std::vector<int32_t>& writing = m_feedback.progress[CJobContext::kWritingProgress];
    ASSERT_GT(writing.size(), 10u);
    EXPECT_TRUE(std::is_sorted(writing.begin(), writing.end()));
    EXPECT_EQ(std::count(writing.begin(), writing.end(), 100), 1);
    EXPECT_EQ(writing.back(), 100);
    const auto start = std::find(m_feedback.events.begin(), m_feedback.events.end(), CJobContext::kWritingStartEvent);
    const auto end = std::find(m_feedback.events.begin(), m_feedback.events.end(), CJobContext::kWritingEndEvent);
    EXPECT_TRUE(start < end && end != m_feedback.events.end());
    // The builder's questions while composing are the preparing one, the
    // reads' while writing the writing one; no other reaches the program.
    for (int32_t question : m_feedback.questions)
        EXPECT_TRUE(question == CJobContext::kPreparingQuestion || question == CJobContext::kWritingQuestion)
            << question;
    EXPECT_NE(std::find(m_feedback.questions.begin(), m_feedback.questions.end(), CJobContext::kWritingQuestion),
              m_feedback.questions.end());
    EXPECT_EQ(std::filesystem::file_size(m_target) % 2048, 0u);
}

// Cancel question 1 answers true once a tenth is written: the write stops
// within one 256 KiB piece of the 8 MiB image, answers false with the
// cancel code, reports it, never reports 100 and leaves the previous file.
TEST_F(ImageJobFeedback, aCancelMidWriteLeavesNothingAndReportsTheCancelCode) {
    CImageJob job(m_project);
    ASSERT_TRUE(job.prepare());
    m_feedback.cancelWritingAt = 10;
    VLMX_SetLastError(0, nullptr);
    for (const char* format : {"fileformat.discimage.iso", "fileformat.discimage.cuebin", "fileformat.discimage.vlmx"}) {
        m_feedback.writingCancelled = false;
        m_feedback.progress[CJobContext::kWritingProgress].clear();
        m_feedback.events.clear();
        EXPECT_FALSE(job.write(m_target, format)) << format;
        EXPECT_EQ(VLMX_GetLastError(), kResultCancelled) << format;
        EXPECT_TRUE(sawEvent(kResultCancelled)) << format;
        EXPECT_FALSE(sawEvent(CJobContext::kWritingEndEvent)) << format;
        const std::vector<int32_t>& writing = m_feedback.progress[CJobContext::kWritingProgress];
        ASSERT_FALSE(writing.empty()) << format;
        EXPECT_LE(*std::max_element(writing.begin(), writing.end()), 10 + 4) << format;
        expectOnlyThePreviousFile();
    }
}

// A source that vanished after composing fails the read: the image-file
// code as last error and as the one error event, never 100 %.
TEST_F(ImageJobFeedback, aVanishedSourceFailsTheJobWithOneErrorEvent) {
    CImageJob job(m_project);
    ASSERT_TRUE(job.prepare());
    std::filesystem::remove(m_scratch.path() / "source" / "two.bin");
    VLMX_SetLastError(0, nullptr);
    EXPECT_FALSE(job.write(m_target));
    EXPECT_EQ(VLMX_GetLastError(), kResultImageNotWritten);
    EXPECT_EQ(std::count_if(m_feedback.events.begin(), m_feedback.events.end(), [](int32_t code) { return code < 0; }),
              1);
    EXPECT_TRUE(sawEvent(kResultImageNotWritten));
    const std::vector<int32_t>& writing = m_feedback.progress[CJobContext::kWritingProgress];
    EXPECT_EQ(std::count(writing.begin(), writing.end(), 100), 0);
    expectOnlyThePreviousFile();
}

TEST_F(ImageJobFeedback, aCancelWhileComposingPreparesNoImage) {
    m_feedback.cancelPreparing = true;
    CImageJob job(m_project);
    VLMX_SetLastError(0, nullptr);
    EXPECT_FALSE(job.prepare());
    EXPECT_EQ(VLMX_GetLastError(), kResultCancelled);
    EXPECT_TRUE(sawEvent(kResultCancelled));
    EXPECT_EQ(job.writer()->GetSourceObject(), nullptr);
}

// A disk that fills up in the middle of the write, made by a file-size
// limit in a child process (the write past it fails with EFBIG instead of
// raising SIGXFSZ): false, the image-file code as last error and as event,
// and the previous file alone in its folder.
TEST_F(ImageJobFeedback, aFullDiskMidWriteFailsTheJobAndLeavesThePreviousFile) {
    CImageJob job(m_project);
    ASSERT_TRUE(job.prepare());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1 << 20, 1 << 20};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        VLMX_SetLastError(0, nullptr);
        int failures = 0;
        failures |= job.write(m_target) ? 1 : 0;
        failures |= VLMX_GetLastError() == kResultImageNotWritten ? 0 : 2;
        failures |= sawEvent(kResultImageNotWritten) ? 0 : 4;
        failures |= sawEvent(CJobContext::kWritingEndEvent) ? 8 : 0;
        const std::vector<int32_t>& writing = m_feedback.progress[CJobContext::kWritingProgress];
        failures |= std::count(writing.begin(), writing.end(), 100) == 0 ? 0 : 16;
        ::_exit(failures);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    expectOnlyThePreviousFile();
}

// The program retries a video DVD from a folder without the DVD-Video
// placement when preparing fails with one of the IFO, BUP or VOB codes
// -103 to -106 (here: the IFO file of its title set is missing): that code must be the last error and the event the
// feedback records as the first error, and the retry must succeed.
TEST_F(ImageJobFeedback, aVideoFolderWithoutAnIfoFailsWithTheCodeTheProgramRetriesOn) {
    std::vector<projectTree::Entry> tree{{"VIDEO_TS/"}};
    for (const auto& [name, bytes] : dvdFolderTest::goodFolder())
        if (name != "VTS_01_0.IFO")
            tree.push_back({"VIDEO_TS/" + name, static_cast<int64_t>(bytes.size()), bytes});
    THold<IDataProject> project(
        projectTree::makeProject(m_scratch.path() / "video", tree, {"ISO9660-Level 1"}, "VIDEO"));
    ASSERT_TRUE(project);
    CImageJob job(project.get());
    THold<IDataDiscImageCreatorOptions> options(job.creatorAs<IDataDiscImageCreatorOptions>());
    ASSERT_TRUE(options);
    options->setVideoFolder(true);
    VLMX_SetLastError(0, nullptr);
    EXPECT_FALSE(job.prepare());
    const int32_t code = VLMX_GetLastError();
    EXPECT_TRUE(code <= -103 && code >= -106) << code;
    const auto errors = std::count_if(m_feedback.events.begin(), m_feedback.events.end(),
                                      [](int32_t event) { return event < 0; });
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(sawEvent(code));

    options->setVideoFolder(false);
    ASSERT_TRUE(job.prepare()) << VLMX_GetLastError();
    EXPECT_TRUE(job.write(m_target));
}

}  // namespace
}  // namespace vlmx::engine
