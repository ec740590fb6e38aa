// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/gl/KeepGlDriverLoaded.h"

#include <cstring>
#include <dlfcn.h>
#include <link.h>

// For each loaded object whose name contains "_dri.so", RTLD_NOLOAD only reopens what is already
// loaded and RTLD_NODELETE keeps it from ever being unloaded; returning 0 keeps the walk going.
void keepGlDriverLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *) -> int {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
