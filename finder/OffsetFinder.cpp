// SPDX-License-Identifier: GPL-3.0-or-later
#include "finder/OffsetFinder.h"

#include "finder/FfmpegAudioSource.h"
#include "finder/Search.h"

namespace finder {

FindResult findOffset(AudioSource &film, AudioSource &translation, const FindOptions &options,
                      const Progress &progress)
{
    try {
        return Search(film, translation, options, progress).run();
    } catch (const Cancelled &) {
        FindResult result;
        result.status = FindResult::Status::Cancelled;
        return result;
    } catch (const AudioError &error) {
        FindResult result;
        result.status = FindResult::Status::Error;
        result.error = error.what();
        return result;
    }
}

FindResult findOffset(const std::string &filmPath, const std::string &translationPath,
                      const FindOptions &options, const Progress &progress)
{
    try {
        FfmpegAudioSource film(filmPath);
        FfmpegAudioSource translation(translationPath);
        return findOffset(film, translation, options, progress);
    } catch (const AudioError &error) {
        FindResult result;
        result.status = FindResult::Status::Error;
        result.error = error.what();
        return result;
    }
}

} // namespace finder
