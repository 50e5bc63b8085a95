/*
 * Declares the volume that shows one data project through vlmx::IISOVolume, plus a nested layer
 * face that sets its project, its listener and its active switch. The layer holds no count or
 * state of its own. Its AddRef, Release and QueryInterface go to the volume, setProject reaches
 * attach, setListener reaches listenWith, and setActive writes m_active, so both faces share one
 * lifetime and one reference count.
 */
#pragma once
#include <cstdint>

#include "disc_filesystems/engine/CInterface_Impl.h"
#include "disc_filesystems/project/IP2VLayer.h"
#include "vlmx/IISOVolume.h"

class CV2PDirectory;

namespace vlmx {
class IDiscImageCreatorListener;
class IFilesystemObject;
}

// The volume view of one data project (27, 34) with its layer part (20000).
class CV2PVolume final : public vlmx::CInterface_Impl<vlmx::IISOVolume, vlmx::IISOVolume::kId> {
public:
    // Both disc-type-appropriate bits, which filesystemNamesOfFlags names
    // DiscTypeAppropriate.Primary and DiscTypeAppropriate.Secondary; m_flags starts with this
    // value.
    static constexpr int32_t kInitialFlags = 0x3000000;

    // The one pointer handed in at construction, kept in m_streamCreator.
    explicit CV2PVolume(vlmx::IInterface* streamCreator);

    bool QueryInterface(int32_t id, void** out) override;

    bool prepare(int32_t relocateAll) override;
    vlmx::IReadStream* createReadStream() override;
    bool unprepare() override;
    bool isReadOnly() override;
    vlmx::IDirectory* getRootDirectory() override;
    int32_t reserved6() override;
    vlmx::IString* getLabel() override;
    bool setLabel(vlmx::IString* label) override;
    int64_t getCreatorValue(int32_t additionalFiles, int32_t additionalDirectories) override;
    bool assignToCreator(vlmx::IInterface* medium) override;
    bool checkWithCreator(vlmx::IInterface* medium) override;
    vlmx::INameConverterFactory* createNameConverterFactory() override;
    bool setFlags(int32_t flags) override;
    int32_t getFlags() override;
    bool hasJoliet() override;
    vlmx::IFile* addFile(vlmx::IString* name, vlmx::IDirectory* parent, vlmx::IReadStream* stream) override;
    vlmx::IEnum* enumerateFiles() override;
    void removeFile(vlmx::IFile* file) override;
    bool setBootImage(vlmx::IInterface* bootImage) override;
    bool setBootImageStream(vlmx::IReadStream* stream) override;
    vlmx::IInterface* getBootImage() override;
    vlmx::IReadStream* getBootImageStream() override;
    bool hasBootImage() override;

private:
    class CLayer final : public IP2VLayer {
    public:
        explicit CLayer(CV2PVolume& volume) : m_volume(volume) {}
        int32_t AddRef() override { return m_volume.AddRef(); }
        int32_t Release() override { return m_volume.Release(); }
        bool QueryInterface(int32_t id, void** out) override { return m_volume.QueryInterface(id, out); }
        bool setProject(vlmx::IDataProject* project) override { return m_volume.attach(project); }
        bool setListener(vlmx::IInterface* listener) override { return m_volume.listenWith(listener); }
        vlmx::IDataProject* getProject() override;
        vlmx::IInterface* getListener() override;
        void setActive(bool active) override { m_volume.m_active = active; }

    private:
        // Not counted: the layer is a member of the volume, so this reference stays valid as long
        // as the layer exists.
        CV2PVolume& m_volume;
    };

    // Private, so code outside the class cannot delete a volume directly and must go through its
    // reference count.
    ~CV2PVolume() override;

    bool attach(vlmx::IDataProject* project);
    bool listenWith(vlmx::IInterface* listener);
    // The listener's creator face (78) with a reference, or null.
    vlmx::IDiscImageCreatorListener* creatorListener();
    // The medium's writer-side item (9) handed to the listener's operation.
    bool askListener(vlmx::IInterface* medium, bool (vlmx::IDiscImageCreatorListener::*ask)(vlmx::IInterface*));
    void applyFlags();
    void detach();

    vlmx::IDataProject* m_project = nullptr;
    vlmx::IInterface* m_listener = nullptr;
    vlmx::IFilesystemObject* m_filesystem = nullptr;
    CV2PDirectory* m_root = nullptr;
    vlmx::IInterface* m_prepared = nullptr;
    int32_t m_flags = kInitialFlags;
    // Written by the layer's setActive; false until then.
    bool m_active = false;
    vlmx::IInterface* m_streamCreator;
    // Declared last, so it is built after every other member; it keeps only a reference back to
    // *this.
    CLayer m_layer{*this};
};
