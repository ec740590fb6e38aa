// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>

// Where each burst of a media file really lies in the file's own timeline, found by decoding
// the file with ffmpeg and detecting the bursts in the decoded sound. Encoders shift sound
// (MP3 encoder delay, AAC priming, container start times), so this, and not the time the
// burst was synthesized at, is where a player should be heard when it reports that
// position. Kept next to the file, so each file is decoded once.
class FileCalibration {
public:
    // Decodes and detects, or reads the kept result. Empty when decoding fails.
    static FileCalibration of(const std::string &mediaPath, bool isTranslation);

    bool empty() const { return burstTimes_.empty(); }
    std::size_t size() const { return burstTimes_.size(); }
    // Seconds of the file's timeline where the burst marking second lies; negative if absent.
    double timeOf(long second) const;
    // The synthesized burst time minus the decoded one, averaged: the encoder's shift.
    double meanShift() const;

private:
    std::map<long, double> burstTimes_;
};
