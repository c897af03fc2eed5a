#include "core/module_state.h"

#include <cstring>

#include "engine/traffic_list.h"
#include "features/approach_view.h"
#include "features/command_handler.h"
#include "features/fly_by.h"
#include "features/scenery_padlock.h"
#include "features/traffic_track.h"
#include "features/view_presets.h"
#include "host/host_vars.h"
#include "input/joysticks.h"
#include "input/key_bindings.h"
#include "math/random.h"
#include "sound/effect_sound_set.h"

static ModuleState g_module;

ModuleState& Module() { return g_module; }

void ResetModuleState() {
  ModuleState& m = g_module;
  std::memset(&m, 0, sizeof m);
  SetDefaultSettings(&m.settings);
  m.features.settings = &m.settings;
  m.features.aircraft = &m.aircraft;
  m.features.engine = &m.engine;
  m.features.tower = &m.tower;
  m.features.mainWindow = &m.hostMainWindow;
  m.features.hostRootDir = m.hostRootDir;

  ResetFlyBy();
  ResetApproachView();
  ResetTrafficTrack();
  ResetSceneryPadlock();
  ResetViewPresets();
  BindCommandHandler(m.features);

  ResetEffectSounds(EffectSoundContext{&m.settings, m.hostRootDir, &m.hostMainWindow});
  ResetHostVars();
  ResetTrafficList();
  ResetKeyBindings();
  ResetJoysticks();
  SetRandomState(1);
}
