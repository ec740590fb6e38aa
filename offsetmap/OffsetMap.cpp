// SPDX-License-Identifier: GPL-3.0-or-later
#include "offsetmap/OffsetMap.h"

#include <algorithm>
#include <utility>

OffsetMap::OffsetMap(double offset, double speed)
    : m_segments{OffsetSegment{kEarliest, kLatest, offset}}, m_speed(speed)
{
}

OffsetMap::OffsetMap(std::vector<OffsetSegment> segments, double speed) : m_speed(speed)
{
    // Stretches that hold nothing (end not after start, or a NaN bound) are dropped before
    // sorting.
    std::erase_if(segments, [](const OffsetSegment &s) { return !(s.filmEnd > s.filmStart); });
    std::sort(segments.begin(), segments.end(), [](const OffsetSegment &a, const OffsetSegment &b) {
        return a.filmStart < b.filmStart;
    });
    if (segments.empty()) {
        // Nothing left: the same single stretch at offset 0 as the default map.
        m_segments = {OffsetSegment{kEarliest, kLatest, 0.0}};
        return;
    }
    for (std::size_t i = 1; i < segments.size(); ++i)
        segments[i].filmStart = std::max(segments[i].filmStart, segments[i - 1].filmEnd);
    m_segments = std::move(segments);
}

std::optional<std::size_t> OffsetMap::segmentAt(double film) const
{
    // The first stretch starting after film; the one before it is the only one that can hold film.
    const auto after =
        std::upper_bound(m_segments.begin(), m_segments.end(), film,
                         [](double t, const OffsetSegment &s) { return t < s.filmStart; });
    // A stretch that begins where the film does also holds a position read a hair before
    // it, and the last holds whatever is read past its end: the translation should not fall
    // silent on a rounding of the film's first or last moment.
    if (after == m_segments.begin())
        return m_segments.front().filmStart <= 0.0 ? std::optional<std::size_t>(0) : std::nullopt;
    const auto holder = std::prev(after);
    const auto index = static_cast<std::size_t>(holder - m_segments.begin());
    // The last stretch also holds past its end; with [0,10) and [12,20), film 11 gives nothing,
    // film 25 gives 1.
    if (holder->holds(film) || index + 1 == m_segments.size())
        return index;
    return std::nullopt;
}

double OffsetMap::offsetAt(double film) const
{
    if (const auto i = segmentAt(film))
        return m_segments[*i].offset;
    // In a gap, or before a first stretch that starts after 0, the next stretch's offset applies.
    for (const auto &s : m_segments) {
        if (s.filmStart > film)
            return s.offset;
    }
    return m_segments.back().offset;
}

std::optional<double> OffsetMap::place(double film) const
{
    const auto i = segmentAt(film);
    if (!i)
        return std::nullopt;
    // E.g. speed 1.0, offset 2.5, film 30 gives 32.5.
    return m_speed * film + m_segments[*i].offset;
}

std::optional<double> OffsetMap::nextChange(double film) const
{
    if (const auto i = segmentAt(film)) {
        // The last stretch holds to the end of the film, so no change follows it.
        if (*i + 1 == m_segments.size())
            return std::nullopt;
        return m_segments[*i].filmEnd;
    }
    for (const auto &s : m_segments) {
        if (s.filmStart > film)
            return s.filmStart;
    }
    return std::nullopt;
}

TranslationCue OffsetMap::cueAt(double film) const
{
    return cueFrom(film, film);
}

TranslationCue OffsetMap::cueFrom(double boundary, double film) const
{
    // Which stretch applies is decided at the later of boundary and film, but the place is
    // computed at film.
    const double from = std::max(boundary, film);
    if (const auto i = segmentAt(from))
        return {m_speed * film + m_segments[*i].offset, false};
    // The next stretch's first moment: where the translation goes on.
    const double resume = nextChange(from).value_or(from);
    // A gap [10,12) followed by offset 3 at speed 1 waits at 15.
    return {m_speed * resume + offsetAt(from), true};
}

OffsetMap OffsetMap::rememberedAt(double film, double offsetHeard) const
{
    const auto i = segmentAt(film);
    // The delta gives the holding stretch exactly offsetHeard: offset 2.0 heard as 2.3 moves every
    // stretch by 0.3.
    return i ? shifted(offsetHeard - m_segments[*i].offset) : *this;
}

OffsetMap OffsetMap::shifted(double delta) const
{
    OffsetMap moved = *this;
    for (auto &s : moved.m_segments)
        s.offset += delta;
    return moved;
}
