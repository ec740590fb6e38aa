// SPDX-License-Identifier: GPL-3.0-or-later
#include "save/TranslationCopy.h"

namespace save {

bool canCopyTranslation(const OffsetMap &map, const CopyFacts &facts)
{
    if (!map.isSingle() || map.speed() != 1.0 || !facts.codecFitsContainer ||
        facts.dropsStartSamples)
        return false;
    // A microsecond before the start is the start, told in another time base.
    return facts.firstPacketFilmTime >= -1e-6;
}

} // namespace save
