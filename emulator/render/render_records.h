// The renderer's column chain record now lives with the module ABI, since the modules read it.
#pragma once

#include "host/abi.h"
