// ThreadSanitizer's suppressions of the threaded test binaries that paint
// large frames on several threads (kit/canvas, kit/grid); every other binary
// links support/tsan_suppressions.cpp.
#if defined(__SANITIZE_THREAD__)
// Debian's Qt is not built for ThreadSanitizer, so the hand-overs inside its
// own thread pool are invisible to it: a pool thread's last wake-up and the
// pool's wait condition destroyed at exit show as a race that is Qt's alone.
// The raster engine also shares large fills and scaling of one paint with
// that pool, so the memory calls Qt makes there (allocations, copies) look
// unordered: here the calls made from Qt's own libraries are not checked.
// Our code's calls, its copies into Qt's pictures among them, still are.
// Each thread of that pool has an event dispatcher built on GLib, whose
// slice allocator takes its pages with posix_memalign and gives them back
// with free on whichever thread empties them last, handing chunks between
// threads under GMutex, a bare atomic and futex the sanitizer cannot see: a
// pool thread freeing a page another one took showed as a race inside
// GLib alone. So the calls GLib itself makes are not checked either (GLib's
// own library only: none of our code calls into it).
extern "C" const char* __tsan_default_suppressions() {
    return "race:QWaitCondition::~QWaitCondition\n"
           "called_from_lib:libQt6Core.so.6\n"
           "called_from_lib:libQt6Gui.so.6\n"
           "called_from_lib:libglib-2.0.so.0\n";
}
#endif
