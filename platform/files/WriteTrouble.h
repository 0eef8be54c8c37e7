// Why a file could not be written, as the system said it: the file writers
// (FileReplacement) note the error of the step that failed on their own
// thread while a WriteTroubleNotes scope is open there, so a caller several
// layers up can tell the user why without every layer passing it along.
#pragma once

#include <QString>

namespace imvaro {

// Opened around a write on one thread; holds the first error noted in it
// (an errno value), 0 while none was.
class WriteTroubleNotes {
public:
    WriteTroubleNotes();
    ~WriteTroubleNotes();
    WriteTroubleNotes(const WriteTroubleNotes&) = delete;
    WriteTroubleNotes& operator=(const WriteTroubleNotes&) = delete;

    int error() const { return mError; }

private:
    friend void noteWriteError(int error);
    int mError = 0;
    WriteTroubleNotes* mPrevious = nullptr;
};

// Notes the error into the innermost scope of this thread, if any; 0 is
// ignored.
void noteWriteError(int error);

// The error as a sentence for a message's detail: "No permission to write in
// that folder.", "No space left on the disk.", "The folder does not
// exist.", and the system's own text for the rest; empty for 0.
QString writeErrorText(int error);

} // namespace imvaro
