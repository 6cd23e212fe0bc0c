#pragma once

#include <memory>
#include <string>

class Pictures;
class VideoCodecs;

// The parts of the tool that live in modules of their own, beside the
// program, and are loaded only when a command needs them, so that every
// other use of the tool starts without the libraries they bring. Each is
// found by the program's own place (beside it in the build tree, or where
// it is installed), never by anything the environment or the current
// folder says, and refused unless it has this version's entry.
class Modules {
public:
    // The video codecs (orbelle-video.so), loaded on the first call; null,
    // with `error` saying why, when the module cannot be loaded.
    static const VideoCodecs* video(std::string& error);
    // The pictures (orbelle-pictures.so), with the GUI application they
    // start: owned by the caller, which keeps them as long as it draws and
    // ends the application with them. Null, with `error` saying why, when
    // the module cannot be loaded.
    static std::unique_ptr<Pictures> pictures(std::string& error);
};
