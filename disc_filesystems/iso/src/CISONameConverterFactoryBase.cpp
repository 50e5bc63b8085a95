/*
 * Holds a manager reference for the factory's lifetime, taken on construction and released on
 * destruction; a null manager is allowed.
 */
#include "disc_filesystems/iso/CISONameConverterFactoryBase.h"

#include "vlmx/IManager.h"

CISONameConverterFactoryBase::CISONameConverterFactoryBase(vlmx::IManager* manager) : m_manager(manager) {
    if (m_manager)
        m_manager->AddRef();
}

CISONameConverterFactoryBase::~CISONameConverterFactoryBase() {
    if (m_manager)
        m_manager->Release();
}
