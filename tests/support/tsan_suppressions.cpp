// ThreadSanitizer's suppressions of the test binaries that paint no large
// frames on several threads (the others link support/tsan_qt_paint.cpp).
#if defined(__SANITIZE_THREAD__)
// Debian's Qt is not built for ThreadSanitizer, so the hand-overs inside its
// own thread pool are invisible to it: a pool thread's last wake-up and the
// pool's wait condition destroyed at exit show as a race that is Qt's alone.
extern "C" const char* __tsan_default_suppressions() {
    return "race:QWaitCondition::~QWaitCondition\n";
}
#endif
