# Win32 build: the module DLL, the simulator stand-in and the Wine-run tests.

# A user's machine has only Windows system DLLs: link the runtime statically.
set(SV_STATIC_RUNTIME -static -static-libgcc -static-libstdc++)
set(SV_WINE_STATE ${CMAKE_BINARY_DIR}/wine)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh ${SV_WINE_STATE})

file(GLOB SV_WIN32_SOURCES CONFIGURE_DEPENDS src/win32/*.cpp)
list(REMOVE_ITEM SV_WIN32_SOURCES ${CMAKE_SOURCE_DIR}/src/win32/module_entry.cpp)
set(SV_WIN32_LIBS user32 gdi32 advapi32 winmm comctl32 comdlg32 ole32 dsound dxguid)

add_library(sv_win32 OBJECT ${SV_WIN32_SOURCES})
target_include_directories(sv_win32 PUBLIC src)

# The module.
add_library(Sightvantage2004 SHARED
  src/win32/module_entry.cpp src/win32/Sightvantage2004.def
  $<TARGET_OBJECTS:sv_portable> $<TARGET_OBJECTS:sv_win32>)
set_target_properties(Sightvantage2004 PROPERTIES PREFIX "" OUTPUT_NAME Sightvantage2004)
target_include_directories(Sightvantage2004 PRIVATE src)
target_link_libraries(Sightvantage2004 PRIVATE ${SV_STATIC_RUNTIME} ${SV_WIN32_LIBS})

# GoogleTest, built from Debian's source package with the cross compiler.
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
target_compile_options(gtest PRIVATE -Wno-error)
target_compile_options(gtest_main PRIVATE -Wno-error)
add_library(sv_wine_test_main OBJECT tests/support/wine_test_main.cpp)
target_link_libraries(sv_wine_test_main PRIVATE gtest)

# The Wine test environment: one Xvfb, prefix and wineserver for the run.
add_test(NAME wine.start COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-env.sh start ${SV_WINE_STATE})
add_test(NAME wine.stop COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-env.sh stop ${SV_WINE_STATE})
set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine)
set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine)

function(sv_wine_tests target prefix)
  if(NOT ARGN)
    return()
  endif()
  gtest_add_tests(TARGET ${target} SOURCES ${ARGN} TEST_PREFIX "${prefix}" TEST_LIST added)
  set_tests_properties(${added} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 120)
endfunction()

# The portable unit tests again, 32-bit, against the fake seam.
add_executable(sv_unit_tests ${SV_UNIT_TEST_SOURCES} ${SV_FAKE_SOURCES} $<TARGET_OBJECTS:sv_portable>
  $<TARGET_OBJECTS:sv_wine_test_main>)
target_include_directories(sv_unit_tests PRIVATE src tests)
target_link_libraries(sv_unit_tests PRIVATE gtest ${SV_STATIC_RUNTIME})
sv_wine_tests(sv_unit_tests "wine." ${SV_UNIT_TEST_SOURCES})

# Tests of the Win32-bound code, against the real seam.
file(GLOB SV_WIN32_TEST_SOURCES CONFIGURE_DEPENDS tests/win32/*.cpp)
add_executable(sv_win32_tests ${SV_WIN32_TEST_SOURCES} $<TARGET_OBJECTS:sv_portable> $<TARGET_OBJECTS:sv_win32>
  $<TARGET_OBJECTS:sv_wine_test_main>)
target_include_directories(sv_win32_tests PRIVATE src tests)
target_link_libraries(sv_win32_tests PRIVATE gtest ${SV_STATIC_RUNTIME} ${SV_WIN32_LIBS})
target_compile_definitions(sv_win32_tests PRIVATE SV_MODULE_DLL="$<TARGET_FILE:Sightvantage2004>")
add_dependencies(sv_win32_tests Sightvantage2004)
sv_wine_tests(sv_win32_tests "win32." ${SV_WIN32_TEST_SOURCES})

# The exports and imports of the real file.
add_test(NAME dll.ExportsAndImports
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-dll.sh $<TARGET_FILE:Sightvantage2004>)

# The simulator stand-in and the end-to-end tests that run the real DLL in it.
if(EXISTS ${CMAKE_SOURCE_DIR}/standin/CMakeLists.txt)
  add_subdirectory(standin)
endif()

# The module's own effect sounds.
include(cmake/effect_sounds.cmake)
