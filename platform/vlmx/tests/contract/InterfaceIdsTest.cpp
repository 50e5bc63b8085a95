// The interface ids are the only thing on the engine boundary besides the
// table order: two interfaces sharing an id would hand callers the wrong face.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "vlmx/IBlockReadStream.h"
#include "vlmx/IDirectory.h"
#include "vlmx/IEnum.h"
#include "vlmx/IFile.h"
#include "vlmx/IFileStreamFactory.h"
#include "vlmx/IFilesystem.h"
#include "vlmx/IFilesystemObjectCreator.h"
#include "vlmx/IISOVolume.h"
#include "vlmx/IManager.h"
#include "vlmx/IMemoryAllocator.h"
#include "vlmx/IMemoryBlock.h"
#include "vlmx/IMessageSink.h"
#include "vlmx/INameConverter.h"
#include "vlmx/INameConverterFactory.h"
#include "vlmx/INode.h"
#include "vlmx/IPopulateDirectory.h"
#include "vlmx/IPopulateDirectoryFeedback.h"
#include "vlmx/IProperties.h"
#include "vlmx/IReadStream.h"
#include "vlmx/IReadStreamCreator.h"
#include "vlmx/IReadStreamLocator.h"
#include "vlmx/IString.h"
#include "vlmx/IStringToInterfaceMap.h"
#include "vlmx/IUDFNode.h"
#include "vlmx/IUDFVolume.h"
#include "vlmx/IVolume.h"
#include "vlmx/IWeakReadStream.h"
#include "vlmx/IXADirectory.h"
#include "vlmx/IXAFile.h"
#include "vlmx/IXAVolume.h"

namespace vlmx {
namespace {

#define VLMX_ID(name) {#name, name::kId}

TEST(InterfaceIdsTest, NoTwoInterfacesShareAnId) {
    const std::pair<const char*, int32_t> ids[] = {
        VLMX_ID(IInterface), VLMX_ID(IManager), VLMX_ID(IString), VLMX_ID(IProperties),
        VLMX_ID(IReadStream), VLMX_ID(IDirectory), VLMX_ID(INode), VLMX_ID(IFile),
        VLMX_ID(IMessageSink), VLMX_ID(IBlockReadStream), VLMX_ID(IVolume), VLMX_ID(IFilesystem),
        VLMX_ID(INameConverter), VLMX_ID(INameConverterFactory), VLMX_ID(IReadStreamLocator),
        VLMX_ID(IISOVolume), VLMX_ID(IUDFVolume), VLMX_ID(IPopulateDirectory),
        VLMX_ID(IPopulateDirectoryFeedback), VLMX_ID(IEnum), VLMX_ID(IStringToInterfaceMap),
        VLMX_ID(IReadStreamCreator), VLMX_ID(IFileStreamFactory), VLMX_ID(IFilesystemObjectCreator),
        VLMX_ID(IXADirectory), VLMX_ID(IXAFile), VLMX_ID(IXAVolume), VLMX_ID(IUDFNode),
        VLMX_ID(IWeakReadStream), VLMX_ID(IReadStreamBase), VLMX_ID(IMemoryAllocator), VLMX_ID(IMemoryBlock),
    };
    std::map<int32_t, std::string> owners;
    for (const auto& [name, id] : ids) {
        const auto [it, added] = owners.emplace(id, name);
        EXPECT_TRUE(added) << name << " and " << it->second << " share id " << id;
    }
}

// An extension's operations follow its base's in one table, so a stream
// queried for 163 and an XA volume queried for 27 may answer the same pointer.
static_assert(std::is_base_of_v<IReadStreamBase, IReadStream>);
static_assert(std::is_base_of_v<INode, IDirectory> && std::is_base_of_v<INode, IFile>);
static_assert(std::is_base_of_v<IDirectory, IXADirectory> && std::is_base_of_v<IFile, IXAFile>);
static_assert(std::is_base_of_v<IVolume, IISOVolume> && std::is_base_of_v<IISOVolume, IXAVolume>);
static_assert(std::is_base_of_v<IVolume, IUDFVolume> && std::is_base_of_v<INode, IUDFNode>);

}  // namespace
}  // namespace vlmx
