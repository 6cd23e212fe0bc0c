# Warnings are set per target so that third-party code pulled in by a
# target is not held to them.
function(orbelle_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()
