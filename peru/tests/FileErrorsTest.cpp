// The file errors and file times: titles, localised messages with the file's
// path, the "%URI%" rule for caller messages, and the times' calendar values.

#include <gtest/gtest.h>

#include "peru/CFileAccessDeniedError.h"
#include "peru/CFileCorruptedError.h"
#include "peru/CFileFormatNotSupportedError.h"
#include "peru/CFileNotFoundError.h"
#include "peru/CFileTimes.h"
#include "peru/CURI.h"
#include "peru/IStringLocalizer.h"
#include "peru/createObject.h"
#include "uriTestSupport.h"

namespace peru {
namespace {

using test::show;

P<IURI> makeURI(const char16_t* text) {
    return createObject<CURI>(__FILE__, __LINE__, String(text));
}

// Each case names an error, the title getTitle must return and the message getMessage must return.
// The default texts show a file-scheme URI as its decoded path, so "%20" becomes a space, and any
// other scheme as its full URI text. A caller's own message puts the raw URI text in place of
// "%URI%", or "<uri unknown>" when there is no URI. A detail string follows the default sentence
// after one space.
TEST(FileErrorsTest, TitlesAndDefaultMessages) {
    const P<IURI> file = makeURI(u"file:///home/user/My%20Disc.iso");
    const P<IURI> other = makeURI(u"zip:/archive/entry.txt");
    struct Case {
        const char* what;
        CFileError error;
        const char* title;
        const char* message;
    };
    // Every entry is copied into a plain CFileError, so the derived parts are sliced off. The
    // expected titles still name the derived classes, which means title and message are held in
    // the base object's data rather than found through virtual calls.
    const Case cases[] = {
        {"file error", CFileError(String(u"bad %URI%"), file), "FileError",
         "bad file:///home/user/My%20Disc.iso"},
        {"not found, file URI", CFileNotFoundError(file), "FileNotFoundError",
         "The file '/home/user/My Disc.iso' was not found."},
        {"not found, other scheme", CFileNotFoundError(other), "FileNotFoundError",
         "The file 'zip:/archive/entry.txt' was not found."},
        {"not found, detail", CFileNotFoundError(String(u"(code 2)"), file), "FileNotFoundError",
         "The file '/home/user/My Disc.iso' was not found. (code 2)"},
        {"not found, message", CFileNotFoundError(String(u"missing %URI%")), "FileNotFoundError",
         "missing <uri unknown>"},
        {"not found, general", CFileNotFoundError(), "FileNotFoundError",
         "The file could not be found."},
        {"not found, null URI", CFileNotFoundError(P<IURI>()), "FileNotFoundError",
         "The file could not be found."},
        {"access denied", CFileAccessDeniedError(file), "FileAccessDeniedError",
         "Access to the file '/home/user/My Disc.iso' was denied."},
        {"access denied, message", CFileAccessDeniedError(String(u"cannot write %URI%"), file),
         "FileAccessDeniedError", "cannot write file:///home/user/My%20Disc.iso"},
        {"corrupted", CFileCorruptedError(file), "FileCorruptedError",
         "The file '/home/user/My Disc.iso' is corrupted."},
        {"corrupted, no URI", CFileCorruptedError(), "FileCorruptedError",
         "The file is corrupted."},
        {"format", CFileFormatNotSupportedError(file), "FileFormatNotSupportedError",
         "The format of file '/home/user/My Disc.iso' is not supported."},
        {"format, no URI", CFileFormatNotSupportedError(), "FileFormatNotSupportedError",
         "The file format is not supported."},
    };
    // All cases share the two checks below, so SCOPED_TRACE is what tells a failure's case apart.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.title, show(c.error.getTitle()));
        EXPECT_EQ(c.message, show(c.error.getMessage()));
    }
}

// Only the constructor that takes a caller message keeps the URI for getURI. The constructors with
// a default message build their text from the URI and leave getURI null.
TEST(FileErrorsTest, OnlyCallerMessagesKeepTheURI) {
    const P<IURI> file = makeURI(u"file:///tmp/x.txt");
    const CFileAccessDeniedError withMessage(String(u"%URI%"), file);
    // ASSERT ends the test here, so a null URI is never dereferenced on the next line.
    ASSERT_TRUE(withMessage.getURI());
    EXPECT_TRUE(file->equals(*withMessage.getURI()));
    EXPECT_FALSE(CFileNotFoundError(file).getURI());
    EXPECT_FALSE(CFileAccessDeniedError(file).getURI());
}

// For each case a translation is installed for the key, the error is built, and the translation is
// removed before getMessage runs. The translated text must still appear, with "%FILE%" replaced by
// the decoded path. So the lookup and the substitution both happen when the error is constructed.
TEST(FileErrorsTest, TranslationsKeepThePlaceholder) {
    const P<IURI> file = makeURI(u"file:///tmp/x.txt");
    const struct {
        const char* key;
        const char16_t* translation;
        const char* message;
        // The lambdas capture nothing, so they convert to this plain function pointer.
        CFileError (*make)(const P<IURI>& uri);
    } cases[] = {
        {"peru.CFileNotFoundError.Desc", u"Datei '%FILE%' fehlt.", "Datei '/tmp/x.txt' fehlt.",
         [](const P<IURI>& uri) -> CFileError { return CFileNotFoundError(uri); }},
        {"peru.CFileNotFoundError.GeneralDesc", u"Datei fehlt.", "Datei fehlt.",
         [](const P<IURI>&) -> CFileError { return CFileNotFoundError(); }},
        {"peru.CFileAccessDeniedError.Desc", u"Zugriff auf %FILE% verweigert.",
         "Zugriff auf /tmp/x.txt verweigert.",
         [](const P<IURI>& uri) -> CFileError { return CFileAccessDeniedError(uri); }},
        {"peru.CFileFormatNotSupportedError.Desc", u"Format von %FILE%?", "Format von /tmp/x.txt?",
         [](const P<IURI>& uri) -> CFileError { return CFileFormatNotSupportedError(uri); }},
        {"peru.CFileFormatNotSupportedError.Desc.FileUnknown", u"Format?", "Format?",
         [](const P<IURI>&) -> CFileError { return CFileFormatNotSupportedError(); }},
    };
    // The localizer is one shared global object, so each translation set here is removed within
    // the same iteration and later tests see the default texts.
    P<IStringLocalizer> localizer = getGlobalObject<IStringLocalizer>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        localizer->setText(String(c.key), String(c.translation));
        // The error must be built after setText and before the reset below; that order is what the
        // case tests.
        const CFileError error = c.make(file);
        // A null text removes the translation again.
        localizer->setText(String(c.key), String(null));
        EXPECT_EQ(c.message, show(error.getMessage()));
    }
}

