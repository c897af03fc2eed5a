// The module's engine and the host's views: what it takes over from the
// host's own controls and what it writes back.
#include <gtest/gtest.h>

#include <cstdlib>

#include "e2e/standin_run.h"

namespace {

// Head effects off, so that the view shows the engine's plain eyepoint.
const char kCalmStart[] =
    "option record-tower off\n"
    "registry-clear\n"
    "registry-set ViewTurbOn 0\n"
    "registry-set GroundTurbOn 0\n"
    "registry-set BuffetTurbOn 0\n"
    "load\n"
    "command InternalPilotView post\n"
    "frames 12 dt 0.1\n";

// A missing field reads as 0, because atof gives 0 for the empty string that Field returns.
double Number(const std::string& line, const char* key) { return std::atof(Field(line, key).c_str()); }

}  // namespace

TEST(Views, HostChangesAreTakenOverByTheEngine) {
  StandinRun run = RunStandin(std::string(kCalmStart) +
                              "view rotate 30 10\n"
                              "frames 1 dt 0.1\n"
                              "view zoom 2\n"
                              "view eye-adjust 0.25 0 0\n"
                              "frames 1 dt 0.1\n"
                              "view rotate 10 0\n"
                              "view step 2\n"  // 90 degrees more, written back as 0
                              "frames 1 dt 0.1\n"
                              "frames 1 dt 0.1\n"
                              "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  std::vector<std::string> views = run.With("view frame=");
  // kCalmStart already runs 12 frames, so the four frames scripted here are views[12] to
  // views[15].
  ASSERT_EQ(views.size(), 16u) << run.Dump();
  const std::string& turned = views[12];
  EXPECT_NEAR(Number(turned, "heading"), 30.0, 0.01) << turned;
  EXPECT_NEAR(Number(turned, "pitch"), 10.0, 0.01) << turned;
  EXPECT_NEAR(Number(turned, "bank"), 0.0, 0.01) << turned;
  EXPECT_EQ(Field(turned, "f28"), "7");  // the engine never changes +0x28
  const std::string& zoomed = views[13];
  EXPECT_EQ(Field(zoomed, "zoom"), "2.0000") << zoomed;
  // The eye-adjust of 0.25 0 0 moves only the first number: -0.5 + 0.25 = -0.25. The heading set a
  // frame earlier must survive it.
  EXPECT_EQ(Field(zoomed, "eye"), "-0.2500,1.0000,2.0000") << zoomed;
  EXPECT_NEAR(Number(zoomed, "heading"), 30.0, 0.01) << zoomed;
  const std::string& stepped = views[14];
  // 30 from before, 10 from the rotate and 90 from the two steps make 130.
  EXPECT_NEAR(Number(stepped, "heading"), 130.0, 0.01) << stepped;
  EXPECT_EQ(Field(stepped, "step24"), "0") << stepped;
  // The step written back as 0 must not be applied again; a second turn by 90 would give 220 here.
  EXPECT_NEAR(Number(views[15], "heading"), 130.0, 0.01) << views[15];
}

TEST(Views, SpotViewIsMirroredAndUnknownLayoutsAreLeftAlone) {
  StandinRun run = RunStandin(std::string(kCalmStart) +
                              "view show spot\n"
                              "view spot heading 90 distance 100 height 10 zoom 1.5\n"
                              "frames 1 dt 0.1\n"
                              "view show extra cockpit\n"
                              "view rotate 45 0\n"
                              "frames 1 dt 0.1\n"
                              "view layout 6\n"
                              "frames 1 dt 0.1\n"
                              "unload\n");
  ASSERT_TRUE(run.Ended()) << run.Dump();
  std::vector<std::string> views = run.With("view frame=");
  ASSERT_EQ(views.size(), 15u) << run.Dump();
  EXPECT_EQ(Field(views[12], "name"), "spot");
  // These are the numbers the host was given: the loaded module must not change them.
  EXPECT_EQ(Field(views[12], "spot"), "90.000,100.000,10.000,1.5000") << views[12];
  // The first window shows a view of another kind: the second one is used.
  EXPECT_EQ(Field(views[13], "name"), "cockpit");
  // The 45 degrees count from the cockpit's own heading of 0; the spot view's 90 must not leak in.
  EXPECT_NEAR(Number(views[13], "heading"), 45.0, 0.01) << views[13];
  // Layout 6 gives the host no view to record, and the module has to get through such a frame
  // without a crash.
  EXPECT_EQ(views[14], "view frame=15 none");
  EXPECT_EQ(run.Count("crash"), 0);
}

TEST(Views, TheCockpitShownWhileAPilotKeyIsHeldStaysTheCockpit) {
  StandinRun run = RunStandin(std::string(kCalmStart) +
                                  "view show spot\n"
                                  "frames 5 dt 0.1\n"
                                  "key down W\n"
                                  "frames 2 dt 0.1\n"
                                  "view show cockpit\n"
                                  "frames 3 dt 0.1\n"
                                  "key up W\n"
                                  "frames 2 dt 0.1\n"
                                  "unload\n",
                              {{"Sightvantage2004.cfg", "[Keyboard]\r\n\r\nPilotForward=W,DOUBLE\r\n\r\n"}});
  ASSERT_TRUE(run.Ended()) << run.Dump();
  const std::vector<std::string> views = run.With("view frame=");
  ASSERT_EQ(views.size(), 24u) << run.Dump();
  // The 12 start frames, 5 in the spot view and 2 with the key down come first, so index 19 is the
  // first frame with the cockpit shown again. Indexes 22 and 23 follow the release of the key.
  for (size_t i = 19; i < views.size(); ++i) {
    EXPECT_EQ(Field(views[i], "name"), "cockpit") << views[i];
    EXPECT_EQ(Field(views[i], "type"), "2") << views[i];
  }
  // Walked forward from the cockpit's own eye while the key was held.
  const std::string eye = Field(views.back(), "eye");
  // Walking forward changes the third number, so it is cut off at the last comma; the other two
  // must still be those of the cockpit.
  EXPECT_EQ(eye.substr(0, eye.rfind(',')), "-0.5000,1.0000") << views.back();
}

// Another record of the cockpit's kind shown while a Pilot key is held: it
// is taken over with its own eye, not given the first record's.
TEST(Views, AnotherCockpitRecordShownWhileAPilotKeyIsHeldKeepsItsOwnFields) {
  StandinRun run = RunStandin(std::string(kCalmStart) +
                                  "view type 2 extra\n"
                                  "key down W\n"
                                  "frames 2 dt 0.1\n"
                                  "view show extra\n"
                                  "frames 3 dt 0.1\n"
                                  "key up W\n"
                                  "frames 2 dt 0.1\n"
                                  "view show cockpit\n"
                                  "frames 1 dt 0.1\n"
                                  "unload\n",
                              {{"Sightvantage2004.cfg", "[Keyboard]\r\n\r\nPilotForward=W,DOUBLE\r\n\r\n"}});
  ASSERT_TRUE(run.Ended()) << run.Dump();
  const std::vector<std::string> views = run.With("view frame=");
  ASSERT_EQ(views.size(), 20u) << run.Dump();
  for (size_t i = 14; i < 19; ++i) {
    EXPECT_EQ(Field(views[i], "name"), "extra") << views[i];
    EXPECT_EQ(Field(views[i], "type"), "2") << views[i];
    // Its own eye (base 0), walked forward while the key was held.
    const std::string eye = Field(views[i], "eye");
    EXPECT_EQ(eye.substr(0, eye.rfind(',')), "0.0000,0.0000") << views[i];
  }
  // The cockpit record kept its own eye too.
  EXPECT_EQ(Field(views[19], "name"), "cockpit") << views[19];
  const std::string eye = Field(views[19], "eye");
  EXPECT_EQ(eye.substr(0, eye.rfind(',')), "-0.5000,1.0000") << views[19];
}
