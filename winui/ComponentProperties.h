// What a form description may set on each class of the layer, under the names it uses: the
// one place that knows the description's vocabulary. The widgets offer typed setters only.
#pragma once

#include "pure/PropertyTable.h"

// A component without a window: its designer position only.
const PropertyTable& ComponentProperties();
const PropertyTable& ControlProperties();
const PropertyTable& FormProperties();
const PropertyTable& LabelProperties();
const PropertyTable& CheckBoxProperties();
const PropertyTable& MemoProperties();
