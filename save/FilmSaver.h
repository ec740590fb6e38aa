// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "save/SaveRequest.h"
#include "save/SaveResult.h"

#include <functional>

namespace save {

// Called with the share done (0..1) now and then; returning false cancels the save.
using SaveProgress = std::function<bool(double done)>;

// Writes the film with its translation into one Matroska file: the film's picture and its
// own sound and subtitle tracks copied as they are, then the two sounds mixed as the window
// plays them (first, default, "Film + translation"), then the translation alone, each
// placed by samples where the map puts it. The translation is copied packet for packet
// where that keeps it within a millisecond of its place, and encoded otherwise.
//
// The file is written beside the chosen one and takes its name only when whole: a
// cancelled or failed save leaves nothing under that name. Runs on the calling thread
// until done; safe to call from a worker thread.
SaveResult saveTogether(const SaveRequest &request, const SaveProgress &progress = {});

} // namespace save
