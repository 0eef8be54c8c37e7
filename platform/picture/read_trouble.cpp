// The per-thread scope of noted read troubles.
#include "platform/picture/read_trouble.h"

namespace imvaro::picture {

namespace {
thread_local ReadTroubleNotes* tNotes = nullptr;
}

ReadTroubleNotes::ReadTroubleNotes()
    : mPrevious(tNotes) {
    tNotes = this;
}

ReadTroubleNotes::~ReadTroubleNotes() {
    tNotes = mPrevious;
}

void noteReadTrouble(ReadTrouble trouble) {
    if (tNotes && tNotes->mTrouble == ReadTrouble::None) tNotes->mTrouble = trouble;
}

} // namespace imvaro::picture
