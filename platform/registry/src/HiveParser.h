#pragma once
// Reads the text of a hive file: the header line "; peru registry hive 1", then
// one "[path]" section per key with its value lines. Any line it cannot read in
// full makes the whole hive damaged; it never guesses.

#include "KeyNode.h"

#include <memory>
#include <string>
#include <string_view>

class HiveParser {
public:
    static constexpr std::string_view header = "; peru registry hive 1";

    // The root key of the tree, or null with the reason ("line N: ...") in error.
    static std::unique_ptr<KeyNode> parse(std::string_view text, std::string& error);

private:
    explicit HiveParser(std::string_view text) : text_(text) {}

    std::unique_ptr<KeyNode> run();
    bool readLine(std::string_view& line);
    bool section(std::string_view line);
    bool value(std::string_view line);
    bool fail(std::string reason);

    static bool quoted(std::string_view& rest, std::u16string& text);
    static bool hexBytes(std::string_view text, std::vector<BYTE>& bytes);
    static bool hexNumber(std::string_view text, std::size_t maxDigits, DWORD& number);

    std::string_view text_;
    std::size_t position_ = 0;
    std::size_t lineNumber_ = 0;
    std::unique_ptr<KeyNode> root_;
    KeyNode* current_ = nullptr;
    std::string error_;
};
