// Process start-up: builds the application object and runs the event loop.
#pragma once

namespace imvaro {

int runApplication(int argc, char** argv);

} // namespace imvaro
