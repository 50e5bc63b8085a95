/*
 * Creates Joliet converters with restricted set to 1, which also replace '"', '<', '>' and '|'
 * with '_'; a failed allocation returns null.
 */
#include "disc_filesystems/iso/CISOJolietRestrictedNameConverterFactory.h"

#include <new>

#include "disc_filesystems/iso/CISOJolietNameConverter.h"

CISOJolietRestrictedNameConverterFactory::CISOJolietRestrictedNameConverterFactory(vlmx::IManager* manager)
    : CISONameConverterFactoryBase(manager) {}

vlmx::INameConverter* CISOJolietRestrictedNameConverterFactory::createNameConverter() {
    return new (std::nothrow) CISOJolietNameConverter(m_manager, 1);
}
