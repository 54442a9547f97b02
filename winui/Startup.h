// The program file's main routine, which the layer's start-up code calls once the platform
// is initialised.
#pragma once

void ProgramMain();
