#pragma once
// One favorite: a shortcut to a file or folder of another file system that
// remembers the target's URI, name, icons, size, time, attributes and kind as
// they were when it was added, so the list shows without touching targets.

#include <cstdint>

#include "peru/CObject.h"
#include "peru/IFileObject.h"
#include "peru/IFileSystem.h"
#include "peru/IValueStore.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru {

class CFavoritesFileObject : public CObject, public virtual IFileObject {
public:
    // A null URI or icon URI, or an empty name, take the target's own.
    CFavoritesFileObject(const P<IFileSystem>& fileSystem, const String& key, const P<IFileObject>& target,
                         const String& name, const P<IURI>& iconURI, const P<IURI>& uri);
    // Reads a favorite saved in the store; it has no file system until set.
    CFavoritesFileObject(const String& key, const P<IValueStore>& store);

    // The name of the favorite's sub-store.
    virtual String getKey();

    void save(const P<IValueStore>& store);
    P<IFileSystem> getFileSystem();
    void setFileSystem(const P<IFileSystem>& fileSystem);

    bool isFolder() override;
    bool isFile() override;
    bool isContainer() override;
    bool canContainFolders() override;
    bool canContainFiles() override;
    String getName() override;
    int64_t getSize() override;
    int64_t getLastAccessTimeMicros() override;
    int64_t getModifiedTimeMicros() override;
    int64_t getCreatedTimeMicros() override;
    // Ignored: a favorite mirrors its target.
    void setCreatedTimeMicros(int64_t micros) override;
    uint32_t getAttributes() override;
    // Ignored: a favorite mirrors its target.
    void setAttributes(uint32_t attributes) override;
    P<IURI> getURI() override;
    // Icons valid only in the process that made them are asked anew from the
    // target; without a usable stored icon, the folder or file-type icon.
    P<IURI> getIcon(bool open) override;
    String getTypeDescription() override;

private:
    P<IURI> m_uri;
    P<IURI> m_openIcon;
    P<IURI> m_closedIcon;
    String m_name;
    String m_key;
    int64_t m_size = 0;
    int64_t m_time = 0;
    uint32_t m_attributes = 0;
    bool m_isFile = false;
    P<IFileSystem> m_fileSystem;
};

} // namespace peru
