// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The film player shows a picture with its controls beneath it; the translation player
// is sound only and shows just its controls.
enum class MediaKind { Video, AudioOnly };
