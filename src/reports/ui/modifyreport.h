// Modify of the Reports window: the user report editor opened over the
// Reports window's current definition, rebuilding its list after Update and
// Delete.
#pragma once

namespace kelvra {

class DoReportsWindow;

// For OpenReports: opens UserReports on what Modify prepared.
void OpenUserReportsFrom(DoReportsWindow& reports);

} // namespace kelvra
