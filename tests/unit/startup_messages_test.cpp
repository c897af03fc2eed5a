/*
 * Checks which texts are shown at start for a missing window and refused hooks, and in what order.
 */
#include "core/startup_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(StartupMessages, OneBoxPerFaultInTheOrderShown) {
  struct Case {
    int windowFound;
    // refusedHooks is a set of bits, one per hook, so 3 means both.
    int refusedHooks;
    std::vector<std::string> texts;
  };
  const std::string hook = "Sightvantage: Unable to set hook";
  const Case cases[] = {
      {1, 0, {}},
      {0, 0, {"FS window not found"}},
      {1, 1, {hook}},
      {1, 2, {hook}},
      // Both hooks refused: two identical boxes, one per hook.
      {1, 3, {hook, hook}},
      {0, 3, {"FS window not found", hook, hook}},
  };
  for (const Case& c : cases) {
    const char* out[kMaxStartupMessages] = {};
    const int n = StartupMessages(c.windowFound, c.refusedHooks, out);
    // A wrong count ends the test here, before the loop could read past the expected texts.
    ASSERT_EQ(static_cast<int>(c.texts.size()), n) << c.windowFound << " " << c.refusedHooks;
    for (int i = 0; i < n; ++i) EXPECT_EQ(c.texts[i], out[i]) << c.windowFound << " " << c.refusedHooks << " " << i;
  }
}
