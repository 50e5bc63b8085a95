// CTextFileLog: the line format and its placeholders, level names and the
// threshold, time stamps in local time, UTF-8 output, and lines of many
// threads that never interleave.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "peru/CException.h"
#include "peru/CFileNotFoundError.h"
#include "peru/CTextFileLog.h"
#include "peru/ITimeManager.h"
#include "peru/createObject.h"
#include "tempFolderTestSupport.h"
#include "timeZoneTestSupport.h"

namespace peru {
namespace {

using test::TempFolder;

// 2024-05-01 14:03:07 UTC as a time value.
int64_t afternoonUTC() {
    // Checks CTextFileLog by writing one or a few lines to main.log in a fresh temp folder and
    // reading the whole file back. The fixture pins the time zone to UTC so the fixed instant from
    // afternoonUTC prints as 14:03:07, and makeLog opens a new log on the file, flushing each line
    // unless told not to. Tests cover the default line format and level names, the threshold,
    // local time stamps, custom formats with placeholders, UTF-8 output, exceptions, flushing,
    // emptying on reopen, failures to open and whole lines under eight writing threads.
    DateTimeFields fields;
    fields.year = 2024;
    fields.month = 5;
    fields.day = 1;
    fields.hour = 14;
    fields.minute = 3;
    fields.second = 7;
    // Building the instant from UTC fields keeps it the same whatever zone a test sets.
    return getTimeManager()->utcDateTimeToMicros(fields);
}

class TextFileLogTest : public ::testing::Test {
protected:
    P<CTextFileLog> makeLog(bool flush = true) {
        // Each call opens the file anew, which empties it, as ASecondLogOnTheSameFileEmptiesIt
        // shows.
        return createObject<CTextFileLog>(__FILE__, __LINE__, test::fileURI(path).get(), flush);
    }

