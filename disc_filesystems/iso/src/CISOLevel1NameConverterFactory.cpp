/*
 * Creates Level 1 converters that share the factory's manager; a failed allocation returns null
 * rather than throwing.
 */
#include "disc_filesystems/iso/CISOLevel1NameConverterFactory.h"

#include <new>

#include "disc_filesystems/iso/CISOLevel1NameConverter.h"

CISOLevel1NameConverterFactory::CISOLevel1NameConverterFactory(vlmx::IManager* manager)
    : CISONameConverterFactoryBase(manager) {}

vlmx::INameConverter* CISOLevel1NameConverterFactory::createNameConverter() {
    return new (std::nothrow) CISOLevel1NameConverter(m_manager);
}
