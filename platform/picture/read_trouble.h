// Why a picture file gave no picture, or gave one from damaged data: the
// readers note it on their own thread while a ReadTroubleNotes scope is
// open there, so that whoever loads a file can tell the user without the
// readers' interfaces changing. Outside a scope nothing is noted.
//
// Threads: everything is per thread.
#pragma once

#include "platform/core/thread_notes.h"

namespace imvaro::picture {

enum class ReadTrouble {
    None,
    NotAPicture,  // no format we read, whatever its name, or a form of one
                  // whose work no reader counts (mngDemand)
    Damaged,      // a known format whose data is cut short or corrupt
    TooLarge,     // beyond the size caps (limits.h, picture_file.h)
    NoPermission, // the file may not be opened for reading
    Unreadable,   // it could not be opened or read for another reason
};

// While it lives, readers on this thread note their trouble here; the first
// one noted stays (a refusal is noted before any decoder runs).
class ReadTroubleNotes : public ThreadNotes<ReadTrouble, ReadTrouble::None> {
public:
    ReadTrouble trouble() const { return noted(); }
};

// Notes the trouble into the innermost scope of this thread, if any.
inline void noteReadTrouble(ReadTrouble trouble) {
    ThreadNotes<ReadTrouble, ReadTrouble::None>::note(trouble);
}

} // namespace imvaro::picture
