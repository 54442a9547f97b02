// The component classes that a form description may name, each with what it takes.
#pragma once

#include "pure/FormReader.h"

#include <string>

// The class of that name, or null for an unknown one.
const ComponentClass* FindComponentClass(const std::string& className);
