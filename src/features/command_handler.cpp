#include "features/command_handler.h"

// No command is handled here yet; the engine's own commands still work.
int CommandHandler(int, int, const KeyBinding*) { return 0; }
