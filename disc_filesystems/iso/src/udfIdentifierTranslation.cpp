#include "disc_filesystems/iso/udfIdentifierTranslation.h"

#include <algorithm>
#include <array>

#include "disc_filesystems/iso/nameCharacterFolding.h"

namespace {

constexpr int kKeyCount = 251;
constexpr uint64_t kHashModulus = 281539415903521ULL;
constexpr uint64_t kNumberModulus = 3512479453907ULL;
constexpr char16_t kDigits[] = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_-";

// The per-length keys of the hash: the first eight and the last four are the
// recorded ones; the others only have to stay the same from run to run.
constexpr std::array<uint16_t, kKeyCount> makeKeys() {
    std::array<uint16_t, kKeyCount> keys{};
    constexpr uint16_t first[] = {47713, 2418, 303, 33109, 48856, 59635, 64330, 62697};
    constexpr uint16_t last[] = {8890, 36568, 4646, 31607};
    uint32_t state = 0x9E3779B9u;
    for (int i = 0; i < kKeyCount; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        keys[i] = static_cast<uint16_t>(state >> 8);
    }
    for (int i = 0; i < 8; ++i)
        keys[i] = first[i];
    for (int i = 0; i < 4; ++i)
        keys[kKeyCount - 4 + i] = last[i];
    return keys;
}

constexpr std::array<uint16_t, kKeyCount> kKeys = makeKeys();

bool isIllegal(char16_t c) {
    switch (c) {
    case u'*':
    case u'/':
    case u':':
    case u';':
    case u'<':
    case u'>':
    case u'?':
    case u'\\':
    case u'|':
        return true;
    default:
        return c < 32;
    }
}

// Appends count characters with illegal ones replaced by "_", a replacement
// being left out where the character before it is already "_".
int32_t appendCleaned(const char16_t* source, int32_t count, char16_t* output, int32_t written) {
    for (int32_t i = 0; i < count; ++i) {
        if (!isIllegal(source[i])) {
            output[written++] = source[i];
            continue;
        }
        if (written > 0 && output[written - 1] == u'_')
            continue;
        output[written++] = u'_';
    }
    return written;
}

}  // namespace

uint64_t hashUdfName(const char16_t* name, int32_t length) {
    const uint64_t count = static_cast<uint64_t>(std::max<int32_t>(length, 0));
    const uint64_t key = kKeys[(count * 281539415903521ULL + 0x101121A6970FFCD7ULL) % kKeyCount];
    uint64_t hash = 0x331D01712F7ULL;
    for (uint64_t i = 0; i < count; ++i) {
        hash *= 65521;
        hash = (hash + (key ^ toUpperUcs2(name[i]))) % kHashModulus;
    }
    return hash;
}

int32_t translateUdfIdentifier(const char16_t* name, int32_t length, int32_t compression, int32_t number,
                               char16_t* output) {
    if (!output)
        return 0;
    if (!name || length < 0)
        length = 0;
    const int32_t limit = compression == 16 ? 127 : 254;
    const int32_t extensionLimit = compression == 16 ? 123 : 246;

    int32_t extensionStart = length;
    for (int32_t i = length - 1; i > 0; --i) {
        if (name[i] == u'.') {
            extensionStart = i;
            break;
        }
    }
    const int32_t extensionLength = length - extensionStart;
    const bool baseIllegal = std::any_of(name, name + extensionStart, isIllegal);

    if (number < 1 && length <= limit && !baseIllegal) {
        for (int32_t i = 0; i < length; ++i)
            output[i] = isIllegal(name[i]) ? u'_' : name[i];
        return length;
    }

    // The extension gives way where it would leave no room for "-" and the
    // eight digits, so that the result always fits the limit.
    const int32_t extensionKept = std::min({extensionLength, extensionLimit, limit - 9});
    const int32_t baseKept = std::min(limit - extensionKept - 9, extensionStart);
    int32_t written = appendCleaned(name, baseKept, output, 0);

    uint64_t value = hashUdfName(name, length) % kNumberModulus + static_cast<uint64_t>(std::max(number, 0));
    output[written++] = u'-';
    uint64_t divisor = 1;
    for (int i = 0; i < 7; ++i)
        divisor *= 38;
    for (int i = 0; i < 8; ++i) {
        output[written++] = kDigits[(value / divisor) % 38];
        divisor /= 38;
    }
    return appendCleaned(name + extensionStart, extensionKept, output, written);
}
