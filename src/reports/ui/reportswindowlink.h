// What the report editor needs of the Reports window that opened it, without
// depending on that window.
#pragma once

#include <QStringList>

class QWidget;

namespace kelvra {

class ReportsWindowLink {
public:
    virtual ~ReportsWindowLink() = default;
    // The Reports window: the editor's owner, disabled while it is open.
    virtual QWidget* Window() = 0;
    // Refills the list with "<NEW REPORT>" and then names, in order, and
    // selects position (0 = "<NEW REPORT>").
    virtual void ShowReportList(const QStringList& names, int selectedPosition) = 0;
};

} // namespace kelvra
