// SPDX-License-Identifier: GPL-3.0-or-later
#include "finder/OffsetFinder.h"

#include "finder/FfmpegAudioSource.h"
#include "finder/Search.h"

namespace finder {
namespace {

// Carries an AudioError's message and its parts into a result with Status::Error; offset, speed
// and map keep their defaults.
FindResult failed(const AudioError &error)
{
    FindResult result;
    result.status = FindResult::Status::Error;
    result.error = error.what();
    result.problem = error.problem;
    result.path = error.path;
    result.reason = error.reason;
    return result;
}

} // namespace

FindResult findOffset(AudioSource &film, AudioSource &translation, const FindOptions &options,
                      const Progress &progress)
{
    try {
        // Only Cancelled and AudioError are turned into results here; any other exception passes
        // to the caller.
        return Search(film, translation, options, progress).run();
    } catch (const Cancelled &) {
        FindResult result;
        result.status = FindResult::Status::Cancelled;
        return result;
    } catch (const AudioError &error) {
        return failed(error);
    }
}

FindResult findOffset(const media::MediaSource &film, const media::MediaSource &translation,
                      const FindOptions &options, const Progress &progress)
{
    try {
        // Opening either source can itself throw AudioError, which the catch below turns into
        // Status::Error; errors during the search are turned into results by the overload above.
        FfmpegAudioSource filmSound(film.path, film.soundTrack);
        FfmpegAudioSource translationSound(translation.path, translation.soundTrack);
        return findOffset(filmSound, translationSound, options, progress);
    } catch (const AudioError &error) {
        return failed(error);
    }
}

FindResult findOffset(const std::string &filmPath, const std::string &translationPath,
                      const FindOptions &options, const Progress &progress)
{
    // Each MediaSource is built from its path alone.
    return findOffset(media::MediaSource{filmPath}, media::MediaSource{translationPath}, options,
                      progress);
}

} // namespace finder
