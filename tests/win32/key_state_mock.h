// The key state that this test program's own calls of GetKeyState and
// GetAsyncKeyState see (its imports of them redirected), so that a test
// holds a key or mouse button, in the thread's state, the desktop's or
// both, without typing on the desktop.
#pragma once

// Redirects (once) and clears: nothing is held.
void UseMockKeyState();
// The real functions answer again.
void StopMockKeyState();
void SetMockKeyHeld(int vk, int threadState, int asyncState);
