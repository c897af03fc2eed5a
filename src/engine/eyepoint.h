// The virtual cockpit eyepoint and spot camera update.
#pragma once

struct ViewEngine;

// 1 when a view of type 2 or 4 was updated.
int UpdateEyepoint(ViewEngine* engine, int checkHost);
void StartViewTransition(ViewEngine* engine);
