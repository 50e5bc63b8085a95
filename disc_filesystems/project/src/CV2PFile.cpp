/*
 * Reading goes through the builder manager's stream creator with the project node's source. The
 * copy flag tells whether the project node answers the copy mark.
 */
#include "CV2PFile.h"

#include "disc_filesystems/engine/builderManager.h"
#include "vlmx/IManager.h"
#include "vlmx/IReadStreamCreator.h"

using namespace vlmx;

IReadStream* CV2PFile::openReadStream() {
    IManager* manager = getBuilderManager();
    if (!manager)
        return nullptr;
    IReadStreamCreator* creator = nullptr;
    manager->QueryInterface(IReadStreamCreator::kId, reinterpret_cast<void**>(&creator));
    manager->Release();
    // Null when the manager offers no stream creator face.
    if (!creator)
        return nullptr;
    IString* source = m_projectNode->getSource();
    IReadStream* stream = source ? creator->CreateReadStream(source, 0) : nullptr;
    if (source)
        source->Release();
    creator->Release();
    return stream;
}

bool CV2PFile::getCopyFlag() {
    void* mark = nullptr;
    if (!m_projectNode->QueryInterface(kCopyMarkId, &mark) || !mark)
        return false;
    // Only the mark's presence matters, so its reference is dropped at once.
    static_cast<IInterface*>(mark)->Release();
    return true;
}
