// SPDX-License-Identifier: GPL-3.0-or-later
#include "save/SaveTarget.h"

#include <filesystem>
#include <system_error>

namespace save {

std::string temporaryPathFor(const std::string &target)
{
    const std::filesystem::path path(target);
    std::filesystem::path hidden = path.parent_path();
    // For /films/a.mkv this gives /films/.a.mkv.partial: the same folder keeps the rename below on
    // one file system, and the leading dot hides it.
    hidden /= "." + path.filename().string() + ".partial";
    return hidden.string();
}

bool moveIntoPlace(const std::string &temporary, const std::string &target, std::error_code &error)
{
    std::filesystem::rename(temporary, target, error);
    return !error;
}

void discard(const std::string &temporary)
{
    // A file that was never made, or cannot be removed, goes unreported.
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
}

} // namespace save
