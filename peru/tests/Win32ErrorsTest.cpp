// Win32 error codes as framework errors: the not-found branch, the
// description inserted into templates, our texts and the errno mapping.

#include <gtest/gtest.h>

#include <cerrno>

#include <win32/winerror.h>

#include "peru/CError.h"
#include "peru/CFileNotFoundError.h"
#include "peru/CNoSuchObjectError.h"
#include "peru/COutOfmemoryException.h"
#include "peru/CURI.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"
#include "peru/win32/win32Errors.h"
#include "peru/win32/win32ErrorText.h"

namespace peru::win32 {
namespace {

// The UTF-8 data is read as a zero-terminated C string, so the std::string ends at the first zero
// byte.
std::string utf8(const String& text) {
    return static_cast<const char*>(toUTF8String(text).getData());
}

// Calls throwWin32Error and returns a copy of the error when it has type Error; an error of
// another type escapes the helper, and no throw at all is recorded as a test failure.
template <class Error>
Error thrownBy(uint32_t code, const String& messageTemplate, const IBase* object) {
    try {
        throwWin32Error(code, messageTemplate, object);
    } catch (const Error& error) {
        return error;
    }
    ADD_FAILURE() << "no error of the expected type for code " << code;
    // The throw only satisfies the return type, because the failure has already been recorded.
    throw std::logic_error("unreachable");
}

TEST(Win32ErrorsTest, notFoundCodesChooseTheFileNotFoundForm) {
    const P<IURI> uri = createObject<CURI>(__FILE__, __LINE__, String("file:///data/missing.wav"));
    const P<CError> notAURI = createObject<CError>(__FILE__, __LINE__, String("x"));
    const String templateText("Error creating unique file name. %ERRORDESC%");
    struct Case {
        const char* name;
        uint32_t code;
        String messageTemplate;
        const IBase* object;
        String expected;
    };
    // Not-found codes build a CFileNotFoundError. The object is passed on only when it is an IURI,
    // and an empty or null template counts as no template. Each expected text therefore comes from
    // the CFileNotFoundError constructor that matches the case.
    const Case cases[] = {
        {"template and URI", ERROR_FILE_NOT_FOUND, templateText, uri.get(),
         CFileNotFoundError(templateText, uri).getMessage()},
        {"URI alone", ERROR_PATH_NOT_FOUND, String(""), uri.get(), CFileNotFoundError(uri).getMessage()},
        {"null template and URI", ERROR_FILE_NOT_FOUND, String(null), uri.get(),
         CFileNotFoundError(uri).getMessage()},
        {"template, object not a URI", ERROR_FILE_NOT_FOUND, templateText, notAURI.get(),
         CFileNotFoundError(templateText).getMessage()},
        {"neither", ERROR_PATH_NOT_FOUND, String(""), notAURI.get(), CFileNotFoundError().getMessage()},
        {"no object", ERROR_PATH_NOT_FOUND, String(""), nullptr, CFileNotFoundError().getMessage()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CFileNotFoundError error = thrownBy<CFileNotFoundError>(c.code, c.messageTemplate, c.object);
        EXPECT_EQ(utf8(error.getMessage()), utf8(c.expected));
    }
    // The description is never inserted on this path.
    const CFileNotFoundError error = thrownBy<CFileNotFoundError>(ERROR_FILE_NOT_FOUND, templateText, uri.get());
    // The placeholder stays in the message, because the not-found form takes the template
    // verbatim.
    EXPECT_NE(utf8(error.getMessage()).find("%ERRORDESC%"), std::string::npos);
}

TEST(Win32ErrorsTest, otherCodesInsertTheDescription) {
    const std::string denied = utf8(getSystemErrorText(ERROR_ACCESS_DENIED));
    struct Case {
        const char* name;
        String messageTemplate;
        std::string expected;
    };
    // Every placeholder is replaced, and a null template becomes the bare description. An empty
    // template stays empty, and a template without a placeholder is kept unchanged.
    const Case cases[] = {
        {"in parentheses", String("Error creating thread (%ERRORDESC%)."), "Error creating thread (" + denied + ")."},
        {"null template", String(null), denied},
        {"twice", String("%ERRORDESC% / %ERRORDESC%"), denied + " / " + denied},
        {"empty but not null", String(""), ""},
        {"no placeholder", String("plain"), "plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CError error = thrownBy<CError>(ERROR_ACCESS_DENIED, c.messageTemplate, nullptr);
        EXPECT_EQ(utf8(error.getMessage()), c.expected);
        // Whatever the template, the title on this path must be "Error".
        EXPECT_EQ(utf8(error.getTitle()), "Error");
    }
}

TEST(Win32ErrorsTest, exactlyOneFrameworkErrorLeaves) {
    // The codes range from success through the not-found pair to an unknown value, and each must
    // end as some CError; codes 2 and 3 raise CFileNotFoundError, which is therefore caught as a
    // CError too.
    for (uint32_t code : {0u, 2u, 3u, 5u, 32u, 183u, 999999u}) {
        SCOPED_TRACE(code);
        EXPECT_THROW(throwWin32Error(code, String(null)), CError);
    }
}

TEST(Win32ErrorsTest, descriptionsHaveNoLineEndAndUnknownCodesAreNamed) {
    for (uint32_t code : {ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION,
                          ERROR_FILE_EXISTS, ERROR_ALREADY_EXISTS, ERROR_NOT_SAME_DEVICE, ERROR_DISK_FULL}) {
        SCOPED_TRACE(code);
        const std::string text = utf8(getSystemErrorText(code));
        ASSERT_FALSE(text.empty());
        EXPECT_NE(text.back(), '\n');
        // A description never starts with "Error ", which is the form used for codes without
        // system text, as the 4242 check shows.
        EXPECT_EQ(text.rfind("Error ", 0), std::string::npos);
    }
    EXPECT_EQ(utf8(getSystemErrorText(4242)), "Error 4242");
    // The two "exists" codes must read differently, so a message still tells them apart.
    EXPECT_NE(utf8(getSystemErrorText(ERROR_FILE_EXISTS)), utf8(getSystemErrorText(ERROR_ALREADY_EXISTS)));
}

TEST(Win32ErrorsTest, onlyOneLineEndIsCut) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"text\r\n\r\n", "text\r\n"},
        {"text\n\n", "text\n"},
        {"text\r\n", "text"},
        {"text\n", "text"},
        {"text\r", "text\r"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Only one trailing "\r\n" or "\n" is removed, so a doubled line end keeps one. A lone
        // "\r" is not a line end here, and empty text stays empty.
        EXPECT_EQ(utf8(cutOneLineEnd(String(c.text))), c.expected);
    }
}

TEST(Win32ErrorsTest, errnoValuesMapToTheCodesCallersTest) {
    const struct {
        int errnoValue;
        uint32_t code;
    } cases[] = {
        {0, ERROR_SUCCESS},         {ENOENT, ERROR_FILE_NOT_FOUND},    {ENOTDIR, ERROR_PATH_NOT_FOUND},
        {EACCES, ERROR_ACCESS_DENIED}, {EPERM, ERROR_ACCESS_DENIED},   {EBUSY, ERROR_SHARING_VIOLATION},
        {ETXTBSY, ERROR_SHARING_VIOLATION}, {EEXIST, ERROR_ALREADY_EXISTS}, {EINVAL, ERROR_INVALID_PARAMETER},
        {ENOSPC, ERROR_DISK_FULL},  {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE}, {EROFS, ERROR_WRITE_PROTECT},
        {EXDEV, ERROR_NOT_SAME_DEVICE}, {ENOTEMPTY, ERROR_DIR_NOT_EMPTY}, {EPIPE, ERROR_BROKEN_PIPE},
        {EIO, ERROR_IO_DEVICE},     {EHOSTDOWN, ERROR_GEN_FAILURE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errnoValue);
        // Both permission errnos give access denied, both busy errnos give a sharing violation,
        // and EEXIST gives ERROR_ALREADY_EXISTS in this general mapping.
        EXPECT_EQ(win32ErrorFromErrno(c.errnoValue), c.code);
    }
    // For file creation, EEXIST gives ERROR_FILE_EXISTS instead, while ENOENT maps the same as in
    // the general table.
    EXPECT_EQ(win32FileCreateErrorFromErrno(EEXIST), ERROR_FILE_EXISTS);
    EXPECT_EQ(win32FileCreateErrorFromErrno(ENOENT), ERROR_FILE_NOT_FOUND);
}

TEST(Win32ErrorsTest, errnoErrorsReachTheirExceptionType) {
    EXPECT_THROW(throwErrnoError(ENOENT, String("")), CFileNotFoundError);
    EXPECT_THROW(throwErrnoError(ENOTDIR, String("")), CFileNotFoundError);
    try {
        // ENOSPC must take the description path and produce a CError with the disk-full text
        // inserted. The CFileNotFoundError handler has to come first, or the more general CError
        // handler would catch that case as well.
        throwErrnoError(ENOSPC, String("Writing failed: %ERRORDESC%"));
        FAIL();
    } catch (const CFileNotFoundError&) {
        FAIL() << "disk full is not a missing file";
    } catch (const CError& error) {
        EXPECT_EQ(utf8(error.getMessage()), "Writing failed: " + utf8(getSystemErrorText(ERROR_DISK_FULL)));
    }
}

TEST(Win32ErrorsTest, frameworkErrorsOfTheWindowsLayerHaveTheirDefaults) {
    // A null message falls back to a fixed default text, and a copied COutOfmemoryException keeps
    // both its message and its title.
    EXPECT_EQ(utf8(CNoSuchObjectError(String(null)).getMessage()), "No such object.");
    EXPECT_EQ(utf8(COutOfmemoryException(String(null)).getMessage()), "Unspecified error");
    EXPECT_EQ(utf8(COutOfmemoryException(String(null)).getTitle()), "OutOfMemory");
    const COutOfmemoryException named(String("Not enough memory"));
    const COutOfmemoryException copy(named);
    EXPECT_EQ(utf8(copy.getMessage()), "Not enough memory");
    EXPECT_EQ(utf8(copy.getTitle()), "OutOfMemory");
}

} // namespace
} // namespace peru::win32
