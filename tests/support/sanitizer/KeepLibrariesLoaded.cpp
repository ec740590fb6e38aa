// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into every process of the sanitizer run (scripts/test.sh), and into nothing else.
//
// LeakSanitizer checks at exit, and names a leaked block after the libraries on its
// allocation's stack as they are loaded then. A library opened at run time and closed again
// before that, as Mesa's GL driver is each time a picture player gives up its OpenGL context,
// is no longer there: a block it never freed is reported from an "<unknown module>", which
// no suppression by library name can reach, so a system library's leak fails the run. With
// closing made a no-op every such library stays loaded, its name stays on the report, and
// tests/lsan.supp names the few system libraries whose leaks are not ours. The project's own
// code is linked in, never closed, so nothing of it is hidden by this.
//
// Built without the sanitizers: it is loaded into the tools the tests start (ffmpeg, pactl,
// the D-Bus daemon) as well, which must not pull in the sanitizer runtime.

extern "C" __attribute__((visibility("default"))) int dlclose(void *)
{
    return 0;
}
