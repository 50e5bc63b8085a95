// The main program: the application object made by static initialisation,
// started through MFC's main with the program's own arguments.

#include "vexcda/app/CVexCDAApp.h"

#if defined(__SANITIZE_ADDRESS__)
#include "win32/wx/test/toolkitLeakSuppressions.h"

// Under the leak checker: the toolkit's one-time allocations are not ours.
extern "C" const char* __lsan_default_suppressions() { return win32::wx::test::toolkitLeakSuppressions(); }
#endif

namespace {

CVexCDAApp theApp;

} // namespace

int main(int argc, char** argv) {
    CVexCDAStarter::SetProcessArguments(argc, argv);
    return AfxWinMain(argc, argv);
}
