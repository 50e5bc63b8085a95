/*
 * Creates Level 2 converters that share the factory's manager; a failed allocation returns null
 * rather than throwing.
 */
#include "disc_filesystems/iso/CISOLevel2NameConverterFactory.h"

#include <new>

#include "disc_filesystems/iso/CISOLevel2NameConverter.h"

CISOLevel2NameConverterFactory::CISOLevel2NameConverterFactory(vlmx::IManager* manager)
    : CISONameConverterFactoryBase(manager) {}

vlmx::INameConverter* CISOLevel2NameConverterFactory::createNameConverter() {
    return new (std::nothrow) CISOLevel2NameConverter(m_manager);
}
