// The project's one exception type: a required object was missing (a nil
// file handed to a reader, an entry without a picture). Caught at every
// event handler, timer slot and thread entry, never let through the Qt event
// loop, and reported there.
#pragma once

#include <stdexcept>
#include <string>

namespace imvaro {

class NilObjectException : public std::runtime_error {
public:
    explicit NilObjectException(const std::string& where)
        : std::runtime_error("nil object: " + where) {}
};

} // namespace imvaro
