// The virtual cockpit eyepoint and spot camera update.
#pragma once

struct ViewEngine;

// 1 when a virtual cockpit or spot view was updated.
int UpdateEyepoint(ViewEngine* engine, int checkHost);
void StartViewTransition(ViewEngine* engine);
