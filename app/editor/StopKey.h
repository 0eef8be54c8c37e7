// The stop key of the editor's long operations (its loaders and Export All):
// Ctrl+Period held down. Linux offers no asynchronous keyboard state, so an
// application-wide event filter keeps whether the key is held, and the
// operations read that flag.
//
// Threads: install on the main thread; held() from any thread.
#pragma once

namespace EditorStopKey {

// Installs the filter on the application once; later calls do nothing.
void install();

// True while Ctrl and Period are both held down, as the application last saw
// the keyboard. Released keys, and the application losing the keyboard,
// clear it.
bool held();

} // namespace EditorStopKey
