// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace media {

// True for a name ending in a subtitle file's extension (.srt .ass .ssa .vtt .sub), in any
// case.
bool isSubtitleFileName(const std::string &name);

// Of the names in the film's folder, the subtitle files that belong to the film: their name
// starts with the film's name without its extension ("Film.srt", "Film.rus.ass" beside
// "Film.mkv"). Sorted by name.
std::vector<std::string> subtitleFilesBeside(const std::string &filmName,
                                             const std::vector<std::string> &folderNames);

} // namespace media
