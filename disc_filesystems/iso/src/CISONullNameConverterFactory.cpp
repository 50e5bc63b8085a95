/*
 * Factory that hands out a new null name converter sharing the factory's manager, or null when
 * allocation fails.
 */
#include "disc_filesystems/iso/CISONullNameConverterFactory.h"

#include <new>

#include "disc_filesystems/iso/CISONullNameConverter.h"

CISONullNameConverterFactory::CISONullNameConverterFactory(vlmx::IManager* manager)
    : CISONameConverterFactoryBase(manager) {}

vlmx::INameConverter* CISONullNameConverterFactory::createNameConverter() {
    return new (std::nothrow) CISONullNameConverter(m_manager);
}
