#pragma once
// Registration of the table objects with the host and the script binding.

#include "integration/TableRegistration.h"
#include "integration/TableScriptBinding.h"
