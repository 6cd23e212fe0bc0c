#pragma once

#include <cstddef>

// The pictures module's entry for the Python module, versioned apart from
// orbellePictures2(): a run's pattern as the PNG that `orbelle-cli --png`
// writes, through C types alone, so that the Python module, which links no
// Qt, loads it with dlopen only when a notebook shows a pattern.
extern "C" {

// A module to paint with: it starts the GUI application that painting and
// fonts need unless the process has one. Null when it cannot be made.
__attribute__((visibility("default"))) void* orbellePatternPngOpen1();

// Grows the run of the eleven parameters, in the model's order, its mean
// from element `meanFrom`, and paints its pattern `side` pixels square,
// the PNG saying it was made by `software` with `command` (UTF-8), as
// orbelle-cli's does. A run that faults is painted as far as it grew. On
// success `*png` holds `*size` bytes, to be freed by
// orbellePatternPngFree1(), and the result is 0; 1 when there is no memory
// for the picture, 2 when it could not be written.
__attribute__((visibility("default"))) int orbellePatternPng1(void* module, const double* parameters,
                                                              int meanFrom, int side,
                                                              const char* software,
                                                              const char* command,
                                                              unsigned char** png, std::size_t* size);

__attribute__((visibility("default"))) void orbellePatternPngFree1(unsigned char* png);
}
