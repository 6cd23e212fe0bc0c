# Warnings are set per target so that third-party code pulled in by a
# target is not held to them.
function(orbelle_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()

# The Qt-free libraries go into the Python module, a shared object, as well
# as into the programs: position-independent code, with calls inside a
# library bound at build time as in a program, so that nothing is slower
# for it.
function(orbelle_shared_ready target)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_compile_options(${target} PRIVATE -fno-semantic-interposition)
endfunction()
