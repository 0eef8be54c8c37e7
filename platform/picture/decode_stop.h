// A stop asked of the decodes on one thread: while a DecodeStop scope is
// open there, the row decoder (jpeg_rows.h) asks its question in libjpeg's
// progress monitor and before each batch of rows, and a decode told to stop
// ends as a failed one, holding nothing. The scope then reads as cut short,
// so its owner tells a stopped decode from a damaged file and reads the file
// no other way. Qt's reader stops at its next read of JPEG data; readers
// that cannot be stopped part way (GraphicsMagick's) are not started once a
// stop is asked (readers.h).
//
// Threads: the scope is per thread; the question is asked on that thread and
// may read what another thread sets (an atomic flag, say).
#pragma once

#include <functional>
#include <utility>

namespace imvaro::picture {

class DecodeStop {
public:
    // An empty question never stops.
    explicit DecodeStop(std::function<bool()> stopAsked)
        : mAsked(std::move(stopAsked))
        , mPrevious(innermost()) {
        innermost() = this;
    }
    ~DecodeStop() { innermost() = mPrevious; }
    DecodeStop(const DecodeStop&) = delete;
    DecodeStop& operator=(const DecodeStop&) = delete;

    // For a decoder: true when this thread's innermost scope asks it to stop;
    // the scope is cut short from then on. False outside any scope.
    static bool stopNow() {
        DecodeStop* scope = innermost();
        if (!scope || !scope->mAsked) return false;
        if (!scope->mCut && scope->mAsked()) scope->mCut = true;
        return scope->mCut;
    }
    // True once a decode on this thread has stopped for the innermost scope.
    static bool cutShort() {
        const DecodeStop* scope = innermost();
        return scope && scope->mCut;
    }

private:
    static DecodeStop*& innermost() {
        thread_local DecodeStop* scope = nullptr;
        return scope;
    }
    std::function<bool()> mAsked;
    DecodeStop* mPrevious;
    bool mCut = false;
};

} // namespace imvaro::picture
