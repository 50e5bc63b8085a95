#pragma once
// The MMC consistency check: READ DISC INFORMATION, READ TRACK INFORMATION,
// READ TOC formats 0/1/2, READ CAPACITY and GET CONFIGURATION agree with each
// other and with medium.json, read here on its own (not through the
// simulator's code).

#include "TestSupport.h"

#include <optional>
#include <string>
#include <vector>

namespace simdrive::test {

struct JsonTrack {
    int number = 0;
    int64_t start = 0, size = 0, recorded = 0;
    bool closed = false, reserved = false, audio = false;
};

struct JsonSession {
    int number = 0;
    bool closed = false;
    std::vector<JsonTrack> tracks;
};

struct JsonMedium {
    std::string profile;
    std::string state;
    int64_t capacity = 0;
    bool finalized = false;
    std::optional<int64_t> nextWritable;
    std::vector<JsonSession> sessions;
    bool formatted = false;
    int64_t formattedBlocks = 0;
};

JsonMedium readMediumJson(const std::string& mediumFolder);

// Adds a test failure for each disagreement, naming the step.
void checkConsistency(Host& host, const std::string& mediumFolder, const std::string& step);

}  // namespace simdrive::test
