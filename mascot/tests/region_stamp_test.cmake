# The install step's stamp: region files stay while the strips are the same, and go when they change.
#   cmake -DSCRIPT=<region_stamp.cmake> -DWORK=<scratch folder> -P region_stamp_test.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/strips")
file(WRITE "${WORK}/strips/a.png" "one")
function(stamp)
  execute_process(COMMAND ${CMAKE_COMMAND} -DDIR=${WORK}/prog "-DSTRIPS=${WORK}/strips/a.png" -P ${SCRIPT}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the stamp script failed")
  endif()
endfunction()
function(expect file present)
  if(present AND NOT EXISTS "${WORK}/prog/${file}")
    message(FATAL_ERROR "${file} should be there")
  elseif(NOT present AND EXISTS "${WORK}/prog/${file}")
    message(FATAL_ERROR "${file} should be gone")
  endif()
endfunction()

stamp()                                     # first install: a stamp, nothing to remove
file(WRITE "${WORK}/prog/crd1.dt0" "x")
file(WRITE "${WORK}/prog/crd5.dt3" "x")
file(WRITE "${WORK}/prog/other.ini" "x")
stamp()                                     # same strips: the files stay
expect(crd1.dt0 TRUE)
expect(crd5.dt3 TRUE)
file(WRITE "${WORK}/strips/a.png" "two")
stamp()                                     # new strips: the region files go, nothing else
expect(crd1.dt0 FALSE)
expect(crd5.dt3 FALSE)
expect(other.ini TRUE)
expect(strips.stamp TRUE)
file(REMOVE_RECURSE "${WORK}")
