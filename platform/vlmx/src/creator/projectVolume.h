#pragma once
#include <cstdint>

class CISOVolume;

namespace vlmx {
class IDataProject;
class IMessageSink;
}  // namespace vlmx

namespace vlmx::engine {

// The builder's volume (one reference) for the data project: its label, and
// its tree with the disc names, times and flags of the project's nodes. A
// file's data is a stream of the node's size that opens the node's source
// only when it is first read (laying the volume out reads only the IFO files
// of a DVD-Video folder); a file without a source is zeros. Null when the
// builder refuses the project's tree or without memory.
CISOVolume* buildProjectVolume(IDataProject* project, int32_t options, IMessageSink* context);

}  // namespace vlmx::engine
