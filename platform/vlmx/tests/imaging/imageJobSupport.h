#pragma once
// One image job through the entry points as the program runs it: the data
// factory's creator of a project, the sessioned image writer that prepares
// it, and the serializer that writes the writer's source object.

#include <filesystem>
#include <string>

#include "core/THold.h"
#include "creator/projectTreeSupport.h"
#include "vlmx/IDiscImageCreatorFactory.h"
#include "vlmx/IMultiURLSerializer.h"
#include "vlmx/ISessionedDiscImageWriter.h"
#include "vlmx/entryPoints.h"

namespace vlmx::engine::imageJob {

class CImageJob {
public:
    explicit CImageJob(IDataProject* project) {
        THold<IDiscImageCreatorFactory> factory(VLMX_CreateMSISODiscImageCreatorFactory());
        m_creator = factory ? factory->CreateCreator(project, 0) : nullptr;
        VLMX_Project_CreateSessionedDiscImageWriter(ISessionedDiscImageWriter::kId, reinterpret_cast<void**>(&m_writer));
        if (m_writer && m_creator)
            m_writer->SetCreator(m_creator);
    }
    ~CImageJob() {
        for (IInterface* held : {static_cast<IInterface*>(m_writer), m_creator})
            if (held)
                held->Release();
    }
    CImageJob(const CImageJob&) = delete;
    CImageJob& operator=(const CImageJob&) = delete;

    // The creator's face of interface Face (one reference), or null.
    template <class Face>
    Face* creatorAs() const {
        void* face = nullptr;
        return m_creator && m_creator->QueryInterface(Face::kId, &face) ? static_cast<Face*>(face) : nullptr;
    }
    ISessionedDiscImageWriter* writer() const { return m_writer; }

    bool prepare() const { return m_writer && m_creator && m_writer->PrepareImageStreams() && m_writer->PrepareForWriting(); }

    // The writer's source object written to path in the format.
    bool write(const std::filesystem::path& path, const std::string& format = "fileformat.discimage.iso") const {
        IMultiURLSerializer* serializer = nullptr;
        VLMX_Project_GetGlobalMultiURLSerializer(IMultiURLSerializer::kId, reinterpret_cast<void**>(&serializer));
        THold<IMultiURLSerializer> held(serializer);
        THold<IInterface> source(m_writer ? m_writer->GetSourceObject() : nullptr);
        THold<IString> target(projectTree::text(path.string()));
        THold<IString> name(projectTree::text(format));
        return serializer && source && serializer->WriteSource(source.get(), target.get(), name.get(), 0);
    }

private:
    IInterface* m_creator = nullptr;
    ISessionedDiscImageWriter* m_writer = nullptr;
};

}  // namespace vlmx::engine::imageJob
