/*
 * Factory that returns a new Romeo name converter, with its default limits, bound to the factory's
 * manager, or null when allocation fails.
 */
#include "disc_filesystems/iso/CISORomeoNameConverterFactory.h"

#include <new>

#include "disc_filesystems/iso/CISORomeoNameConverter.h"

CISORomeoNameConverterFactory::CISORomeoNameConverterFactory(vlmx::IManager* manager)
    : CISONameConverterFactoryBase(manager) {}

vlmx::INameConverter* CISORomeoNameConverterFactory::createNameConverter() {
    return new (std::nothrow) CISORomeoNameConverter(m_manager);
}
