# The module's own effect sounds, synthesised at build time by a small host
# program into <build>/Sightvantage/Sound: the layout below the simulator's
# folder in which the module looks for them.

# The generator runs on the build machine, also in the cross build.
find_program(SV_HOST_CXX NAMES c++ g++ REQUIRED)
set(SV_SOUND_GENERATOR_SOURCE ${CMAKE_SOURCE_DIR}/tools/effect_sounds/make_effect_sounds.cpp)
set(SV_SOUND_GENERATOR ${CMAKE_BINARY_DIR}/tools/make_effect_sounds)
set(SV_EFFECT_SOUND_DIR ${CMAKE_BINARY_DIR}/Sightvantage/Sound)
set(SV_EFFECT_SOUND_NAMES
  "Wind 4-9.wav" "Wind 10-X.wav" "Stress.wav" "Walk.wav" "Run.wav" "Crouch.wav"
  "Ground Noise.wav" "Overspeed Noise.wav" "Screech1.wav" "Screech2.wav"
  "Turbulence1.wav" "Turbulence2.wav" "Touchdown.wav")
set(SV_EFFECT_SOUND_FILES "")
foreach(name IN LISTS SV_EFFECT_SOUND_NAMES)
  list(APPEND SV_EFFECT_SOUND_FILES "${SV_EFFECT_SOUND_DIR}/${name}")
endforeach()

add_custom_command(OUTPUT ${SV_SOUND_GENERATOR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/tools
  COMMAND ${SV_HOST_CXX} -O2 -std=c++17 -o ${SV_SOUND_GENERATOR} ${SV_SOUND_GENERATOR_SOURCE}
  DEPENDS ${SV_SOUND_GENERATOR_SOURCE}
  COMMENT "Building the effect sound generator")
add_custom_command(OUTPUT ${SV_EFFECT_SOUND_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SV_EFFECT_SOUND_DIR}
  COMMAND ${SV_SOUND_GENERATOR} ${SV_EFFECT_SOUND_DIR}
  DEPENDS ${SV_SOUND_GENERATOR}
  COMMENT "Synthesising the effect sounds")
add_custom_target(effect_sounds ALL DEPENDS ${SV_EFFECT_SOUND_FILES})

# The package: the files go to Sightvantage\Sound below the simulator's folder.
install(FILES ${SV_EFFECT_SOUND_FILES} DESTINATION Sightvantage/Sound)

# The Wine tests play them.
target_compile_definitions(sv_win32_tests PRIVATE SV_EFFECT_SOUND_DIR="${SV_EFFECT_SOUND_DIR}")
add_dependencies(sv_win32_tests effect_sounds)
if(TARGET sv_e2e_tests)
  target_compile_definitions(sv_e2e_tests PRIVATE SV_EFFECT_SOUND_DIR="${SV_EFFECT_SOUND_DIR}")
  add_dependencies(sv_e2e_tests effect_sounds)
endif()

# The wave reader's fallback to the executable's resources is tested on two
# of the sounds built into the test program.
enable_language(RC)
configure_file(${CMAKE_SOURCE_DIR}/tests/win32/wave_resources.rc.in ${CMAKE_BINARY_DIR}/wave_resources.rc @ONLY)
target_sources(sv_win32_tests PRIVATE ${CMAKE_BINARY_DIR}/wave_resources.rc)
set_source_files_properties(${CMAKE_BINARY_DIR}/wave_resources.rc PROPERTIES OBJECT_DEPENDS
  "${SV_EFFECT_SOUND_DIR}/Turbulence1.wav;${SV_EFFECT_SOUND_DIR}/Turbulence2.wav")
