// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <string>
#include <utility>
#include <vector>

// One boundary of a map with cuts as heard while the film played across it: where the
// translation was heard against where the map puts it a second later, and, for a scene the
// translation lacks, how silent it was through it.
struct CutBoundaryResult {
    std::string caseName;
    std::string translation;
    // "jump" (material only the translation has) or "gap" (a scene it lacks).
    std::string kind;
    double filmStart = 0.0; // film seconds where the boundary (or the gap) begins
    double filmEnd = 0.0;   // where the translation sounds again; filmStart for a jump
    // The first translation burst heard 1 s or more (film time) after filmEnd: heard minus
    // where the map puts it, ms; and how far after filmEnd it came.
    double errorAfterMs = NAN;
    double errorAfterSeconds = NAN;
    // The largest error of the bursts heard from 1 s to 6 s after filmEnd.
    double worstLaterMs = NAN;
    // Every translation burst heard from filmEnd to 6 s after it: how far after (film s),
    // and its error (ms).
    std::vector<std::pair<double, double>> burstsAfter;
    // Every moment (ms after filmEnd, up to 6 s) the translation's pilot jumped in phase or
    // came back: a move of the translation, by a rule or by the player's own correction.
    std::vector<double> pilotChangesMs;
    // Every dropout of the pilot in that time: start (ms after filmEnd) and length (ms).
    std::vector<std::pair<double, double>> pilotGapsMs;
    // When the change was heard (the pilot's phase jump, or its return after the gap),
    // against the moment the film reached filmEnd; positive is late.
    double changeHeardMs = NAN;
    // A gap only: the pilot's peak through it (from 0.1 s after its start to 0.1 s before
    // its end) over its level while playing, in dB; translation bursts heard then; when the
    // pilot fell silent against the gap's start.
    double gapPeakDb = NAN;
    int gapBursts = 0;
    double silentFromMs = NAN;
};
