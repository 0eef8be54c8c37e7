// A scope that collects one note on its own thread: while it is the
// innermost one open there, the first value noted into it stays, so that
// code several layers down can tell a caller why something failed without
// every layer in between passing it along. Outside a scope nothing is
// noted. Scopes nest; only the innermost one is noted into.
//
// Threads: everything is per thread.
#pragma once

namespace imvaro {

template <class Value, Value None> class ThreadNotes {
public:
    ThreadNotes()
        : mPrevious(innermost()) {
        innermost() = this;
    }
    ~ThreadNotes() { innermost() = mPrevious; }
    ThreadNotes(const ThreadNotes&) = delete;
    ThreadNotes& operator=(const ThreadNotes&) = delete;

    // The first value noted, or None.
    Value noted() const { return mValue; }

    // Into this thread's innermost scope, if one is open and holds nothing
    // yet; None notes nothing.
    static void note(Value value) {
        ThreadNotes* scope = innermost();
        if (value != None && scope && scope->mValue == None) scope->mValue = value;
    }

private:
    static ThreadNotes*& innermost() {
        thread_local ThreadNotes* scope = nullptr;
        return scope;
    }
    Value mValue = None;
    ThreadNotes* mPrevious;
};

} // namespace imvaro
