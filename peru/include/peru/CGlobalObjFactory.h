#pragma once
// The registry of process-wide objects. Each object is requested through an
// accessor (getGlobalObject), identified by that accessor's own key, created
// on the first request by the accessor's creator, kept until the factory is
// cleared and released newest first.

#include <cstdint>
#include <deque>
#include <map>

#include "peru/CObject.h"
#include "peru/IMutex.h"
#include "peru/IMutexFactory.h"
#include "peru/P.h"

namespace peru {

class CGlobalObjFactory : public CObject {
public:
    // Type-erased holder of one global object.
    class IPtrHolder {
    public:
        virtual ~IPtrHolder() = default;
        virtual void destroy() { delete this; }
        virtual void* get() = 0;
    };

    template <class I>
    class CPtrHolderImpl : public IPtrHolder {
    public:
        explicit CPtrHolderImpl(I* object) : m_pointer(new P<I>(object)) {}
        ~CPtrHolderImpl() override { delete m_pointer; }
        void* get() override { return m_pointer; }

    private:
        P<I>* m_pointer;
    };

    // The process-wide holder of the factory.
    struct Holder {
        P<CGlobalObjFactory> factory;
        uint32_t readyMarker[2] = {0, 0};
        uint32_t constructionMarker[2] = {0, 0};

        Holder();
        ~Holder();
    };

    static constexpr uint32_t READY_MARKER[2] = {0x3D92A405, 0x73DF5089};
    static constexpr uint32_t CONSTRUCTION_MARKER[2] = {0x4EA3B516, 0x84E0619A};

    // A creator receives an empty P<I>, stores a new object in it and returns it.
    template <class I>
    using Creator = P<I>& (*)(P<I>&);

    CGlobalObjFactory();
    ~CGlobalObjFactory() override;

    static Holder& getInstance();

    // The kept P<I> for key, created by creator on the first request. The
    // pointer stays valid until the factory is cleared; no reference is added.
    template <class I>
    P<I>* getOrCreate(const void* key, Creator<I> creator) {
        struct Make {
            static IPtrHolder* make(void* context) {
                P<I> object;
                reinterpret_cast<Creator<I>>(context)(object);
                return new CPtrHolderImpl<I>(object.get());
            }
        };
        return static_cast<P<I>*>(
            getOrCreateHolder(key, &Make::make, reinterpret_cast<void*>(creator))->get());
    }

    // Releases every global object, newest first, and empties the registry.
    void clear();

private:
    IPtrHolder* getOrCreateHolder(const void* key, IPtrHolder* (*make)(void*), void* context);

    struct Created {
        const void* key;
        IPtrHolder* holder;
    };

    std::map<const void*, IPtrHolder*> m_registry;  // guarded by m_registryLock
    std::deque<Created> m_creationOrder;            // guarded by m_registryLock
    P<IMutexFactory> m_mutexFactory;
    P<IMutex> m_creationLock;
    P<IMutex> m_registryLock;
};

} // namespace peru
