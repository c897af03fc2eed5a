#include "fake/fake_platform.h"

void FakeReset() {
  FakeHostReset();
  FakeClockReset();
  FakeWindowReset();
  FakeRegistryReset();
  FakeDialogsReset();
  FakeJoysticksReset();
  FakeSoundReset();
  FakeTrackerReset();
}
