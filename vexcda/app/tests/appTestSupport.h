#pragma once
// An application object made by a test with a command line of its own, its
// single-instance lock and registry in the test's temporary folder.

#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "tempFolderTestSupport.h"
#include "vexcda/app/CVexCDAApp.h"

namespace vexcda::test {

class AppFixtureFolder {
public:
    AppFixtureFolder() {
        setenv("XDG_RUNTIME_DIR", m_folder.path().c_str(), 1);
        setenv("PERU_REGISTRY_DIR", (m_folder.path() / "registry").c_str(), 1);
    }
    ~AppFixtureFolder() {
        unsetenv("XDG_RUNTIME_DIR");
        unsetenv("PERU_REGISTRY_DIR");
    }
    const peru::test::TempFolder& folder() const { return m_folder; }

private:
    peru::test::TempFolder m_folder;
};

// Sets the process arguments (argv[1..]) the next InitInstance or parse sees.
inline void setArguments(const std::vector<std::string>& arguments) {
    std::vector<std::string> owned{"olvera23"};
    owned.insert(owned.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : owned) argv.push_back(argument.data());
    argv.push_back(nullptr);
    CVexCDAStarter::SetProcessArguments(static_cast<int>(owned.size()), argv.data());
}

// The application after the feature set and the command line.
inline std::unique_ptr<CVexCDAApp> parsedApp(const std::vector<std::string>& arguments) {
    setArguments(arguments);
    auto app = std::make_unique<CVexCDAApp>();
    app->InitFeatureSet();
    app->ParseCommandLine();
    return app;
}

} // namespace vexcda::test
