# Installs the build into a fresh prefix and checks what arrives there: the
# program in bin/ (and that it runs), the README, the card and file references
# and the examples, when the source has any, in share/doc/torvi, and every
# document that the README links.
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

# Every relative link of the installed README (a Markdown link "](target)")
# leads to a file of the install; a link's "#section" part is not checked.
set(docdir "${PREFIX}/share/doc/torvi")
file(READ "${docdir}/README.md" readme)
# "]" would keep the list of links from splitting: each "](" is made "<link>(".
string(REPLACE "](" "<link>(" readme "${readme}")
string(REGEX MATCHALL "<link>\\([^)]+\\)" links "${readme}")
set(checked "")
foreach(link IN LISTS links)
  string(REGEX REPLACE "^<link>\\(([^)#]*).*$" "\\1" target "${link}")
  if(target STREQUAL "" OR target MATCHES "^[a-z]+:")
    continue()
  endif()
  if(NOT EXISTS "${docdir}/${target}")
    message(FATAL_ERROR "the installed README links ${target}, which is not installed")
  endif()
  list(APPEND checked "${target}")
endforeach()
list(FIND checked "docs/input-cards.md" at)
if(at EQUAL -1)
  message(FATAL_ERROR "no link to the card reference found in the installed README: ${links}")
endif()

# The installed program is the program: without an input file it names the
# file it could not open and ends with status 1.
file(MAKE_DIRECTORY "${PREFIX}/run")
execute_process(COMMAND "${PREFIX}/bin/torvi" WORKING_DIRECTORY "${PREFIX}/run"
                RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
if(NOT result EQUAL 1 OR NOT errors MATCHES "Error opening TORVI.INP")
  message(FATAL_ERROR "the installed program did not run as expected: ${result} ${errors}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
