# The tests are on by default (CTest's BUILD_TESTING), yet a plain build
# needs only what the programs need: a test whose tool is missing is left
# out, with a note, unless ORBELLE_REQUIRE_TEST_TOOLS (as scripts/test sets
# it) makes a missing tool stop the configuration.
option(ORBELLE_REQUIRE_TEST_TOOLS
  "Stop when a tool the tests need is missing, instead of leaving its tests out" OFF)

# Says that `what` (from Debian's `packages`) is missing: an error when the
# tools are required, else a note that its tests are left out.
function(orbelle_missing_test_tool what packages)
  if(ORBELLE_REQUIRE_TEST_TOOLS)
    message(FATAL_ERROR "${what} not found: install ${packages} (scripts/deps does), "
      "or configure with -DORBELLE_REQUIRE_TEST_TOOLS=OFF to leave its tests out")
  endif()
  message(STATUS "${what} not found (Debian's ${packages}): its tests are left out")
endfunction()

# find_program for a test's tool; `var` is false when it is missing.
function(orbelle_find_test_program var program packages)
  find_program(${var} ${program})
  if(NOT ${var})
    orbelle_missing_test_tool(${program} "${packages}")
  endif()
endfunction()
