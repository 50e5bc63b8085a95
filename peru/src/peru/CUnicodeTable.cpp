// The Unicode character table: decoding of the run-coded parts and the
// lookups.

#include "peru/CUnicodeTable.h"

#include <new>

#include "peru/unicodeTableData.h"

namespace peru {

namespace {

// Reads the run-coded values of one part, checking that the runs fill
// exactly valueCount values and use up exactly the data. Each value is
// valueSize bytes (1 or 2, high byte first); store(index, value, length)
// receives each run.
template <typename Store>
bool decodeRuns(const CUnicodeTable::CompressedPart& part, int valueSize, int valueCount,
                Store store) {
    if (!part.data || part.size < 0 || valueCount < 0) return false;
    const uint8_t* data = part.data;
    const int size = part.size;
    int position = 0;
    int filled = 0;
    while (filled < valueCount) {
        if (position >= size) return false;
        const int control = data[position];
        int length;
        if (control < 0x80) {
            length = 1;
            if (valueSize == 1) {
                store(filled, control, 1);
                ++filled;
                ++position;
                continue;
            }
        } else if (control >= 0xC0) {
            length = (control & 0x3F) + 1;
            ++position;
        } else {
            if (size - position < 2) return false;
            length = ((control & 0x3F) << 8) + data[position + 1] + 65;
            position += 2;
        }
        if (size - position < valueSize) return false;
        int value = data[position];
        if (valueSize == 2) value = (value << 8) | data[position + 1];
        position += valueSize;
        if (length > valueCount - filled) return false;
        store(filled, value, length);
        filled += length;
    }
    return position == size;
}

// The low 15 bits of a stored delta, sign-extended from bit 14.
int32_t signExtend15(int value) {
    value &= 0x7FFF;
    return value >= 0x4000 ? value - 0x8000 : value;
}

constexpr int32_t FAR_DELTA_BASE = -0x4000;

// Decodes one page index of pageCount bytes into pointers at the blocks;
// every index must name an existing block.
template <typename T>
std::unique_ptr<const T*[]> decodePages(const CUnicodeTable::CompressedPart& part,
                                        int pageCount, const T* blocks, int blockCount,
                                        int blockSize) {
    std::unique_ptr<const T*[]> pages(new (std::nothrow) const T*[pageCount]);
    if (!pages) return nullptr;
    bool valid = true;
    const bool decoded = decodeRuns(part, 1, pageCount, [&](int index, int value, int length) {
        if (value >= blockCount) {
            valid = false;
            return;
        }
        for (int i = 0; i < length; ++i) pages[index + i] = blocks + value * blockSize;
    });
    if (!decoded || !valid) return nullptr;
    return pages;
}

bool isPrivateUse(int cp) {
    return (cp >= 0xF0000 && cp <= 0xFFFFD) || (cp >= 0x100000 && cp <= 0x10FFFD);
}

} // namespace

CUnicodeTable::CUnicodeTable() = default;

CUnicodeTable::~CUnicodeTable() = default;

void CUnicodeTable::clear() {
    count = 0;
    categoryBlocks.reset();
    categoryPages.reset();
    deltaBlocks.reset();
    lowerPages.reset();
    upperPages.reset();
    titlePages.reset();
}

bool CUnicodeTable::build(const CompressedParts& parts) {
    clear();
    // The page indexes hold one byte per page, so at most 256 blocks; the
    // count stays within the Unicode range.
    if (parts.count <= 0 || parts.count > 0x110000) return false;
    if (parts.categoryBlockCount <= 0 || parts.categoryBlockCount > 256) return false;
    if (parts.deltaBlockCount <= 0 || parts.deltaBlockCount > 256) return false;
    if (parts.farDeltaCount < 0 || parts.farDeltaCount > MAX_FAR_DELTAS) return false;
    if (parts.farDeltaCount > 0 && !parts.farDeltas) return false;

    const int categoryValues = parts.categoryBlockCount * CATEGORY_BLOCK_SIZE;
    std::unique_ptr<uint8_t[]> categories(new (std::nothrow) uint8_t[categoryValues]);
    if (!categories) return false;
    if (!decodeRuns(parts.categoryBlocks, 1, categoryValues,
                    [&](int index, int value, int length) {
                        for (int i = 0; i < length; ++i)
                            categories[index + i] = static_cast<uint8_t>(value);
                    })) {
        return false;
    }

    const int deltaValues = parts.deltaBlockCount * DELTA_BLOCK_SIZE;
    std::unique_ptr<int32_t[]> deltas(new (std::nothrow) int32_t[deltaValues]);
    if (!deltas) return false;
    bool deltasValid = true;
    if (!decodeRuns(parts.deltaBlocks, 2, deltaValues, [&](int index, int value, int length) {
            int32_t delta = signExtend15(value);
            if (delta < FAR_DELTA_BASE + MAX_FAR_DELTAS) {
                const int farIndex = delta - FAR_DELTA_BASE;
                if (farIndex >= parts.farDeltaCount) {
                    deltasValid = false;
                    return;
                }
                delta = parts.farDeltas[farIndex];
            }
            for (int i = 0; i < length; ++i) deltas[index + i] = delta;
        }) ||
        !deltasValid) {
        return false;
    }

    const int categoryPageCount = (parts.count + CATEGORY_BLOCK_SIZE - 1) / CATEGORY_BLOCK_SIZE;
    const int deltaPageCount = (parts.count + DELTA_BLOCK_SIZE - 1) / DELTA_BLOCK_SIZE;
    auto newCategoryPages = decodePages(parts.categoryPages, categoryPageCount, categories.get(),
                                        parts.categoryBlockCount, CATEGORY_BLOCK_SIZE);
    auto newLowerPages = decodePages(parts.lowerPages, deltaPageCount, deltas.get(),
                                     parts.deltaBlockCount, DELTA_BLOCK_SIZE);
    auto newUpperPages = decodePages(parts.upperPages, deltaPageCount, deltas.get(),
                                     parts.deltaBlockCount, DELTA_BLOCK_SIZE);
    auto newTitlePages = decodePages(parts.titlePages, deltaPageCount, deltas.get(),
                                     parts.deltaBlockCount, DELTA_BLOCK_SIZE);
    if (!newCategoryPages || !newLowerPages || !newUpperPages || !newTitlePages) return false;

    categoryBlocks = std::move(categories);
    deltaBlocks = std::move(deltas);
    categoryPages = std::move(newCategoryPages);
    lowerPages = std::move(newLowerPages);
    upperPages = std::move(newUpperPages);
    titlePages = std::move(newTitlePages);
    count = parts.count;
    return true;
}

uint8_t CUnicodeTable::getCategory(int cp) const {
    if (cp >= 0 && cp < count)
        return categoryPages[cp / CATEGORY_BLOCK_SIZE][cp % CATEGORY_BLOCK_SIZE];
    if (cp >= 0xE0000 && cp <= 0xE007F) return 0x72;
    if (cp >= 0xE0100 && cp <= 0xE01EF) return 0x21;
    if (isPrivateUse(cp)) return 0x74;
    return 0;
}

int CUnicodeTable::toLower(int cp) const {
    if (cp < 0 || cp >= count) return cp;
    return cp + lowerPages[cp / DELTA_BLOCK_SIZE][cp % DELTA_BLOCK_SIZE];
}

int CUnicodeTable::toUpper(int cp) const {
    if (cp < 0 || cp >= count) return cp;
    return cp + upperPages[cp / DELTA_BLOCK_SIZE][cp % DELTA_BLOCK_SIZE];
}

int CUnicodeTable::toTitle(int cp) const {
    if (cp < 0 || cp >= count) return cp;
    return cp + titlePages[cp / DELTA_BLOCK_SIZE][cp % DELTA_BLOCK_SIZE];
}

const CUnicodeTable& getUnicodeTable() {
    // Built on first use under the runtime's thread-safe static
    // initialisation and deliberately never destroyed: string operations in
    // other objects' static destructors may still need it.
    static const CUnicodeTable* const table = [] {
        auto* built = new CUnicodeTable;
        built->build(compiledUnicodeTableData);
        return built;
    }();
    return *table;
}

namespace {

// Builds the table before main, so that the first string operation does not
// pay for it.
[[maybe_unused]] const CUnicodeTable& tableBuiltAtStartUp = getUnicodeTable();

} // namespace

} // namespace peru
