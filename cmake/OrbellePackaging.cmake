# Debian packages made by CPack: `orbelle` (both programs, the video
# module, desktop entry, icons, manuals, completion, metadata) and
# `python3-orbelle` (the Python module). Build them from a tree configured
# with -DCMAKE_INSTALL_PREFIX=/usr, as scripts/package does: the programs
# find the video module, and the package its Python folder, by paths fixed
# when the tree is configured.
include(GNUInstallDirs)

set(ORBELLE_PACKAGE_MAINTAINER "The Orbelle developers <developers@orbelle.invalid>"
  CACHE STRING "The Maintainer of the Debian packages")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orbelle)
set(CPACK_PACKAGE_VENDOR "the Orbelle developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
# Binaries as a package carries them; the build tree keeps its symbols.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(orbelleComponents orbelle)
if(ORBELLE_BUILD_PYTHON)
  list(APPEND orbelleComponents python)
endif()
set(CPACK_COMPONENTS_ALL ${orbelleComponents})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ORBELLE_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies from the libraries the binaries link, by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_ORBELLE_PACKAGE_NAME orbelle)
set(CPACK_DEBIAN_ORBELLE_PACKAGE_SECTION science)
# The window's face, which its fixed layout was drawn for.
set(CPACK_DEBIAN_ORBELLE_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_DEBIAN_ORBELLE_PACKAGE_RECOMMENDS "bash-completion")
# CPack starts every line after the summary with the blank Debian wants.
set(CPACK_COMPONENT_ORBELLE_DESCRIPTION "phyllotaxis simulator: spiral packings of florets
Orbelle grows phyllotaxis patterns, the spiral packing of florets and seeds
around a growing centre, one element at a time: each is placed, within a
search zone past the previous one, where its circle has the most room, and
every A-th, B-th and C-th element is coloured so that the spiral families
show.
.
The package holds the window (orbelle), where eleven numbers shape a run,
and orbelle-cli, which grows the same patterns without a display and
writes pictures, CSV, JSON and videos, sweeps a parameter, reads the
parastichies of a pattern and maps two parameters on every core.")

if(ORBELLE_BUILD_PYTHON)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-orbelle)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  # The extension is built for one minor version of the interpreter.
  string(REPLACE "." ";" orbellePythonVersion "${ORBELLE_PYTHON_VERSION}")
  list(GET orbellePythonVersion 0 orbellePythonMajor)
  list(GET orbellePythonVersion 1 orbellePythonMinor)
  math(EXPR orbelleNextPythonMinor "${orbellePythonMinor} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3 (>= ${orbellePythonMajor}.${orbellePythonMinor}), \
python3 (<< ${orbellePythonMajor}.${orbelleNextPythonMinor}), python3-numpy")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SUGGESTS
    "python3-distributed, python3-pandas, python3-xarray, python3-matplotlib, python3-tqdm")
  set(CPACK_COMPONENT_PYTHON_DESCRIPTION "phyllotaxis simulator: Python module
The Python module of Orbelle, which grows phyllotaxis patterns: runs,
parastichy analyses, sweeps and maps over the same core as the window and
orbelle-cli, to the bit, with the results as NumPy arrays. Sweeps and maps
run on every core with the GIL released; a map can be spread over a Dask
cluster (python3-distributed), a pattern drawn with Matplotlib.")
endif()

# What Debian asks of every package: its copyright and its changelog.
foreach(component IN LISTS orbelleComponents)
  string(TOUPPER ${component} upper)
  set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  set(version ${PROJECT_VERSION})
  set(maintainer ${ORBELLE_PACKAGE_MAINTAINER})
  configure_file(${PROJECT_SOURCE_DIR}/data/debian/changelog.in
    ${CMAKE_BINARY_DIR}/debian/${package}/changelog @ONLY)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/debian/${package}/changelog.gz
    COMMAND gzip -9nf -k ${CMAKE_BINARY_DIR}/debian/${package}/changelog
    DEPENDS ${CMAKE_BINARY_DIR}/debian/${package}/changelog)
  add_custom_target(changelog-${package} ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/${package}/changelog.gz)
  install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright
    ${CMAKE_BINARY_DIR}/debian/${package}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

include(CPack)
