#pragma once
// What the population walker and its disk walk share.

#include <cstdint>
#include <new>
#include <string>

#include "disc_filesystems/engine/CString_Impl.h"
#include "vlmx/IDirectory.h"

namespace populate {

// beginUpdate and enumerate kinds.
constexpr int32_t kAllChildren = 3;
constexpr int32_t kSubdirectories = 1;
constexpr int32_t kFiles = 2;

template <class Object>
inline void release(Object* object) {
    if (object)
        object->Release();
}

template <class Wanted>
Wanted* query(vlmx::IInterface* object) {
    Wanted* wanted = nullptr;
    if (object)
        object->QueryInterface(Wanted::kId, reinterpret_cast<void**>(&wanted));
    return wanted;
}

// An engine string over raw bytes, kept byte for byte in its 8-bit form.
inline vlmx::IString* textOf(const std::string& bytes) {
    return new (std::nothrow) CString_Impl(bytes.c_str(), CString_Impl::kSystemCodePage,
                                           static_cast<int32_t>(bytes.size()));
}

inline bool isDirectory(vlmx::INode* node) {
    vlmx::IDirectory* directory = query<vlmx::IDirectory>(node);
    release(directory);
    return directory != nullptr;
}

}  // namespace populate
