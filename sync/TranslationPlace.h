#pragma once

// Where the translation belongs while the movie is at moviePosition, with the stored
// differential (translation minus movie) added. Every rule that places the translation
// goes through here.
constexpr double translationPlace(double moviePosition, double differential)
{
    return moviePosition + differential;
}
