// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTest>

// What a test of the real player needs from the machine. In CI (CI=true) every tool must
// be there, so a missing one fails the test; elsewhere the test is skipped with the reason.
namespace Requirement {

bool inCi();
// The session's sound server answers (scripts/session-env.sh starts a private one).
bool soundServerReachable();

} // namespace Requirement

#define VOXTANDEM_REQUIRE(condition, reason)                                                       \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            if (Requirement::inCi())                                                               \
                QFAIL(reason);                                                                     \
            QSKIP(reason);                                                                         \
        }                                                                                          \
    } while (false)
