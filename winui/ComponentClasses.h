// The component classes that a form description may name.
#pragma once

#include "pure/Component.h"

#include <string>

// A new component of the named class owned by `owner`, or null for an unknown class.
TComponent* CreateComponentOfClass(const std::string& className, TComponent& owner);
