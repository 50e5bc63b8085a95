#pragma once
// A fresh hive folder for one test, named by PERU_REGISTRY_DIR while the test
// runs and removed afterwards. Tests run in parallel processes, so each one
// gets its own folder.

#include <string>

class TempRegistry {
public:
    TempRegistry();
    ~TempRegistry();
    TempRegistry(const TempRegistry&) = delete;
    TempRegistry& operator=(const TempRegistry&) = delete;

    const std::string& folder() const { return folder_; }
    std::string userHive() const { return folder_ + "/HKEY_CURRENT_USER.reg"; }
    std::string machineHive() const { return folder_ + "/HKEY_LOCAL_MACHINE.reg"; }

    static std::string readFile(const std::string& path);
    static void writeFile(const std::string& path, const std::string& text);

private:
    std::string folder_;
};
