#include "modifyreport.h"

#include "doreports.h"
#include "reportswindowlink.h"
#include "userreports.h"

namespace kelvra {

namespace {

// The Reports window as the editor sees it. One per Reports window, owned by
// it, so it lives as long as any editor opened from there.
class DoReportsLink : public QObject, public ReportsWindowLink {
public:
    explicit DoReportsLink(DoReportsWindow& reports) : QObject(&reports), reports_(reports)
    {
        setObjectName(QStringLiteral("DoReportsLink"));
    }
    QWidget* Window() override { return &reports_; }
    // The window reads the names from the report file itself, which the
    // editor has just written: the list is the file's.
    void ShowReportList(const QStringList&, int selectedPosition) override { reports_.RebuildList(selectedPosition); }

private:
    DoReportsWindow& reports_;
};

} // namespace

void OpenUserReportsFrom(DoReportsWindow& reports)
{
    auto* link = reports.findChild<DoReportsLink*>(QStringLiteral("DoReportsLink"), Qt::FindDirectChildrenOnly);
    if (!link)
        link = new DoReportsLink(reports);
    OpenUserReports(reports.AppSettings(), reports.Prompter(), *link, reports.CurrentDefinition(),
                    reports.IsNewReport(), reports.ReportPosition());
}

} // namespace kelvra
