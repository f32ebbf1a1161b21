/* Preloaded into the program by the window test: libraries stay loaded until the process ends.
 * SDL loads the system's OpenGL and D-Bus libraries at run time and unloads them at exit; a leak
 * or a running thread inside an unloaded library can no longer be named, so LeakSanitizer can
 * neither match it against tests/sanitizers/lsan.supp nor walk its threads. */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
