// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// What a file holds, read from its content with FFmpeg, never from its name: a film (it has
// a picture) or a sound only. Decides which player a dropped file goes to.
namespace probe {

enum class FileKind {
    Film,       // a moving picture, with or without sound
    Sound,      // sound, and at most a still picture carried along (an album cover)
    Unplayable, // nothing FFmpeg can read as a picture or a sound, or no file at all
};

struct StreamFacts {
    enum class Type { Video, Audio, Other };
    Type type = Type::Other;
    // A video stream that is a single picture attached to the file (cover art, a thumbnail),
    // not a moving picture.
    bool stillPicture = false;
};

// The plain decision: a video stream that is not a still picture makes a film; otherwise a
// sound stream makes a sound.
FileKind decideKind(const std::vector<StreamFacts> &streams);

// The streams of the file at `path` (UTF-8) as FFmpeg reads them; empty when it cannot.
std::vector<StreamFacts> readStreams(const std::string &path);

// decideKind(readStreams(path)). Reads the file's header and a little of its start; may
// take a while on a slow disk or a network folder, so not for the GUI thread.
FileKind probeFile(const std::string &path);

} // namespace probe
