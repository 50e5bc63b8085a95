/*
 * Turns a key tree into the text HiveParser reads: the header line, then one "[path]" section per
 * key in depth-first order, each followed by its "name=data" lines. write handles the root, and
 * writeKey recurses over the children with one path buffer that each level extends and then cuts
 * back. writeValue picks a form for each value (quoted text, "dword:", "hex:" or "hex(type):") and
 * hands the data to writeQuoted or writeHex, which append to the same output string.
 */
#include "HiveWriter.h"

#include "HiveParser.h"
#include "Utf8.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

// The root's values go under "[]" only when it has any; its children start from an empty path, so
// top-level sections get no leading backslash.
std::string HiveWriter::write(const KeyNode& root) {
    std::string out(HiveParser::header);
    out += '\n';
    if (!root.values().empty()) {
        out += "\n[]\n";
        for (const KeyValue& value : root.values()) writeValue(value, out);
    }
    std::string path;
    for (const auto& child : root.children()) writeKey(*child, path, out);
    return out;
}

void HiveWriter::writeKey(const KeyNode& key, std::string& path, std::string& out) {
    // The section header needs the name as UTF-8; the assert expects every stored key name to
    // convert.
    const std::optional<std::string> name = Utf8::fromUtf16(key.name());
    assert(name);
    // One path buffer for the whole walk: deep trees would otherwise copy it per level.
    const std::size_t parentLength = path.size();
    // The separator goes in only below the top level. Example: path "Software" (8 chars) plus
    // child "Foo" gives "[Software\Foo]", and the resize at the end cuts it back to 8.
    if (parentLength) path += '\\';
    path += *name;
    out += "\n[";
    out += path;
    out += "]\n";
    for (const KeyValue& value : key.values()) writeValue(value, out);
    for (const auto& child : key.children()) writeKey(*child, path, out);
    // Restoring the parent's length lets the next sibling reuse the same buffer.
    path.resize(parentLength);
}

void HiveWriter::writeValue(const KeyValue& value, std::string& out) {
    // An empty name is the default value, written as "@".
    if (value.name.empty())
        out += '@';
    else
        writeQuoted(value.name, out);
    out += '=';
    char number[32];
    // Type 1 is REG_SZ. The loop stops before the terminating NUL pair: the 6 bytes 41 00 42 00 00
    // 00 give i = 0 and 2, so the text is "AB".
    if (value.type == 1 && isPlainString(value.data)) {
        std::u16string text;
        for (std::size_t i = 0; i + 2 < value.data.size(); i += 2)
            text += char16_t(value.data[i] | (value.data[i + 1] << 8));
        writeQuoted(text, out);
    } else if (value.type == 4 && value.data.size() == 4) {
        // The bytes are little-endian: 78 56 34 12 give 0x12345678. They are written as eight
        // lowercase digits with leading zeros, so 5 becomes "dword:00000005".
        const DWORD dword = DWORD(value.data[0]) | DWORD(value.data[1]) << 8 |
                            DWORD(value.data[2]) << 16 | DWORD(value.data[3]) << 24;
        // Formatted by hand: a burst of settings writes the hive once per set.
        static const char digits[] = "0123456789abcdef";
        out += "dword:";
        for (int shift = 28; shift >= 0; shift -= 4) out += digits[(dword >> shift) & 0xF];
    } else {
        // Type 3 (REG_BINARY) gets a bare "hex:". Every other type takes this path with its number
        // in hex, including strings that fail isPlainString and dwords that are not 4 bytes long.
        // Examples: type 2 gives "hex(2):" and type 11 gives "hex(b):".
        if (value.type == 3) {
            out += "hex:";
        } else {
            std::snprintf(number, sizeof number, "hex(%x):", unsigned(value.type));
            out += number;
        }
        writeHex(value.data, out);
    }
    out += '\n';
}

// Text form only for a well-formed string with one terminating NUL at the end
// and no control characters; anything else keeps its exact bytes in hex(1).
bool HiveWriter::isPlainString(const std::vector<BYTE>& data) {
    // Data of odd length, or of fewer than 2 bytes, cannot be UTF-16 text ending in a NUL.
    if (data.size() < 2 || data.size() % 2 != 0) return false;
    std::u16string text;
    for (std::size_t i = 0; i < data.size(); i += 2) text += char16_t(data[i] | (data[i + 1] << 8));
    // Only the last unit may be NUL. An earlier NUL fails the control-character test below, so
    // that value stays in hex.
    if (text.back() != 0) return false;
    text.pop_back();
    for (const char16_t unit : text)
        if (unit < 0x20 || (unit >= 0x7F && unit <= 0x9F)) return false;
    // The text must also convert to UTF-8, since writeQuoted writes it that way.
    return Utf8::fromUtf16(text).has_value();
}

void HiveWriter::writeQuoted(std::u16string_view text, std::string& out) {
    const auto append = [&out](char c) {
        // Only '"' and '\' get escaped: a"b is written as "a\"b".
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    };
    out += '"';
    // ASCII text, the usual case, goes straight into the output.
    if (std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit < 0x80; })) {
        for (const char16_t unit : text) append(char(unit));
    } else {
        const std::optional<std::string> utf8 = Utf8::fromUtf16(text);
        assert(utf8);
        for (const char c : *utf8) append(c);
    }
    out += '"';
}

void HiveWriter::writeHex(const std::vector<BYTE>& data, std::string& out) {
    static const char digits[] = "0123456789abcdef";
    // Each byte takes two digits and a comma, so 3 per byte is enough; the last byte has no comma.
    out.reserve(out.size() + data.size() * 3);
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (i) out += ',';
        // The high nibble comes first: 0xAB is written as "ab".
        out += digits[data[i] >> 4];
        out += digits[data[i] & 0xF];
    }
}
