# Run with cmake -P: installs BUILD_DIR into PREFIX, then checks the result.
foreach(var BUILD_DIR PREFIX BINDIR LIBDIR DATADIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "checkinstall.cmake needs -D${var}=...")
  endif()
endforeach()

# Start empty so files left by an earlier run cannot hide a missing rule.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(expected
  "${BINDIR}/orbelle"
  "${BINDIR}/orbelle-cli"
  "${LIBDIR}/orbelle/orbelle-video.so"
  "${DATADIR}/applications/orbelle.desktop"
  "${DATADIR}/icons/hicolor/32x32/apps/orbelle.png"
  "${DATADIR}/icons/hicolor/48x48/apps/orbelle.png")
set(missing "")
foreach(f IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${f}" OR IS_DIRECTORY "${PREFIX}/${f}")
    list(APPEND missing "${f}")
  endif()
endforeach()
if(missing)
  list(JOIN missing "\n  " missing)
  message(FATAL_ERROR "not installed under ${PREFIX}:\n  ${missing}")
endif()

# Catches the two icons swapped or some other file renamed into place:
# the PNG signature and IHDR must give the size the folder promises.
foreach(size_hex 32:20 48:30)
  string(REPLACE ":" ";" pair "${size_hex}")
  list(GET pair 0 size)
  list(GET pair 1 hex)
  file(READ "${PREFIX}/${DATADIR}/icons/hicolor/${size}x${size}/apps/orbelle.png"
    head LIMIT 24 HEX)
  set(want "89504e470d0a1a0a0000000d49484452000000${hex}000000${hex}")
  if(NOT head STREQUAL want)
    message(FATAL_ERROR "${size}x${size}/apps/orbelle.png is not a ${size}x${size} PNG")
  endif()
endforeach()
# The installed tool finds its video module from where it is installed.
execute_process(
  COMMAND "${PREFIX}/${BINDIR}/orbelle-cli" --Imax 30 --size 64 --video "${PREFIX}/check.gif"
  RESULT_VARIABLE result ERROR_VARIABLE said)
if(NOT result EQUAL 0 OR NOT EXISTS "${PREFIX}/check.gif")
  message(FATAL_ERROR "the installed orbelle-cli wrote no video (${result}): ${said}")
endif()
# The Python module imports from where it is installed, not from the build.
if(PYTHON)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env "PYTHONPATH=${PREFIX}/${PYTHONDIR}" "${PYTHON}" -c
      "import orbelle; print(orbelle.__file__); print(repr(orbelle.run(Imax=300).mean))"
    RESULT_VARIABLE result OUTPUT_VARIABLE said ERROR_VARIABLE complaint)
  string(FIND "${said}" "${PREFIX}/${PYTHONDIR}/orbelle/__init__.py" at)
  if(NOT result EQUAL 0 OR NOT at EQUAL 0)
    message(FATAL_ERROR "the installed Python module did not import (${result}): ${said}${complaint}")
  endif()
  # Imax 300 to the bit, as orbelle-cli --Imax 300 prints it.
  execute_process(COMMAND "${PREFIX}/${BINDIR}/orbelle-cli" --Imax 300 OUTPUT_VARIABLE mean
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(FIND "${said}" "\n${mean}\n" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "the installed module's mean is not orbelle-cli's ${mean}: ${said}")
  endif()
endif()
message(STATUS "install layout under ${PREFIX} is complete")
