// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SeasonFileKinds.h"

#include "app/FileFilter.h"

// Both suffix lists come from the same type lists the open dialogs use, films first.
season::FileKinds seasonFileKinds()
{
    return season::FileKinds{fileSuffixes(movieFileTypes()), fileSuffixes(translationFileTypes())};
}
