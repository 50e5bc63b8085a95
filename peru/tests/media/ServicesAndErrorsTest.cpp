// The global objects and error classes of the media, network and scripting
// layer.

#include <gtest/gtest.h>

#include <typeinfo>

#include "peru/CError.h"
#include "peru/CRemoteException.h"
#include "peru/getGlobalObject.h"
#include "peru/media/CMediaException.h"
#include "peru/media/ISystem.h"
#include "peru/media/win32/CPortaudioException.h"
#include "peru/media/win32/CSystem.h"
#include "peru/net/CConnectionManager.h"
#include "peru/net/CNetNameResolverManager.h"
#include "peru/net/IConnectionManager.h"
#include "peru/net/INetNameResolverManager.h"
#include "peru/net/win32/CSocketError.h"
#include "peru/net/win32/CWSAStartup.h"
#include "peru/python/CPythonError.h"
#include "peru/win32/pathText.h"

namespace peru {
namespace {

// Converts a String to UTF-8 so it can be compared with plain string literals.
std::string text(const String& string) {
    return peru::win32::toUtf8(string);
}

TEST(MediaNetworkServices, CreatorsMakeTheirClasses) {
    // typeid on the dereferenced object compares its dynamic class, so each interface's global
    // object must be exactly that concrete class.
    EXPECT_EQ(typeid(media::win32::CSystem), typeid(*getGlobalObject<media::ISystem>().get()));
    EXPECT_EQ(typeid(net::CConnectionManager), typeid(*getGlobalObject<net::IConnectionManager>().get()));
    EXPECT_EQ(typeid(net::CNetNameResolverManager), typeid(*getGlobalObject<net::INetNameResolverManager>().get()));
    const P<net::win32::CWSAStartup>& startup = getGlobalObject<net::win32::CWSAStartup>();
    ASSERT_TRUE(startup);
    // Asking twice for CWSAStartup must yield the same object.
    EXPECT_EQ(startup.get(), getGlobalObject<net::win32::CWSAStartup>().get());
}

// error refers to the exception the row is built with; title and message are the expected UTF-8
// texts of getTitle() and getMessage().
struct ErrorCase {
    const char* name;
    const CException& error;
    const char* title;
    const char* message;
    bool isError;  // a CError, not only a CException
};

TEST(MediaNetworkErrors, TitlesMessagesAndPlaceInTheTree) {
    // The message comes first and the title second. The "remote copy" row expects a
    // CRemoteException built from this object to carry both texts unchanged.
    const CException remoteOrigin(String("slave failed"), String("Remote title"));
    const ErrorCase cases[] = {
        {"socket", net::win32::CSocketError(10054), "Socket Error", "The connection was reset by the remote host.", true},
        {"socket from errno", net::win32::CSocketError::fromErrno(EPIPE), "Socket Error", "The pipe has been closed.",
         true},
        {"python", python::CPythonError(String("could not import module: x")), "CPythonError",
         "could not import module: x", true},
        {"media", media::CMediaException(String("12 Bits are not supported")), "Media Exception",
         "12 Bits are not supported", false},
        {"portaudio", media::win32::CPortaudioException(-9996), "PortAudio Exception", "Invalid device", false},
        {"remote", CRemoteException(String("Parameter not expected"), String("")), "", "Parameter not expected", false},
        {"remote copy", CRemoteException(remoteOrigin), "Remote title", "slave failed", false},
    };
    // Each row checks the title, the message, and whether the object is a CError. Only the socket
    // and python rows expect true.
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.title, text(c.error.getTitle()));
        EXPECT_EQ(c.message, text(c.error.getMessage()));
        EXPECT_EQ(c.isError, dynamic_cast<const CError*>(&c.error) != nullptr);
    }
    const media::win32::CPortaudioException portaudio(-9996);
    // A CPortaudioException is also a CMediaException and keeps the PortAudio code it was given.
    EXPECT_NE(nullptr, dynamic_cast<const media::CMediaException*>(&portaudio));
    EXPECT_EQ(-9996, portaudio.getErrorCode());
}

} // namespace
} // namespace peru
