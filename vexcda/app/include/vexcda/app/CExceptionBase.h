#pragma once
// The application's exception base lives with the program services, so that
// the libraries below the application object (skins) derive from it too.

#include "vexcda/services/CExceptionBase.h"
