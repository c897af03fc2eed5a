// The setup dialog.
#include <windows.h>

#include "host/platform.h"

// The dialog arrives with its resource; until then there is nothing to show.
void PlatformShowSetupDialog(WindowHandle) {}
