# The release: the manual in HTML, the tree a pilot installs, the zip and the
# installer in dist/, and the tests of them.

set(SV_DEFAULT_KEY_FILE ${CMAKE_SOURCE_DIR}/package/Sightvantage2004.cfg)
# The simulator's own default keys, which the default key file must leave alone.
set(SV_SIMULATOR_KEYS ${CMAKE_SOURCE_DIR}/package/simulator-keys.csv)
target_compile_definitions(sv_unit_tests PRIVATE SV_DEFAULT_KEY_FILE="${SV_DEFAULT_KEY_FILE}"
                                                 SV_SIMULATOR_KEYS="${SV_SIMULATOR_KEYS}")
if(NOT WIN32)
  return()
endif()

# This release's file version: the DLL's version resource, the installer,
# the manual, the log and the changelog all show it.
set(SV_VERSION 2.0.1)
set(SV_DIST_DIR ${CMAKE_SOURCE_DIR}/dist)
set(SV_TREE ${CMAKE_BINARY_DIR}/package/tree)
set(SV_MANUAL_SOURCE ${CMAKE_SOURCE_DIR}/docs/manual.md)
# The changelog is the manual's last chapter; the head holds its print rules.
set(SV_CHANGELOG ${CMAKE_SOURCE_DIR}/docs/CHANGELOG.md)
set(SV_MANUAL_HEAD ${CMAKE_SOURCE_DIR}/package/manual-head.html)
file(GLOB SV_MANUAL_PICTURES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/images/*.png)
set(SV_MANUAL ${SV_TREE}/Sightvantage/Manual.html)
set(SV_ZIP ${SV_DIST_DIR}/Sightvantage2004-${SV_VERSION}.zip)
set(SV_SETUP ${SV_DIST_DIR}/Sightvantage2004-${SV_VERSION}-setup.exe)
set(SV_SOUND_LIST ${CMAKE_BINARY_DIR}/package/sound-files.nsh)

find_program(SV_PANDOC pandoc REQUIRED)
find_program(SV_MAKENSIS makensis REQUIRED)

# The manual, one file with its pictures inside.
add_custom_command(OUTPUT ${SV_MANUAL}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SV_TREE}/Sightvantage
  COMMAND ${SV_PANDOC} --standalone --self-contained --toc --metadata title=Sightvantage\ 2004
          --include-in-header=${SV_MANUAL_HEAD}
          --resource-path=${CMAKE_SOURCE_DIR}/docs -o ${SV_MANUAL} ${SV_MANUAL_SOURCE} ${SV_CHANGELOG}
  DEPENDS ${SV_MANUAL_SOURCE} ${SV_CHANGELOG} ${SV_MANUAL_HEAD} ${SV_MANUAL_PICTURES}
  COMMENT "Building the manual"
  VERBATIM)

# The uninstaller removes exactly the sounds that were installed.
set(SV_SOUND_DELETES "")
foreach(name IN LISTS SV_EFFECT_SOUND_NAMES)
  string(APPEND SV_SOUND_DELETES "  Delete \"$0\\Sightvantage\\Sound\\${name}\"\n")
endforeach()
file(GENERATE OUTPUT ${SV_SOUND_LIST} CONTENT "${SV_SOUND_DELETES}")

# The zip's read-me, named after the add-on so that unpacking it into the
# simulator's folder overwrites no other add-on's README.txt; Windows line ends.
set(SV_ZIP_README "Sightvantage2004 README.txt")
configure_file("${CMAKE_SOURCE_DIR}/package/${SV_ZIP_README}.in" "${CMAKE_BINARY_DIR}/package/${SV_ZIP_README}"
               @ONLY NEWLINE_STYLE CRLF)
set(SV_ICON ${CMAKE_SOURCE_DIR}/package/Sightvantage2004.ico)

# The tree as it lies below the simulator's folder, plus the readme of the zip.
set(SV_TREE_STAMP ${CMAKE_BINARY_DIR}/package/tree.stamp)
add_custom_command(OUTPUT ${SV_TREE_STAMP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SV_TREE}/Modules ${SV_TREE}/Sightvantage/Sound
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:Sightvantage2004> ${SV_TREE}/Modules/
  COMMAND ${CMAKE_COMMAND} -E copy ${SV_EFFECT_SOUND_FILES} ${SV_TREE}/Sightvantage/Sound/
  COMMAND ${CMAKE_COMMAND} -E copy ${SV_DEFAULT_KEY_FILE} ${SV_TREE}/
  COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_BINARY_DIR}/package/${SV_ZIP_README}" ${SV_TREE}/
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/LICENSE ${SV_TREE}/Sightvantage/LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -E touch ${SV_TREE_STAMP}
  DEPENDS Sightvantage2004 ${SV_EFFECT_SOUND_FILES} ${SV_DEFAULT_KEY_FILE}
          "${CMAKE_SOURCE_DIR}/package/${SV_ZIP_README}.in" ${CMAKE_SOURCE_DIR}/LICENSE
  VERBATIM)

add_custom_command(OUTPUT ${SV_ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SV_DIST_DIR}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${SV_ZIP}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${SV_ZIP} --format=zip
          ${SV_ZIP_README} Sightvantage2004.cfg Modules/Sightvantage2004.dll Sightvantage
  WORKING_DIRECTORY ${SV_TREE}
  DEPENDS ${SV_TREE_STAMP} ${SV_MANUAL}
  COMMENT "Packing ${SV_ZIP}"
  VERBATIM)

add_custom_command(OUTPUT ${SV_SETUP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SV_DIST_DIR}
  COMMAND ${SV_MAKENSIS} -V2 -DVERSION=${SV_VERSION} -DTREE=${SV_TREE} -DSOUNDS=${SV_SOUND_LIST}
          -DOUTFILE=${SV_SETUP} -DICON=${SV_ICON} ${CMAKE_SOURCE_DIR}/package/installer.nsi
  DEPENDS ${SV_TREE_STAMP} ${SV_MANUAL} ${SV_SOUND_LIST} ${CMAKE_SOURCE_DIR}/package/installer.nsi ${SV_ICON}
  COMMENT "Building ${SV_SETUP}"
  VERBATIM)

add_custom_target(release_packages ALL DEPENDS ${SV_ZIP} ${SV_SETUP})

# The manual carries every picture of the dialogs.
add_test(NAME package.ManualHoldsItsPictures
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-manual.sh ${SV_MANUAL} ${SV_MANUAL_SOURCE})
# The key card prints on one A4 page and on one Letter page.
add_test(NAME package.KeyCardPrintsOnOnePage
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-key-card.sh ${SV_MANUAL} ${CMAKE_BINARY_DIR}/key-card-test)
set_tests_properties(package.KeyCardPrintsOnOnePage PROPERTIES TIMEOUT 120)
# The zip holds the tree a pilot copies by hand.
add_test(NAME package.ZipHoldsTheTree
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-zip.sh ${SV_ZIP} ${SV_TREE} ${SV_VERSION})

# Presses the installer's buttons for the test of its folder page.
add_executable(installer_driver ${CMAKE_SOURCE_DIR}/tests/installer/installer_driver.cpp)
target_link_options(installer_driver PRIVATE -static)

# The installer under Wine: found folder, install, the stand-in plays the
# installed module, reinstall over the user's key file, uninstall.
add_test(NAME package.InstallPlayReinstallUninstall
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/test-installer.sh ${SV_WINE_STATE} ${SV_SETUP}
                 $<TARGET_FILE:standin> ${CMAKE_BINARY_DIR}/installer-test ${SV_TREE} ${SV_VERSION}
                 $<TARGET_FILE:installer_driver>)
set_tests_properties(package.InstallPlayReinstallUninstall PROPERTIES
  FIXTURES_REQUIRED wine RESOURCE_LOCK sightvantage_registry TIMEOUT 300)

# The stand-in in a prefix of its own set to Windows XP and to Windows 10:
# the same record in both.
add_test(NAME package.SameRecordOnWindowsXpAndWindows10
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/test-windows-versions.sh ${CMAKE_BINARY_DIR}/wine-versions
                 $<TARGET_FILE:standin> ${SV_TREE} ${CMAKE_SOURCE_DIR}/standin/scenarios/default.txt)
set_tests_properties(package.SameRecordOnWindowsXpAndWindows10 PROPERTIES TIMEOUT 300)

# The manual's picture of the Keys dialog shows the default key file.
target_compile_definitions(sv_win32_tests PRIVATE SV_DEFAULT_KEY_FILE="${SV_DEFAULT_KEY_FILE}")

# The end-to-end test of the default keys reads the same file.
if(TARGET sv_e2e_tests)
  target_compile_definitions(sv_e2e_tests PRIVATE SV_DEFAULT_KEY_FILE="${SV_DEFAULT_KEY_FILE}")
endif()
