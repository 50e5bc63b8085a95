/*
 * Creates unrestricted Joliet converters that share the factory's manager; a failed allocation
 * returns null rather than throwing.
 */
#include "disc_filesystems/iso/CISOJolietNameConverterFactory.h"

#include <new>

#include "disc_filesystems/iso/CISOJolietNameConverter.h"

CISOJolietNameConverterFactory::CISOJolietNameConverterFactory(vlmx::IManager* manager)
    : CISONameConverterFactoryBase(manager) {}

vlmx::INameConverter* CISOJolietNameConverterFactory::createNameConverter() {
    return new (std::nothrow) CISOJolietNameConverter(m_manager, 0);
}
