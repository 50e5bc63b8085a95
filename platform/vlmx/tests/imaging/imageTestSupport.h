#pragma once
// Image tests through the entry points: the data project's image prepared
// by the creator and the writer, written by the serializer, and the
// independent tools that read the files back.

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/THold.h"
#include "creator/projectTreeSupport.h"
#include "vlmx/IDiscImageCreatorFactory.h"
#include "vlmx/IMultiURLSerializer.h"
#include "vlmx/ISessionedDiscImage.h"
#include "vlmx/ISessionedDiscImageWriter.h"

namespace vlmx::engine::imageTest {

using projectTree::text;

// The exit code of a shell command, its output discarded.
inline int run(const std::string& command) {
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The standard output of a shell command.
inline std::string output(const std::string& command) {
    std::string text;
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    ::pclose(pipe);
    return text;
}

inline std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

inline IMultiURLSerializer* serializer() {
    IMultiURLSerializer* answer = nullptr;
    VLMX_Project_GetGlobalMultiURLSerializer(IMultiURLSerializer::kId, reinterpret_cast<void**>(&answer));
    return answer;
}

inline bool writeSource(IInterface* source, const std::filesystem::path& path,
                 const std::string& formatName = "fileformat.discimage.iso") {
    THold<IMultiURLSerializer> held(serializer());
    THold<IString> target(text(path.string()));
    THold<IString> format(text(formatName));
    return held && held->WriteSource(source, target.get(), format.get(), 0);
}

// The prepared image of the project (one reference), through the data
// factory's creator and the writer; null when a step refuses.
inline ISessionedDiscImage* preparedImage(IDataProject* project) {
    THold<IDiscImageCreatorFactory> factory(VLMX_CreateMSISODiscImageCreatorFactory());
    THold<IInterface> creator(factory ? factory->CreateCreator(project, 0) : nullptr);
    ISessionedDiscImageWriter* writer = nullptr;
    if (!creator || !VLMX_Project_CreateSessionedDiscImageWriter(ISessionedDiscImageWriter::kId,
                                                                 reinterpret_cast<void**>(&writer)))
        return nullptr;
    THold<ISessionedDiscImageWriter> heldWriter(writer);
    if (!writer->SetCreator(creator.get()) || !writer->PrepareImageStreams() || !writer->PrepareForWriting())
        return nullptr;
    THold<IInterface> source(writer->GetSourceObject());
    ISessionedDiscImage* image = nullptr;
    if (source)
        source->QueryInterface(ISessionedDiscImage::kId, reinterpret_cast<void**>(&image));
    return image;
}

inline std::string contentOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace vlmx::engine::imageTest
