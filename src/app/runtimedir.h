// The user's runtime directory (XDG_RUNTIME_DIR), where the instance lock
// lives. A desktop session sets it; a start as root from a console, over SSH
// or in a container often has none, and Qt then warns at every use before
// falling back to a directory of its own choosing.
#pragma once

namespace kelvra {

// When XDG_RUNTIME_DIR is unset, sets it to the session's directory
// /run/user/<uid> if that exists and is the user's alone, else to the
// private <temp>/runtime-<user> (made with mode 0700 when absent), the same
// place Qt falls back to, so that every start of the same user meets the
// same lock. A directory that another user owns or others may enter is not
// used: the variable then stays unset and Qt says why.
void SettleRuntimeDir();

} // namespace kelvra
