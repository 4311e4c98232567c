# Program code runs an operation by its name, never by clicking a button:
# fails when a source outside tests/ calls click() on a control. The control
# layer (platform/controls.cpp) is where a user's key or menu choice becomes
# a click, and is the one place allowed to.
#   cmake -DROOT=<source dir> -P no_clicks.cmake
file(GLOB top RELATIVE ${ROOT} ${ROOT}/*)
set(found "")
foreach(dir IN LISTS top)
  if(NOT IS_DIRECTORY ${ROOT}/${dir} OR dir STREQUAL "tests" OR dir MATCHES "^(build|\\.)")
    continue()
  endif()
  file(GLOB_RECURSE sources RELATIVE ${ROOT}
       ${ROOT}/${dir}/*.cpp ${ROOT}/${dir}/*.h ${ROOT}/${dir}/*.inc ${ROOT}/${dir}/*.def)
  foreach(src IN LISTS sources)
    if(src STREQUAL "platform/controls.cpp")
      continue()
    endif()
    file(STRINGS ${ROOT}/${src} hits REGEX "(->|\\.)click[ \t]*\\(\\)")
    foreach(hit IN LISTS hits)
      string(STRIP "${hit}" hit)
      string(APPEND found "\n  ${src}: ${hit}")
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "program code clicks a control; call the operation by its name instead:${found}")
endif()
