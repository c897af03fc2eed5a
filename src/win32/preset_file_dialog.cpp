// The common file dialogs for view preset files.
#include <windows.h>

#include "host/platform.h"

// The dialogs arrive with the view presets; until then nothing is chosen.
int PlatformPresetFileDialog(WindowHandle, int, const char*, char*, int) { return 0; }
