#include "features/command_handler.h"

#include "features/feature_context.h"

static FeatureContext g_context;

void BindCommandHandler(const FeatureContext& c) { g_context = c; }

// No command is handled here yet; the engine's own commands still work.
int CommandHandler(int, int, const KeyBinding*) { return 0; }
