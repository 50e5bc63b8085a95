/*
 * Gives the project-file format its name, as a new engine string made from the shared format name.
 */
#include "projectfile/CProjectFileFormat.h"

#include "core/CEngineString.h"
#include "projectfile/projectFile.h"

namespace vlmx::engine {

IString* CProjectFileFormat::GetName() { return CEngineString::fromText(kProjectFormatName, -1); }

}  // namespace vlmx::engine
