#pragma once
// The property hints of the table objects.

#include "integration/PropertyHints.h"
