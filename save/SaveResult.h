// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace save {

struct SaveResult {
    enum class Status { Done, Cancelled, Error };
    Status status = Status::Error;
    // Said plainly, for Status::Error.
    std::string error;
    // Whether the translation went in packet for packet, or was decoded, placed and encoded.
    bool translationCopied = false;
    // Film seconds written.
    double seconds = 0.0;

    bool done() const { return status == Status::Done; }
};

} // namespace save
