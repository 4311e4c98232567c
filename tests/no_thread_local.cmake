# The rules keep no state of their own between calls: what one call leaves
# for the next belongs to an object its caller owns and passes in. Fails when
# a source of the rules library declares thread_local state.
#   cmake -DSOURCES=<rules sources, comma-separated> -P no_thread_local.cmake
include(${CMAKE_CURRENT_LIST_DIR}/rules_lines.cmake)
fail_on_rules_lines("thread_local" "rules keep thread_local state; give it an owner the caller passes in")
