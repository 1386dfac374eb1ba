// The whole program run: start-up in its order, the main window with every
// command wired to its window, the message loop, and the end.
#pragma once

namespace kelvra {

// Returns the program's exit code.
int RunProgram(int argc, char** argv);

} // namespace kelvra
