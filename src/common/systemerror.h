// The reasons the system gives for a failed file operation, in the words a
// user reads in a message.
#pragma once

#include <QString>

namespace kelvra {

// No more room: a full disk (ENOSPC), an exhausted quota (EDQUOT) or a
// file-size limit (EFBIG) all stop a write the same way.
bool IsDiskFullError(int error);

// "the disk is full", "the disk is read-only", "access is denied", or the
// system's own text for the rest ("input/output error"). Empty for 0.
QString SystemErrorText(int error);

} // namespace kelvra
