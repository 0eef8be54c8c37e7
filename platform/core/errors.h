// The project's one exception type. Thrown where the original raised its
// "nil object" error (a required object was missing); caught at every event
// handler, timer slot and thread entry, never let through the Qt event loop.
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
