// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// The benchmark's films and translations, made with ffmpeg from synthesized sound and kept
// in a cache folder: a file that is already there is not made again.
class MediaGenerator {
public:
    struct Media {
        std::string name; // short label for the report, e.g. "mkv H.264+AAC"
        std::string path;
    };

    MediaGenerator(std::string cacheDir, int filmSeconds);

    std::vector<Media> films();
    std::vector<Media> translations();
    // Two hours of VBR MP3 whose bit rate swings between loud noise and near-silence.
    Media longTranslation();

    int filmSeconds() const { return filmSeconds_; }
    int translationSeconds() const { return filmSeconds_ + 60; }
    static constexpr int longTranslationSeconds = 7200;

private:
    std::string path(const std::string &file) const;
    bool makeFilm(const std::string &file, const std::string &videoArgs,
                  const std::string &audioArgs);
    bool makeTranslation(const std::string &file, const std::string &audioArgs, int seconds,
                         bool noiseStretches);

    std::string cacheDir_;
    int filmSeconds_;
};
