// Why a file could not be written, as the system said it: the file writers
// (FileReplacement) note the error of the step that failed on their own
// thread while a WriteTroubleNotes scope is open there, so a caller several
// layers up can tell the user why without every layer passing it along.
#pragma once

#include "platform/core/thread_notes.h"

#include <QString>

namespace imvaro {

// Opened around a write on one thread; holds the first error noted in it
// (an errno value), 0 while none was.
class WriteTroubleNotes : public ThreadNotes<int, 0> {
public:
    int error() const { return noted(); }
};

// Notes the error into the innermost scope of this thread, if any; 0 is
// ignored.
inline void noteWriteError(int error) {
    ThreadNotes<int, 0>::note(error);
}

// The error as a sentence for a message's detail: "No permission to write in
// that folder.", "No space left on the disk.", "The folder does not
// exist.", "A file is in the way where a folder should be.", and the
// system's own text for the rest; empty for 0.
QString writeErrorText(int error);

} // namespace imvaro
