# The rules keep no state of their own between calls: what one call leaves
# for the next belongs to an object its caller owns and passes in. Fails when
# a source of the rules library declares thread_local state.
#   cmake -DSOURCES=<rules sources, comma-separated> -P no_thread_local.cmake
string(REPLACE "," ";" sources "${SOURCES}")
list(LENGTH sources count)
if(count EQUAL 0)
  message(FATAL_ERROR "no rules sources given")
endif()
# State still waiting for its owner; a file leaves the list when its last
# thread_local goes, and one left on the list without any fails too.
set(waiting model/pricing.cpp sheet/rows.cpp sheet/summary.cpp)
set(found "")
foreach(src IN LISTS sources)
  file(STRINGS ${src} hits REGEX "thread_local")
  set(listed FALSE)
  foreach(w IN LISTS waiting)
    if(src MATCHES "/${w}$")
      set(listed TRUE)
    endif()
  endforeach()
  if(listed)
    if(NOT hits)
      string(APPEND found "\n  ${src}: holds none any more; take it off the waiting list")
    endif()
    continue()
  endif()
  foreach(hit IN LISTS hits)
    string(STRIP "${hit}" hit)
    # A comment may name it.
    if(hit MATCHES "^//")
      continue()
    endif()
    string(APPEND found "\n  ${src}: ${hit}")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "rules keep thread_local state; give it an owner the caller passes in:${found}")
endif()
