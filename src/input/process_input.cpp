#include "input/process_input.h"

// Bindings arrive with the input processing; until then nothing is consumed.
int ProcessInput(ViewEngine*, WindowHandle, unsigned, uintptr_t, intptr_t) { return 0; }