// CFileNotFoundError is caught through a CURIError handler, and dynamic_cast confirms the caught
// object is a CFileError. The return skips the FAIL that follows the handler.
TEST(FileErrorsTest, FileErrorsAreCaughtAsURIErrors) {
    try {
        throw CFileNotFoundError();
    } catch (const CURIError& error) {
        EXPECT_NE(nullptr, dynamic_cast<const CFileError*>(&error));
        return;
    }
    FAIL() << "not caught as CURIError";
}

// The last constructor argument picks the calendar. With true the fields are UTC, with false they
// are in the local zone. The millisecond getters return the stored numbers unchanged either way.
TEST(FileErrorsTest, FileTimesConvertByTheirFlag) {
    // 2001-02-03 04:05:06.789 UTC in milliseconds since 1900.
    const int64_t millis = 3190161906789LL;
    const struct {
        int64_t creation, access, write;
    } values = {millis, millis + 1000, millis - 60000};
    const P<CFileTimes> utc =
        createObject<CFileTimes>(__FILE__, __LINE__, values.creation, values.access, values.write, true);
    EXPECT_EQ(values.creation, utc->getCreationTimeMillis());
    EXPECT_EQ(values.access, utc->getLastAccessTimeMillis());
    EXPECT_EQ(values.write, utc->getLastWriteTimeMillis());
    const CDateTime created = utc->getCreationTime();
    EXPECT_EQ(2001, created.year);
    EXPECT_EQ(2, created.month);
    EXPECT_EQ(3, created.day);
    EXPECT_EQ(4, created.hour);
    EXPECT_EQ(5, created.minute);
    EXPECT_EQ(6, created.second);
    EXPECT_EQ(CDateTime::ZONE_UTC, created.zone);
    // Comparing toTimeValue checks the whole instant, including the milliseconds the field checks
    // above leave out.
    EXPECT_EQ(CDateTime::fromUTCMillis(values.creation).toTimeValue(), created.toTimeValue());
    EXPECT_EQ(CDateTime::fromUTCMillis(values.access).toTimeValue(),
              utc->getLastAccessTime().toTimeValue());
    EXPECT_EQ(CDateTime::fromUTCMillis(values.write).toTimeValue(),
              utc->getLastWriteTime().toTimeValue());

    const P<CFileTimes> local =
        createObject<CFileTimes>(__FILE__, __LINE__, values.creation, values.access, values.write, false);
    EXPECT_EQ(values.creation, local->getCreationTimeMillis());
    const CDateTime written = local->getLastWriteTime();
    // With the flag false the zone must be a real zone, neither UTC nor unknown, and the instant
    // must equal fromLocalMillis of the same number.
    EXPECT_NE(CDateTime::ZONE_UTC, written.zone);
    EXPECT_NE(CDateTime::ZONE_UNKNOWN, written.zone);
    EXPECT_EQ(CDateTime::fromLocalMillis(values.write).toTimeValue(), written.toTimeValue());
}

} // namespace
} // namespace peru
