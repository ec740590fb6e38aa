// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

// Where every sound of the benchmark media sits. The film and the translation each carry a
// tone burst once a second: a marker tone whose onset tells when the burst is heard, then
// four code tones that spell the second in base 16, so a recording tells which second of
// which file it hears. Film and translation use separate bands, so both can be heard at once
// and told apart. The translation also carries a quiet continuous pilot tone: any gap in it
// is a gap in what the listener hears.
namespace SignalLayout {

constexpr int sampleRate = 44100;

constexpr double burstStart = 0.25;     // into each second of the file
constexpr double toneLength = 0.040;    // marker and every code tone
constexpr double toneRamp = 0.002;      // raised-cosine attack and release
constexpr double codeToneStart = 0.060; // first code tone, after the marker's start
constexpr double codeToneStep = 0.060;
constexpr int codeDigits = 4;
constexpr int codeBase = 16;
constexpr double toneAmplitude = 0.2;

struct Band {
    double marker;
    double firstDigit;
    double digitStep;
};

constexpr Band filmBand{500.0, 800.0, 120.0};
constexpr Band translationBand{3200.0, 3500.0, 120.0};

constexpr double pilotFrequency = 8000.0;
constexpr double pilotAmplitude = 0.03;

// The long translation alternates loud band-limited noise and near-silence so that a VBR
// encoder spends very different bit rates along the file.
constexpr double noiseLow = 11000.0;
constexpr double noiseHigh = 15000.0;
constexpr double noiseRms = 0.12;
constexpr double noiseStretch = 20.0; // seconds of noise, then as many of quiet

constexpr double digitFrequency(const Band &band, int digit)
{
    return band.firstDigit + band.digitStep * digit;
}

} // namespace SignalLayout
