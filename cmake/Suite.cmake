# Helpers shared by every folder of the suite.
#
# The build tree lays out the suite as it is installed: one folder per program under
# ${SUITE_ROOT}, holding the executable and its data files (voices, pictures, INI files).

set(SUITE_ROOT ${CMAKE_BINARY_DIR}/suite)
set(SUITE_SCRIPTS ${CMAKE_SOURCE_DIR}/scripts)

# The build's own tools (the asset generator, the demo disc maker and what they start, espeak-ng
# among them) run with a runtime folder and configuration and cache folders of their own in the
# build tree, and with no sound server to find: a build writes nothing into the user's home and
# talks to none of the session's services.
set(SUITE_TOOL_DIR ${CMAKE_BINARY_DIR}/tool-env)
file(MAKE_DIRECTORY ${SUITE_TOOL_DIR}/runtime ${SUITE_TOOL_DIR}/config ${SUITE_TOOL_DIR}/cache)
file(CHMOD ${SUITE_TOOL_DIR}/runtime PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(SUITE_TOOL_ENV ${CMAKE_COMMAND} -E env XDG_RUNTIME_DIR=${SUITE_TOOL_DIR}/runtime
    XDG_CONFIG_HOME=${SUITE_TOOL_DIR}/config XDG_CACHE_HOME=${SUITE_TOOL_DIR}/cache
    PULSE_SERVER=unix:${SUITE_TOOL_DIR}/no-sound-server)

# suite_library(<name> SOURCES ... [LIBS ...])
# A static library whose headers are included from the repository root ("platform/gfx/picture.h").
function(suite_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  if(SUITE_FUZZ)
    # The fuzz build makes only the fuzz targets and what they link.
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()

# suite_test(<name> SOURCES ... [LIBS ...] [LABELS unit|program|desktop|sound ...]
#            [WRAPPER desktop|sound|desktop_sound] [TIMEOUT s])
# A GoogleTest executable run by CTest. Tests without a wrapper run on Qt's offscreen platform;
# WRAPPER desktop runs the test under Xvfb with a window manager (scripts/with-desktop.sh).
# WRAPPER sound runs it twice, as two tests: <name> beside a private PulseAudio server
# (scripts/with-sound.sh) and <name>_pipewire beside a private PipeWire stack with its
# PulseAudio server (scripts/with-pipewire.sh), the server of today's desktops.
# WRAPPER desktop_sound runs it twice in the same way, each time on its own X display too.
function(suite_test name)
  cmake_parse_arguments(A "" "WRAPPER;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(SUITE_FUZZ)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE SUITE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             SUITE_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set(tests ${name})
  if(A_WRAPPER STREQUAL "desktop_sound")
    add_test(NAME ${name} COMMAND ${SUITE_SCRIPTS}/with-sound.sh ${SUITE_SCRIPTS}/with-desktop.sh $<TARGET_FILE:${name}>)
    add_test(NAME ${name}_pipewire
             COMMAND ${SUITE_SCRIPTS}/with-pipewire.sh ${SUITE_SCRIPTS}/with-desktop.sh $<TARGET_FILE:${name}>)
    list(APPEND tests ${name}_pipewire)
  elseif(A_WRAPPER)
    add_test(NAME ${name} COMMAND ${SUITE_SCRIPTS}/with-${A_WRAPPER}.sh $<TARGET_FILE:${name}>)
    if(A_WRAPPER STREQUAL "sound")
      add_test(NAME ${name}_pipewire COMMAND ${SUITE_SCRIPTS}/with-pipewire.sh $<TARGET_FILE:${name}>)
      list(APPEND tests ${name}_pipewire)
    endif()
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  if(NOT A_LABELS)
    set(A_LABELS unit)
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set_tests_properties(${tests} PROPERTIES LABELS "${A_LABELS}" TIMEOUT ${A_TIMEOUT})
endfunction()

# suite_benchmark(<name> SOURCES ... [LIBS ...])
function(suite_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# suite_fuzz(<name> SOURCES ... [LIBS ...] [SECONDS n] [CORPUS dir])
# A libFuzzer target; CTest runs it for a bounded time under the label "fuzz".
function(suite_fuzz name)
  cmake_parse_arguments(A "" "SECONDS;CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT SUITE_FUZZ)
    return()
  endif()
  if(NOT A_SECONDS)
    set(A_SECONDS 20)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  set(work ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
  file(MAKE_DIRECTORY ${work})
  set(dirs ${work})
  if(A_CORPUS)
    list(APPEND dirs ${A_CORPUS})
  endif()
  add_test(NAME ${name} COMMAND ${name} -max_total_time=${A_SECONDS} -rss_limit_mb=2048 ${dirs})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 600
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# suite_program(<id> SOURCES ... [LIBS ...])
# One program of the suite: its executable goes to <suite>/<id>/<id>.
function(suite_program id)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${id} ${A_SOURCES})
  target_link_libraries(${id} PRIVATE ${A_LIBS})
  set_target_properties(${id} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SUITE_ROOT}/${id})
  install(TARGETS ${id} RUNTIME DESTINATION ${id})
  set_property(GLOBAL APPEND PROPERTY SUITE_PROGRAMS ${id})
  set_property(GLOBAL APPEND PROPERTY SUITE_PARTS ${id})
endfunction()

# suite_part(<target>...): what the suite needs besides its programs (pictures, voices, the demo
# disc), built by the target "suite" together with the programs.
function(suite_part)
  set_property(GLOBAL APPEND PROPERTY SUITE_PARTS ${ARGN})
endfunction()

# suite_program_data(<id> [SUBDIR dir] FILES ...)
# Data files that lie beside the program (in <suite>/<id>/<dir>), in the build tree and installed.
function(suite_program_data id)
  cmake_parse_arguments(A "" "SUBDIR" "FILES" ${ARGN})
  set(dest ${id})
  if(A_SUBDIR)
    set(dest ${id}/${A_SUBDIR})
  endif()
  foreach(f ${A_FILES})
    get_filename_component(n ${f} NAME)
    configure_file(${f} ${SUITE_ROOT}/${dest}/${n} COPYONLY)
  endforeach()
  install(FILES ${A_FILES} DESTINATION ${dest})
endfunction()
