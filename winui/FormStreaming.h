// Forms built from their stored descriptions: the one place that knows the description
// reader and the component classes a description may name.
#pragma once

#include "Form.h"
#include "pure/Published.h"

// Builds the form's components from the description stored under its class name, binds the
// published fields and handlers by name, then adapts the layout to the screen density.
// Raises EReadError naming the line and what is wrong with it.
void ReadFormDescription(TForm& form, const TPublished& published);
