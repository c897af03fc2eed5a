# The report's own drawing program: it renders the views of a recorded
# flight with cairo, for ffmpeg. A program of the build machine, also in the
# cross build (like the effect sound generator).
find_program(SV_PKG_CONFIG pkg-config)
if(SV_PKG_CONFIG)
  execute_process(COMMAND ${SV_PKG_CONFIG} --cflags --libs cairo OUTPUT_VARIABLE SV_CAIRO_FLAGS
                  RESULT_VARIABLE SV_CAIRO_MISSING OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(SV_PKG_CONFIG AND NOT SV_CAIRO_MISSING)
  separate_arguments(SV_CAIRO_FLAGS UNIX_COMMAND "${SV_CAIRO_FLAGS}")
  set(SV_RENDER_SOURCE ${CMAKE_SOURCE_DIR}/tools/demo/render_views.cpp)
  set(SV_RENDERER ${CMAKE_BINARY_DIR}/tools/render_views)
  add_custom_command(OUTPUT ${SV_RENDERER}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/tools
    COMMAND ${SV_HOST_CXX} -O2 -std=c++17 -Wall -Wextra -Werror -o ${SV_RENDERER} ${SV_RENDER_SOURCE} ${SV_CAIRO_FLAGS}
    DEPENDS ${SV_RENDER_SOURCE}
    COMMENT "Building the report's view renderer")
  add_custom_target(render_views ALL DEPENDS ${SV_RENDERER})
else()
  message(STATUS "cairo not found (libcairo2-dev): no videos in the report")
endif()

# The demo flights, each played in the stand-in and checked from its record
# (Python 3 of the distribution). They share a Wine state folder of their own,
# so they run one at a time but beside the other Wine tests.
find_program(SV_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(SV_PYTHON3)
  foreach(flight FlyBy Approach Cockpit Traffic Walk Tour Motion)
    add_test(NAME demo.Flight.${flight}
             COMMAND ${SV_PYTHON3} ${CMAKE_SOURCE_DIR}/tests/demo/flights_test.py -v ${flight})
    set_tests_properties(demo.Flight.${flight} PROPERTIES
      ENVIRONMENT "SV_BUILD_DIR=${CMAKE_BINARY_DIR};SV_WINE_STATE=${CMAKE_BINARY_DIR}/wine-demo"
      RESOURCE_LOCK sightvantage_demo_wine TIMEOUT 300)
  endforeach()
endif()

# The report's figures that need no flight: the frame cost statistic from a
# fixed sample, the fly-by summary's sums, the table of contents.
if(SV_PYTHON3)
  add_test(NAME demo.ReportFigures COMMAND ${SV_PYTHON3} ${CMAKE_SOURCE_DIR}/tests/demo/framecost_test.py -v)
endif()

# The report: plots, videos and index.html as ./run.sh renders them.
if(SV_PYTHON3 AND TARGET render_views)
  add_test(NAME demo.Report COMMAND ${SV_PYTHON3} ${CMAKE_SOURCE_DIR}/tests/demo/report_test.py -v)
  set_tests_properties(demo.Report PROPERTIES
    ENVIRONMENT "SV_BUILD_DIR=${CMAKE_BINARY_DIR};SV_WINE_STATE=${CMAKE_BINARY_DIR}/wine-demo"
    RESOURCE_LOCK sightvantage_demo_wine TIMEOUT 600)
endif()
