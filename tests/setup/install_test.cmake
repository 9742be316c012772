# Installs the build into a fresh prefix and checks what arrives there: the
# program in bin/ (and that it runs), the README, the card and file references
# and the examples, when the source has any, in share/doc/torvi.
# Usage: cmake -DBUILD_DIR=<build> -DSOURCE_DIR=<source> -DPREFIX=<scratch> -P install_test.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(wanted "${PREFIX}/bin/torvi" "${PREFIX}/share/doc/torvi/README.md"
    "${PREFIX}/share/doc/torvi/docs/input-cards.md"
    "${PREFIX}/share/doc/torvi/docs/files.md")
file(GLOB_RECURSE examples RELATIVE "${SOURCE_DIR}/examples" "${SOURCE_DIR}/examples/*")
foreach(example IN LISTS examples)
  list(APPEND wanted "${PREFIX}/share/doc/torvi/examples/${example}")
endforeach()
foreach(path IN LISTS wanted)
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

# The installed program is the program: without an input file it names the
# file it could not open and ends with status 1.
file(MAKE_DIRECTORY "${PREFIX}/run")
execute_process(COMMAND "${PREFIX}/bin/torvi" WORKING_DIRECTORY "${PREFIX}/run"
                RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
if(NOT result EQUAL 1 OR NOT errors MATCHES "Error opening TORVI.INP")
  message(FATAL_ERROR "the installed program did not run as expected: ${result} ${errors}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
