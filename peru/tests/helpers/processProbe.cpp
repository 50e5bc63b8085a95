// A program the process tests start. The first argument picks what it does:
//   args FILE ARG...   writes each further argument, each ended by a zero byte
//   cwd FILE           writes the working folder
//   inherited FILE     writes the open descriptors above 2 and the blocked
//                      signals, one per line
//   nice FILE          writes the nice value
//   exit CODE          ends with that exit code
//   sleep MS           sleeps, then ends with 0

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

int writeFile(const char* path, const std::string& content) {
    FILE* file = std::fopen(path, "wb");
    if (!file) return 2;
    std::fwrite(content.data(), 1, content.size(), file);
    return std::fclose(file) == 0 ? 0 : 2;
}

std::string inheritedState() {
    std::string text;
    DIR* folder = opendir("/proc/self/fd");
    const int own = folder ? dirfd(folder) : -1;
    while (dirent* entry = folder ? readdir(folder) : nullptr) {
        const int fd = std::atoi(entry->d_name);
        if (entry->d_name[0] == '.' || fd <= 2 || fd == own) continue;
        text += "fd " + std::to_string(fd) + "\n";
    }
    if (folder) closedir(folder);
    sigset_t blocked;
    sigprocmask(SIG_BLOCK, nullptr, &blocked);
    for (int signal = 1; signal < NSIG; ++signal) {
        if (sigismember(&blocked, signal) == 1) text += "signal " + std::to_string(signal) + "\n";
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 3;
    const std::string command = argv[1];
    if (command == "exit" && argc > 2) return std::atoi(argv[2]);
    if (command == "sleep" && argc > 2) {
        usleep(static_cast<useconds_t>(std::atoi(argv[2])) * 1000u);
        return 0;
    }
    if (argc < 3) return 3;
    if (command == "args") {
        std::string content;
        for (int i = 3; i < argc; ++i) {
            content += argv[i];
            content.push_back('\0');
        }
        return writeFile(argv[2], content);
    }
    if (command == "cwd") {
        char folder[4096];
        if (!getcwd(folder, sizeof(folder))) return 2;
        return writeFile(argv[2], folder);
    }
    if (command == "inherited") return writeFile(argv[2], inheritedState());
    if (command == "nice") return writeFile(argv[2], std::to_string(getpriority(PRIO_PROCESS, 0)));
    return 3;
}
