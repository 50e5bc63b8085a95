#pragma once
// Tells what kind of file an extension or URI denotes and lists every file
// type the desktop knows, followed by one group per perceived type. One
// instance per process, from the global object factory; it is meant for one
// thread at a time (the GUI thread).

#include <cstdint>

#include "peru/IBase.h"
#include "peru/IFileType.h"
#include "peru/P.h"
#include "peru/String.h"
#include "peru/getGlobalObject.h"

namespace peru {

class IFileTypeCallback : public virtual IBase {
public:
    // True continues the enumeration, false stops it.
    virtual bool onFileType(const P<IFileType>& fileType, int32_t argument) = 0;
};

class IFileTypesManager : public virtual IBase {
public:
    // The callback may be null. False when the callback stopped the enumeration.
    virtual bool enumerateFileTypes(const P<IFileTypeCallback>& callback, int32_t argument) = 0;
    // The extension with its dot (".mp3"); null when the desktop has no name
    // for its documents.
    virtual P<IFileType> getFileType(const String& extension) = 0;
    // May be null.
    virtual P<IFileType> getFileTypeOf(const P<IURI>& uri) = 0;
};

template <>
P<IFileTypesManager>& createGlobalObject<IFileTypesManager>(P<IFileTypesManager>& object);

} // namespace peru
