# The measuring build of the module: the same objects as the shipped DLL,
# linked with its timed functions sent through src/win32/measure, and an
# export MeasuredSteps that the stand-in reads. Built as a file of its own
# name beside the module, never packaged or shipped; on by default so that
# the suite runs its scenarios (the surface search and the traffic step
# beside their floors, warm and cold).
option(SV_MEASURING_MODULE "Also build Sightvantage2004-measuring.dll, which times its steps" ON)
if(SV_MEASURING_MODULE)
  # The timed functions, by their linker names (see step_timing.cpp).
  set(SV_MEASURED_FUNCTIONS
    _Z14RunFrameUpdatev
    _Z19RunTrafficTrackStepRK14FeatureContext
    _Z15ReadTrafficListP11TrafficItemi
    _Z17FindWalkerSurfacePK10ViewEngineP12SurfaceProbe)
  add_library(Sightvantage2004Measuring SHARED
    src/win32/module_entry.cpp src/win32/measure/step_timing.cpp src/win32/measure/Sightvantage2004Measuring.def
    $<TARGET_OBJECTS:sv_portable> $<TARGET_OBJECTS:sv_win32> $<TARGET_OBJECTS:sv_resources>)
  set_target_properties(Sightvantage2004Measuring PROPERTIES PREFIX "" OUTPUT_NAME Sightvantage2004-measuring)
  target_link_libraries(Sightvantage2004Measuring PRIVATE sv_project ${SV_STATIC_RUNTIME} ${SV_WIN32_LIBS})
  foreach(f ${SV_MEASURED_FUNCTIONS})
    target_link_options(Sightvantage2004Measuring PRIVATE -Wl,--wrap=${f})
  endforeach()
endif()
