# Win32 build: the module DLL, the simulator stand-in and the Wine-run tests.

# The headers offer nothing newer than Windows XP, the oldest system the
# simulator runs on.
add_compile_definitions(_WIN32_WINNT=0x0501 WINVER=0x0501)

# A user's machine has only Windows system DLLs: link the runtime statically.
set(SV_STATIC_RUNTIME -static -static-libgcc -static-libstdc++)
set(SV_WINE_STATE ${CMAKE_BINARY_DIR}/wine)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh ${SV_WINE_STATE})

file(GLOB SV_WIN32_SOURCES CONFIGURE_DEPENDS src/win32/*.cpp)
list(REMOVE_ITEM SV_WIN32_SOURCES ${CMAKE_SOURCE_DIR}/src/win32/module_entry.cpp)
set(SV_WIN32_LIBS user32 gdi32 advapi32 winmm comctl32 comdlg32 ole32 dinput8 dsound dxguid)

add_library(sv_win32 OBJECT ${SV_WIN32_SOURCES})
target_link_libraries(sv_win32 PUBLIC sv_project)

# The dialogs and the version record, compiled by windres. The C++ warning
# options mean nothing to it.
enable_language(RC)
add_library(sv_resources OBJECT src/win32/resources.rc)
set_property(TARGET sv_resources PROPERTY COMPILE_OPTIONS "")
target_include_directories(sv_resources PRIVATE src)

# The module.
add_library(Sightvantage2004 SHARED
  src/win32/module_entry.cpp src/win32/Sightvantage2004.def
  $<TARGET_OBJECTS:sv_portable> $<TARGET_OBJECTS:sv_win32> $<TARGET_OBJECTS:sv_resources>)
set_target_properties(Sightvantage2004 PROPERTIES PREFIX "" OUTPUT_NAME Sightvantage2004)
target_link_libraries(Sightvantage2004 PRIVATE sv_project ${SV_STATIC_RUNTIME} ${SV_WIN32_LIBS})
# Shipped stripped; no test needs its symbols.
target_link_options(Sightvantage2004 PRIVATE -s)
# An import outside the allow-list fails the build and is named.
set(SV_ALLOWED_IMPORTS ${CMAKE_SOURCE_DIR}/package/allowed-imports.txt)
add_custom_command(TARGET Sightvantage2004 POST_BUILD
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-dll.sh $<TARGET_FILE:Sightvantage2004> ${SV_ALLOWED_IMPORTS}
  VERBATIM)
include(cmake/measuring_module.cmake)

# GoogleTest, built from Debian's source package with the cross compiler.
set(SV_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources to build with the cross compiler")
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(${SV_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# The win32 thread variant has no std::mutex, which GoogleTest's headers name.
target_compile_options(gtest PUBLIC -include ${CMAKE_SOURCE_DIR}/tests/support/gtest_win32_mutex.h)
add_library(sv_wine_test_main OBJECT tests/support/wine_test_main.cpp)
target_link_libraries(sv_wine_test_main PRIVATE gtest)

# The fake seam, compiled once for the 32-bit unit tests.
add_library(sv_fake STATIC ${SV_FAKE_SOURCES})
target_link_libraries(sv_fake PUBLIC sv_project gtest)
target_include_directories(sv_fake PUBLIC ${CMAKE_SOURCE_DIR}/tests)

# The Wine test environment: one Xvfb, prefix and wineserver for the run.
add_test(NAME wine.start COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-env.sh start ${SV_WINE_STATE})
add_test(NAME wine.stop COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-env.sh stop ${SV_WINE_STATE})
set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine)
set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine)

# One Wine test program: its sources, the objects and libraries it links,
# its tests registered under a prefix. Every Wine test program is made here.
#   sv_wine_test_program(NAME PREFIX SOURCES ... OBJECTS ... LIBS ...)
function(sv_wine_test_program name prefix)
  cmake_parse_arguments(P "" "" "SOURCES;OBJECTS;LIBS" ${ARGN})
  add_executable(${name} ${P_SOURCES} ${P_OBJECTS} $<TARGET_OBJECTS:sv_wine_test_main>)
  target_link_libraries(${name} PRIVATE sv_project gtest ${P_LIBS} ${SV_STATIC_RUNTIME})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  if(P_SOURCES)
    gtest_add_tests(TARGET ${name} SOURCES ${P_SOURCES} TEST_PREFIX "${prefix}" TEST_LIST added)
    set_tests_properties(${added} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 120)
    set(SV_LAST_WINE_TESTS ${added} PARENT_SCOPE)
  endif()
endfunction()

# The portable unit tests again, 32-bit, against the fake seam.
sv_wine_test_program(sv_unit_tests "wine."
  SOURCES ${SV_UNIT_TEST_SOURCES}
  OBJECTS $<TARGET_OBJECTS:sv_portable>
  LIBS sv_fake)

# Tests of the Win32-bound code, against the real seam.
file(GLOB SV_WIN32_TEST_SOURCES CONFIGURE_DEPENDS tests/win32/*.cpp)
sv_wine_test_program(sv_win32_tests "win32."
  SOURCES ${SV_WIN32_TEST_SOURCES}
  OBJECTS $<TARGET_OBJECTS:sv_portable> $<TARGET_OBJECTS:sv_win32> $<TARGET_OBJECTS:sv_resources>
  LIBS ${SV_WIN32_LIBS} version)
target_compile_definitions(sv_win32_tests PRIVATE SV_MODULE_DLL="$<TARGET_FILE:Sightvantage2004>")
add_dependencies(sv_win32_tests Sightvantage2004)
# The built module's dialogs use the prefix's registry key that the
# end-to-end runs use too, and the captures with modifier keys held send
# keys through the desktop, where any other open capture dialog or simulator
# stand-in would take them: one at a time with all of those.
get_directory_property(SV_SHARED_STATE_TESTS TESTS)
list(FILTER SV_SHARED_STATE_TESTS INCLUDE REGEX "^win32\\.(ModuleDllDialogs|KeyCaptureWithModifiers|KeysDialogTest)\\.")
if(SV_SHARED_STATE_TESTS)
  set_tests_properties(${SV_SHARED_STATE_TESTS} PROPERTIES RESOURCE_LOCK sightvantage_registry)
endif()

# The dialog pictures of the manual are taken from the screen: no other
# window of a parallel test may stand over them.
get_directory_property(SV_PICTURE_TESTS TESTS)
list(FILTER SV_PICTURE_TESTS INCLUDE REGEX "^win32\\.(SetupDialogTest\\.LooksAsItsResourceSays|MotionDialogTest\\.LooksLikeTheSetupDialogAndShowsTheSettings|AboutDialog\\.|KeysDialogTest\\.(ListsTheFileBindingsAndOnlyCloseEndsIt|TheCommandListHoldsEveryCommandSorted|AddingACommandTwiceGivesTwoBindings))")
if(SV_PICTURE_TESTS)
  set_tests_properties(${SV_PICTURE_TESTS} PROPERTIES RUN_SERIAL TRUE)
endif()

# The exports and imports of the real file.
add_test(NAME dll.ExportsAndImports
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-dll.sh $<TARGET_FILE:Sightvantage2004> ${SV_ALLOWED_IMPORTS})
# The check names an import that the list lacks (here one the module surely has).
add_test(NAME dll.ImportOutsideTheListIsNamed
         COMMAND bash -c "grep -v '^USER32.DLL MessageBoxA$' \"$1\" >\"$3\" && ! out=$(\"$0\" \"$2\" \"$3\") && echo \"$out\" | grep -qx '  USER32.DLL MessageBoxA'"
                 ${CMAKE_SOURCE_DIR}/scripts/check-dll.sh ${SV_ALLOWED_IMPORTS} $<TARGET_FILE:Sightvantage2004>
                 ${CMAKE_BINARY_DIR}/allowed-imports-without-one.txt)
# The check itself: other exports, and an allow-list naming a function
# Windows XP lacks, fail it.
add_test(NAME dll.TheCheckRefusesOtherExportsAndWhatXPLacks
         COMMAND ${CMAKE_SOURCE_DIR}/tests/dll/check_dll_test.sh ${CMAKE_SOURCE_DIR}/scripts/check-dll.sh
                 $<TARGET_FILE:Sightvantage2004> ${SV_ALLOWED_IMPORTS} ${CMAKE_BINARY_DIR}/check-dll-test)
# Nothing but the fixed section may reach the stand-in's page 0x47D000.
add_test(NAME standin.FixedPageHoldsOnlyTheFixedSection
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-standin-image.sh $<TARGET_FILE:standin>)

# The simulator stand-in and the end-to-end tests that run the real DLL in it.
if(EXISTS ${CMAKE_SOURCE_DIR}/standin/CMakeLists.txt)
  add_subdirectory(standin)
endif()

# The module's own effect sounds.
include(cmake/effect_sounds.cmake)
include(cmake/demo_tools.cmake)
