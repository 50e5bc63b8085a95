// simdrived: one simulated drive served on an owner-only Unix socket.
//
//   simdrived --socket PATH [--medium FOLDER [--create PROFILE [--capacity BLOCKS]] [--image FILE]]
//             [--vendor TEXT] [--product TEXT] [--revision TEXT] [--pace FACTOR]
//             [--config drives.json --drive NAME]
//
// --create makes a fresh blank medium of the profile in FOLDER (with
// --image, a complete one holding the image); otherwise FOLDER must hold a
// medium. --pace sets how many virtual seconds pass a real second (default
// 100, so that tools polling a long operation see it end; 0: only the
// commands move the clock, for benchmarks). It prints "simdrived: listening
// on PATH" once clients may connect, and stops on SIGTERM or SIGINT.

#include "simdrive/Drive.h"
#include "simdrive/DriveConfig.h"
#include "simdrive/DriveServer.h"
#include "simdrive/Medium.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

int usage(const char* problem) {
    std::fprintf(stderr, "simdrived: %s\n", problem);
    std::fprintf(stderr,
                 "usage: simdrived --socket PATH [--medium FOLDER [--create PROFILE [--capacity BLOCKS]] "
                 "[--image FILE]] [--vendor TEXT] [--product TEXT] [--revision TEXT] [--pace FACTOR] "
                 "[--config FILE --drive NAME]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> options;
    for (int i = 1; i < argc; ++i) {
        std::string key = argv[i];
        if (key.rfind("--", 0) != 0 || i + 1 >= argc) return usage(("unexpected argument " + key).c_str());
        options[key.substr(2)] = argv[++i];
    }
    auto option = [&](const char* key) -> std::string { return options.count(key) ? options[key] : ""; };
    if (option("socket").empty()) return usage("--socket is required");

    try {
        simdrive::DriveIdentity identity;
        std::string mediumFolder = option("medium");
        if (!option("config").empty()) {
            bool found = false;
            for (const auto& config : simdrive::loadDriveConfigs(option("config")))
                if (config.name == option("drive")) {
                    identity = config.identity;
                    if (mediumFolder.empty()) mediumFolder = config.medium;
                    found = true;
                }
            if (!found) return usage("--drive names no drive of the configuration");
        }
        if (!option("vendor").empty()) identity.vendor = option("vendor");
        if (!option("product").empty()) identity.product = option("product");
        if (!option("revision").empty()) identity.revision = option("revision");

        simdrive::Drive drive(identity);
        drive.clock().setPacing(option("pace").empty() ? 100.0 : std::strtod(option("pace").c_str(), nullptr));
        if (!mediumFolder.empty()) {
            simdrive::Medium::Options mediumOptions;
            if (!option("capacity").empty()) mediumOptions.capacity = std::strtoll(option("capacity").c_str(), nullptr, 10);
            if (!option("create").empty()) {
                auto profile = simdrive::profileByName(option("create"));
                if (!profile) return usage(("unknown profile " + option("create")).c_str());
                drive.insert(option("image").empty()
                                 ? simdrive::Medium::create(mediumFolder, *profile, mediumOptions)
                                 : simdrive::Medium::createFromImage(mediumFolder, *profile, option("image"),
                                                                     mediumOptions));
            } else {
                drive.insert(simdrive::Medium::open(mediumFolder));
            }
        }

        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGTERM);
        sigaddset(&signals, SIGINT);
        pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // before any thread starts

        simdrive::DriveServer server(drive, option("socket"));
        server.start();
        std::printf("simdrived: listening on %s\n", option("socket").c_str());
        std::fflush(stdout);
        int received = 0;
        sigwait(&signals, &received);
        server.stop();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "simdrived: %s\n", error.what());
        return 1;
    }
    return 0;
}
