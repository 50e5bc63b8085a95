#pragma once
// Writes a hive tree as the text that HiveParser reads: a section for every key
// (the root's "[]" only when it has values), strings as quoted UTF-8 when they
// round-trip that way, everything else as hex bytes with its type.

#include "KeyNode.h"

#include <string>

class HiveWriter {
public:
    static std::string write(const KeyNode& root);

private:
    static void writeKey(const KeyNode& key, std::string& path, std::string& out);
    static void writeValue(const KeyValue& value, std::string& out);
    static void writeQuoted(std::u16string_view text, std::string& out);
    static void writeHex(const std::vector<BYTE>& data, std::string& out);
    static bool isPlainString(const std::vector<BYTE>& data);
};
