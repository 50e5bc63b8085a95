#pragma once
// The process-wide Unicode character table: general categories and simple
// lower-, upper- and title-case mappings, built once from compressed data
// compiled into the program. Every case-insensitive string operation and
// every case conversion uses it; it never consults the locale.

#include <cstdint>
#include <memory>

namespace peru {

class CUnicodeTable {
public:
    // One run-coded byte array: a control byte b < 0x80 is a run of one value
    // b; 11xxxxxx a run of x + 1 copies of the next value; 10xxxxxx y a run of
    // x * 256 + y + 65 copies of the value after y. Delta arrays code two-byte
    // values, high byte first; a run of one starts directly with the high byte.
    struct CompressedPart {
        const uint8_t* data;
        int size;
    };

    // Everything build needs. Categories come in blocks of 128 code points,
    // case-mapping deltas in blocks of 512; the page indexes name one block
    // per page. Of each delta the low 15 bits count, sign-extended from bit
    // 14; the lowest farDeltaCount of those values (from -16384 up) stand for
    // the entries of farDeltas, mappings too far to fit into 15 bits.
    struct CompressedParts {
        int count;
        int categoryBlockCount;
        int deltaBlockCount;
        CompressedPart categoryBlocks;
        CompressedPart deltaBlocks;
        CompressedPart categoryPages;
        CompressedPart lowerPages;
        CompressedPart upperPages;
        CompressedPart titlePages;
        const int32_t* farDeltas;
        int farDeltaCount;
    };

    static constexpr int CATEGORY_BLOCK_SIZE = 128;
    static constexpr int DELTA_BLOCK_SIZE = 512;
    static constexpr int MAX_FAR_DELTAS = 64;

    // An empty table: count 0, every lookup answers as above the table.
    CUnicodeTable();
    ~CUnicodeTable();
    CUnicodeTable(const CUnicodeTable&) = delete;
    CUnicodeTable& operator=(const CUnicodeTable&) = delete;

    // Builds the table from its compressed parts; on any inconsistency frees
    // everything, leaves count 0 and returns false.
    bool build(const CompressedParts& parts);

    // The number of code points covered, from U+0000.
    int getCount() const { return count; }

    // The category byte of cp (high four bits give the class; 0 unassigned).
    // Above the table: 0x72 for the tags, 0x21 for the variation selectors
    // supplement, 0x74 for the private-use planes, else 0.
    uint8_t getCategory(int cp) const;
    // cp plus its mapping delta below count; cp itself otherwise.
    int toLower(int cp) const;
    int toUpper(int cp) const;
    int toTitle(int cp) const;

private:
    void clear();

    int count = 0;
    std::unique_ptr<uint8_t[]> categoryBlocks;
    std::unique_ptr<const uint8_t*[]> categoryPages;
    // Deltas are kept resolved (far deltas substituted), so a mapping is two
    // array reads.
    std::unique_ptr<int32_t[]> deltaBlocks;
    std::unique_ptr<const int32_t*[]> lowerPages;
    std::unique_ptr<const int32_t*[]> upperPages;
    std::unique_ptr<const int32_t*[]> titlePages;
};

// The table built from the compiled-in data on first use (thread-safe, also
// from other static initialisers); read concurrently without locks and never
// destroyed, so static destructors may still use it.
const CUnicodeTable& getUnicodeTable();

} // namespace peru
