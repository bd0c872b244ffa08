# Keeps the mascot's region files in step with its strips: when the strips differ from those
# recorded in "strips.stamp" beside the program, the 30 region files there are removed (the
# program builds them anew from the pictures at its next start) and the stamp is rewritten.
#
#   cmake -DDIR=<program folder> -DSTRIPS=<strip;files> -P region_stamp.cmake
if(NOT DIR)
  message(FATAL_ERROR "region_stamp: DIR is not set")
endif()

set(digest "")
foreach(strip IN LISTS STRIPS)
  if(EXISTS "${strip}")
    file(SHA256 "${strip}" one)
  else()
    set(one "missing")
  endif()
  get_filename_component(name "${strip}" NAME)
  string(APPEND digest "${name} ${one}\n")
endforeach()

set(stamp "${DIR}/strips.stamp")
set(old "")
if(EXISTS "${stamp}")
  file(READ "${stamp}" old)
endif()
if(NOT old STREQUAL digest)
  file(GLOB stale "${DIR}/crd[1-5].dt[0-9]")
  if(stale)
    file(REMOVE ${stale})
    list(LENGTH stale n)
    message(STATUS "mirevane: the strips changed; ${n} region files removed")
  endif()
  file(MAKE_DIRECTORY "${DIR}")
  file(WRITE "${stamp}" "${digest}")
endif()