    // A POSIX TZ string with zero offset, set before any log is made so time stamps print in UTC.
    test::ScopedTimeZone zone{"UTC0"};
    TempFolder folder;
    // Members start in declaration order, so folder exists before this path is built from it.
    std::string path = folder.file("main.log");
};

// The default line is time, level name in brackets, component, a colon, the text and CR LF. A null
// component leaves an empty name, level 7 prints UNKNOWN, and levels 0 and -1 fall below the
// starting INFO threshold and write nothing.
TEST_F(TextFileLogTest, LinesFollowTheDefaultFormat) {
    struct Case {
        int32_t level;
        String component;
        const char* text;
        const char* expected;  // "" when nothing is written
    };
    const Case cases[] = {
        {3, "crv_lang::manager", "x", "14:03:07 [ERROR] crv_lang::manager: x\r\n"},
        {1, null, "x", "14:03:07 [INFO] : x\r\n"},
        {2, "c", "w", "14:03:07 [WARNING] c: w\r\n"},
        {7, "c", "odd", "14:03:07 [UNKNOWN] c: odd\r\n"},
        {0, "c", "below the default threshold", ""},
        {-1, "c", "negative", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        {
            // A new log per case empties the file, so each read sees only that case's line.
            P<CTextFileLog> log = makeLog();
            log->log(c.level, c.component, c.text, afternoonUTC());
            EXPECT_EQ(c.expected, test::readFile(path));
        }
    }
}

TEST_F(TextFileLogTest, DebugLinesAreWrittenOnceTheThresholdAllowsThem) {
    P<CTextFileLog> log = makeLog();
    // The threshold starts at INFO, so debug lines are dropped until it is lowered.
    EXPECT_EQ(LOG_LEVEL_INFO, log->getLogLevel());
    log->setLogLevel(LOG_LEVEL_DEBUG);
    log->log(LOG_LEVEL_DEBUG, "c", "d", afternoonUTC());
    EXPECT_EQ("14:03:07 [DEBUG] c: d\r\n", test::readFile(path));
}

TEST_F(TextFileLogTest, TimeStampsAreLocalWallClock) {
    // This zone is one hour east of UTC with summer time in force on 1 May, so 14:03:07 UTC prints
    // as 16:03:07.
    test::ScopedTimeZone berlin("CET-1CEST,M3.5.0,M10.5.0/3");
    P<CTextFileLog> log = makeLog();
    log->log(1, "c", "summer", afternoonUTC());
    EXPECT_EQ("16:03:07 [INFO] c: summer\r\n", test::readFile(path));
}

// A line logged without a time takes the current local time; a second may pass between the two
// clock readings, so either stamp is accepted.
TEST_F(TextFileLogTest, CurrentTimeIsTakenWhenTheLineHasNone) {
    P<CTextFileLog> log = makeLog();
    const DateTimeFields before = getTimeManager()->getLocalDateTime();
    log->logInfo("c", "now");
    const DateTimeFields after = getTimeManager()->getLocalDateTime();
    char first[32], second[32];
    std::snprintf(first, sizeof first, "%02d:%02d:%02d [INFO] c: now\r\n", before.hour, before.minute, before.second);
    std::snprintf(second, sizeof second, "%02d:%02d:%02d [INFO] c: now\r\n", after.hour, after.minute, after.second);
    const std::string written = test::readFile(path);
    EXPECT_TRUE(written == first || written == second) << written;
}

TEST_F(TextFileLogTest, CustomFormatsKeepTheirTextAndSkipMissingPlaceholders) {
    struct Case {
        const char* format;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"%LOGLEVEL%|%LOG%", "x", "INFO|x\r\n"},
        {"<%COMPONENT%> %LOG% @%TIMESTAMP%", "x", "<c> x @14:03:07\r\n"},
        {"%LOG% and %LOG%", "x", "x and x\r\n"},
        {"plain", "x", "plain\r\n"},
        // A text that looks like a placeholder is written as it is.
        {"%COMPONENT%: %LOG%", "%TIMESTAMP% %COMPONENT%", "c: %TIMESTAMP% %COMPONENT%\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        P<CTextFileLog> log = makeLog();
        log->setFormat("ignored", c.format);
        log->log(1, "c", c.text, afternoonUTC());
        // Each case shows a placeholder replaced wherever it occurs, text outside placeholders
        // kept, and the message never scanned for placeholders itself.
        EXPECT_EQ(c.expected, test::readFile(path));
    }
}

TEST_F(TextFileLogTest, TextIsWrittenAsUTF8WithoutMark) {
    P<CTextFileLog> log = makeLog();
    log->setFormat(null, "%LOG%");
    log->logInfo("c", String(u"gr\u00FC\u00DFe \U0001F4BF"));
    // The file begins directly with the encoded letters, with no byte-order mark before them.
    EXPECT_EQ("gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x92\xBF\r\n", test::readFile(path));
}

TEST_F(TextFileLogTest, ExceptionsAreWrittenAsErrorsWithTheirMessage) {
    P<CTextFileLog> log = makeLog();
    log->setFormat(null, "[%LOGLEVEL%] %LOG%");
    // Only the exception's message reaches %LOG%, its title does not appear, and the level is
    // ERROR.
    log->logException("c", CException("broken", "Title"));
    EXPECT_EQ("[ERROR] broken\r\n", test::readFile(path));
}

// Lines must reach the file as they are logged, so a crash loses none of
// them; without the flush flag they reach it at the latest when the log ends.
TEST_F(TextFileLogTest, FlushedLinesAreInTheFileWhileTheLogIsOpen) {
    P<CTextFileLog> log = makeLog(true);
    log->setFormat(null, "%LOG%");
    log->logInfo("c", "first");
    // Read while the log is still open, so the line must already be in the file.
    EXPECT_EQ("first\r\n", test::readFile(path));
    log->logInfo("c", "second");
    EXPECT_EQ("first\r\nsecond\r\n", test::readFile(path));
}

TEST_F(TextFileLogTest, UnflushedLinesAreInTheFileWhenTheLogEnds) {
    {
        P<CTextFileLog> log = makeLog(false);
        log->setFormat(null, "%LOG%");
        log->logInfo("c", "kept");
    }
    // The log was released at the end of the block, which writes out what was held back.
    EXPECT_EQ("kept\r\n", test::readFile(path));
}

TEST_F(TextFileLogTest, ASecondLogOnTheSameFileEmptiesIt) {
    {
        P<CTextFileLog> log = makeLog();
        log->logInfo("c", "old line");
    }
    P<CTextFileLog> log = makeLog();
    // Creating the log alone empties the file, before anything is logged.
    EXPECT_EQ("", test::readFile(path));
}

TEST_F(TextFileLogTest, UnopenableURIsLeaveNoLog) {
    const char* uris[] = {"http://example.invalid/x.log", "file:///nonexistent-folder-of-peru/sub/x.log"};
    for (const char* text : uris) {
        SCOPED_TRACE(text);
        P<IURI> uri = createURI(__FILE__, __LINE__, text);
        // A scheme other than file and a path inside a folder that does not exist must both make
        // construction throw.
        EXPECT_THROW(createObject<CTextFileLog>(__FILE__, __LINE__, uri.get(), true), CException);
    }
    P<IURI> web = createURI(__FILE__, __LINE__, "http://example.invalid/x.log");
    // The non-file scheme is reported as the narrower CFileNotFoundError.
    EXPECT_THROW(createObject<CTextFileLog>(__FILE__, __LINE__, web.get(), true), CFileNotFoundError);
}

TEST_F(TextFileLogTest, LinesOfManyThreadsNeverInterleave) {
    const int threadCount = 8;
    const int linesPerThread = 200;
    {
        // No flush per line, so lines must stay whole even while held in a buffer.
        P<CTextFileLog> log = makeLog(false);
        log->setFormat(null, "%COMPONENT% %LOG%");
        std::vector<std::thread> threads;
        for (int t = 0; t < threadCount; ++t) {
            threads.emplace_back([&log, t] {
                const std::string component = "thread" + std::to_string(t);
                for (int i = 0; i < linesPerThread; ++i) {
                    log->logInfo(stringFromCP(component.c_str()),
                                 stringFromCP(("line " + std::to_string(i) + " of some length").c_str()));
                }
            });
        }
        // Joining before the log is released makes sure every line is written before the file
        // closes.
        for (std::thread& thread : threads) thread.join();
    }
    std::istringstream lines(test::readFile(path));
    // Each line still ends in CR because getline splits only at LF.
    const std::regex wholeLine(R"(thread[0-7] line \d+ of some length\r)");
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        ASSERT_TRUE(std::regex_match(line, wholeLine)) << line;
    }
    // The count shows that no line was lost, in addition to none being mixed.
    EXPECT_EQ(threadCount * linesPerThread, count);
}

} // namespace
} // namespace peru
