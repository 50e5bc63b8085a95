#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

#include "vlmx/IDataDiscImageCreatorOptions.h"
#include "vlmx/IDiscImageCapacity.h"
#include "vlmx/IDiscImageCreator.h"
#include "vlmx/IDiscImageCreatorListener.h"

class CISOVolume;

namespace vlmx {
class IDataProject;
class IMessageSink;
class ISessionedDiscImage;
}

namespace vlmx::engine {

// The creator of data discs (77), made by the data factory for a data
// project. Its listener side (78) sizes the image by laying the builder's
// volume out for the project as it stands, without reading file data, so the
// size is the image's length to the block. composeImage makes the image
// itself, which getCurrentObject then answers. Media are kept as given; the
// engine has no medium objects to match them against yet.
class CDataDiscImageCreator final : public IDiscImageCreator,
                                    public IDiscImageCreatorListener,
                                    public IDataDiscImageCreatorOptions,
                                    public IDiscImageCapacity {
public:
    // Null when the project is not a data project (89) or without memory.
    static CDataDiscImageCreator* create(IInterface* project);

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(int32_t id, void** out) override;

    // IDiscImageCreator
    IProject* getProject() override;
    bool setSourceMedium(IInterface* medium) override;

    // IDiscImageCreatorListener
    bool acceptsProject(IInterface* project) override;
    void setProject(IInterface* project) override;
    int64_t getCreatorValue(int32_t additionalFiles, int32_t additionalDirectories) override;
    bool assignMedium(IInterface* medium) override;
    bool checkMedium(IInterface* medium) override;
    IInterface* getCurrentObject() override;

    // IDataDiscImageCreatorOptions
    int32_t reserved1() override;
    int32_t reserved2() override;
    int32_t reserved3() override;
    int32_t reserved4() override;
    int32_t reserved5() override;
    int32_t reserved6() override;
    int32_t reserved7() override;
    int32_t reserved8() override;
    int32_t reserved9() override;
    int32_t reserved10() override;
    int32_t reserved11() override;
    int32_t reserved12() override;
    int32_t reserved13() override;
    int32_t reserved14() override;
    int32_t reserved15() override;
    int32_t reserved16() override;
    int32_t reserved17() override;
    int32_t reserved18() override;
    int32_t reserved19() override;
    int32_t reserved20() override;
    int32_t reserved21() override;
    int32_t reserved22() override;
    int32_t reserved23() override;
    int32_t reserved24() override;
    int32_t reserved25() override;
    int32_t reserved26() override;
    int32_t reserved27() override;
    int32_t reserved28() override;
    void setVideoFolder(bool videoFolder) override;
    bool isVideoFolder() override;

    // IDiscImageCapacity (its reserved slots are those above)
    bool setTargetMedium(IInterface* medium) override;
    int64_t getUsableCapacity(int32_t percent, int32_t flags) override;
    int64_t getImageSize() override;
    int64_t estimateFilesystemBytes(int32_t files, int32_t folders) override;

    // The builder's volume options for the project's file-system names.
    int32_t volumeOptions();
    // Lays the project out as the builder's volume and keeps its image as the
    // current object (85, one reference for the caller). Null when the
    // builder refuses the tree or prepare fails; the last error is then set.
    // context (may be null: the builder's job context) hears the builder.
    ISessionedDiscImage* composeImage(IMessageSink* context);
    // The creator behind an interface it answers (no reference), or null.
    static CDataDiscImageCreator* fromInterface(IInterface* object);

private:
    explicit CDataDiscImageCreator(IDataProject* project);
    ~CDataDiscImageCreator();

    // The project with a reference, or null.
    IDataProject* project();
    // Replaces a kept object (one reference each).
    void keep(IInterface*& slot, IInterface* object);

    std::atomic<int32_t> m_refCount{1};
    std::mutex m_lock;
    IDataProject* m_project = nullptr;
    IInterface* m_sourceMedium = nullptr;
    IInterface* m_targetMedium = nullptr;
    ISessionedDiscImage* m_image = nullptr;
    bool m_videoFolder = false;
};

}  // namespace vlmx::engine
