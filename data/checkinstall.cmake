# Run with cmake -P: installs BUILD_DIR into PREFIX, then checks the result.
# A script starts with the oldest policies; the project's own (IN_LIST).
cmake_policy(VERSION 3.25)
foreach(var BUILD_DIR PREFIX BINDIR LIBDIR DATADIR ICONDIR APPSTREAM_ID APPSTREAMCLI)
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

# The hicolor sizes; every icon committed beside makeicon.py must be one.
set(icon_sizes 16 22 24 32 48 64 128 256)
file(GLOB committed RELATIVE "${ICONDIR}" "${ICONDIR}/orbelle-*.png")
foreach(name IN LISTS committed)
  string(REGEX REPLACE "^orbelle-([0-9]+)\\.png$" "\\1" size "${name}")
  if(NOT size IN_LIST icon_sizes)
    message(FATAL_ERROR "icons/${name} is drawn but this check does not expect it installed")
  endif()
endforeach()

set(expected
  "${BINDIR}/orbelle"
  "${BINDIR}/orbelle-cli"
  "${LIBDIR}/orbelle/orbelle-pictures.so"
  "${LIBDIR}/orbelle/orbelle-video.so"
  "${DATADIR}/applications/orbelle.desktop"
  "${DATADIR}/icons/hicolor/scalable/apps/orbelle.svg"
  "${DATADIR}/metainfo/${APPSTREAM_ID}.metainfo.xml"
  "${DATADIR}/man/man1/orbelle.1.gz"
  "${DATADIR}/man/man1/orbelle-cli.1.gz"
  "${DATADIR}/bash-completion/completions/orbelle-cli")
foreach(size IN LISTS icon_sizes)
  list(APPEND expected "${DATADIR}/icons/hicolor/${size}x${size}/apps/orbelle.png")
endforeach()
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

# Catches two icons swapped or some other file renamed into place: the PNG
# signature and IHDR must give the size the folder promises.
foreach(size IN LISTS icon_sizes)
  math(EXPR hex "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(REGEX REPLACE "^0x" "" hex "${hex}")
  string(LENGTH "${hex}" digits)
  while(digits LESS 8)
    string(PREPEND hex "0")
    math(EXPR digits "${digits} + 1")
  endwhile()
  string(TOLOWER "${hex}" hex)
  file(READ "${PREFIX}/${DATADIR}/icons/hicolor/${size}x${size}/apps/orbelle.png"
    head LIMIT 24 HEX)
  set(want "89504e470d0a1a0a0000000d49484452${hex}${hex}")
  if(NOT head STREQUAL want)
    message(FATAL_ERROR "${size}x${size}/apps/orbelle.png is not a ${size}x${size} PNG")
  endif()
endforeach()
file(READ "${PREFIX}/${DATADIR}/icons/hicolor/scalable/apps/orbelle.svg" svg LIMIT 512)
if(NOT svg MATCHES "<svg[^>]* viewBox=")
  message(FATAL_ERROR "scalable/apps/orbelle.svg is not the SVG icon")
endif()

# The metadata as a software centre finds it: appstreamcli validates the
# installed tree, its metainfo with the desktop file it launches.
# (Left out where appstreamcli is missing and the tests may go without it.)
if(APPSTREAMCLI)
  execute_process(
    COMMAND "${APPSTREAMCLI}" validate-tree --no-net --strict "${PREFIX}"
    RESULT_VARIABLE result OUTPUT_VARIABLE said ERROR_VARIABLE complaint)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate-tree failed (${result}):\n${said}${complaint}")
  endif()
endif()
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
