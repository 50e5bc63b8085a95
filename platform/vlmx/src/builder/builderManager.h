#pragma once
// The builder's manager pointer lives in the builder's engine library; this
// name stays for the engine's own sources and tests.
#include "disc_filesystems/engine/builderManager.h"
