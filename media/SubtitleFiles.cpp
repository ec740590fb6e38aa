// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/SubtitleFiles.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace media {
namespace {

// Each byte is lowered on its own and cast through unsigned char, as std::tolower requires.
std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

bool isSubtitleFileName(const std::string &name)
{
    static const std::array<const char *, 5> extensions = {".srt", ".ass", ".ssa", ".vtt", ".sub"};
    const std::string lowered = lower(name);
    return std::any_of(extensions.begin(), extensions.end(), [&](const char *extension) {
        const std::string ending(extension);
        // The name must be longer than the extension, so a bare ".srt" does not count.
        return lowered.size() > ending.size() &&
               lowered.compare(lowered.size() - ending.size(), ending.size(), ending) == 0;
    });
}

std::vector<std::string> subtitleFilesBeside(const std::string &filmName,
                                             const std::vector<std::string> &folderNames)
{
    const auto dot = filmName.find_last_of('.');
    // A name with no dot, or with its only dot at the start (".hidden"), is kept whole. "Film.mkv"
    // gives "Film".
    const std::string stem =
        dot == std::string::npos || dot == 0 ? filmName : filmName.substr(0, dot);
    std::vector<std::string> found;
    for (const std::string &name : folderNames) {
        // Only a prefix is checked, so "Film2.srt" also counts beside "Film.mkv". The film's own
        // name is left out.
        if (name != filmName && name.rfind(stem, 0) == 0 && isSubtitleFileName(name))
            found.push_back(name);
    }
    // Names are sorted by plain byte order.
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace media
