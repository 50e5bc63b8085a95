#pragma once
#include <cstdint>

// The element and attribute names of project files, shared by the writer
// and the reader.
namespace vlmx::engine::projectXml {

inline constexpr char kRoot[] = "crvprj";
inline constexpr char kVersion[] = "version";
inline constexpr int32_t kCurrentVersion = 1;
inline constexpr char kType[] = "type";
inline constexpr char kDataType[] = "data";
inline constexpr char kDataKind[] = "kind";
inline constexpr char kSubType[] = "subtype";
inline constexpr char kOptions[] = "options";
inline constexpr char kOption[] = "option";
inline constexpr char kId[] = "id";
inline constexpr char kValue[] = "value";
inline constexpr char kFilesystem[] = "filesystem";
inline constexpr char kLabel[] = "label";
inline constexpr char kFilesystemName[] = "name";
inline constexpr char kTree[] = "tree";
inline constexpr char kNodes[] = "nodes";
inline constexpr char kDirectory[] = "dir";
inline constexpr char kFile[] = "file";
inline constexpr char kName[] = "name";
inline constexpr char kUserName[] = "username";
inline constexpr char kSource[] = "source";
inline constexpr char kSourceFolder[] = "folder";
inline constexpr char kFlag[] = "flag";
inline constexpr char kKind[] = "kind";
inline constexpr char kSize[] = "size";
// Modification, creation and access: the UTC time and the offset from UTC,
// both in nanoseconds, separated by a space.
inline constexpr const char* kTimes[] = {"modified", "created", "accessed"};

}  // namespace vlmx::engine::projectXml
