/*
 * Puts a prepared report on the screen one page at a time and runs the menu commands over it. Work
 * that needs the report goes through Command, which lends the ReportRun to a small function and
 * afterwards tells the first engine failure. That function renders into a ComposedPage, which is
 * then given to the page view, replayed to the printer, or bypassed when text files are written
 * from the run itself. Command and closeEvent share busy_ and closeRequested_, so the report is
 * not released while a command is using it.
 */
#include "reportdisplay.h"

#include "reports/composedpage.h"
#include "reports/paintertarget.h"
#include "reports/reportrun.h"
#include "reports/reportselection.h"

#include "common/chartext.h"
#include "common/textformat.h"
#include "mainwin/layer/prompts.h"
#include "mainwin/layer/windowlayer.h"
#include "store/engineerrors.h"

#include <QAbstractScrollArea>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>

#include <optional>

namespace kelvra {

namespace {
const QString kWindowName = QStringLiteral("ReportDisplay");
// The scroll bars count in these cells: a value of 3 shifts the page 24 pixels across or 48 pixels
// down.
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr int kMaxDocumentName = 50;
const QSize kFrameSize(1024, 768);
} // namespace

// The page on the window: one logical unit is one pixel, offset by the
// scroll position; the scroll bars move by whole character cells. It draws
// the page it was last given and nothing else.
class ReportPageView : public QAbstractScrollArea {
public:
    explicit ReportPageView(QWidget* parent) : QAbstractScrollArea(parent)
    {
        setObjectName(QStringLiteral("ReportDisplay_Page"));
        setAccessibleDescription(objectName());
        setAccessibleName(QStringLiteral("Report page"));
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setFrameShape(QFrame::NoFrame);
        viewport()->setBackgroundRole(QPalette::Base);
        viewport()->setAutoFillBackground(true);
        setFocusPolicy(Qt::StrongFocus);
    }

    // The page drawn from now on, at once; logical: the page's size with its
    // margins, for the scroll range.
    void Show(ComposedPage page, const QSize& logical)
    {
        // Page and size change together before the ranges are worked out from them. repaint()
        // draws at once instead of waiting for the event loop, so the new page is visible when
        // Show returns.
        page_ = std::move(page);
        logical_ = logical;
        UpdateScrollBars();
        viewport()->repaint();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(viewport());
        // With the bars at 2 and 3 the origin moves to (-16, -48), so the page's pixel (16, 48)
        // lands in the viewport's top left corner.
        painter.translate(-horizontalScrollBar()->value() * kCellWidth, -verticalScrollBar()->value() * kCellHeight);
        PainterTarget target(painter);
        page_.Replay(target);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        UpdateScrollBars();
    }
    // The distances are not needed, because paintEvent reads the position from the bars and
    // replays the whole page.
    void scrollContentsBy(int, int) override { viewport()->update(); }

private:
    // Ranges are the cells that do not fit. A page 816 pixels wide in a 640 pixel viewport gives
    // 102 - 80, so the bar runs from 0 to 22; a page that fits gives 0 to 0. Before the first page
    // logical_ is Qt's invalid size of -1 by -1, which the lower limit of 1 turns into a single
    // cell.
    void UpdateScrollBars()
    {
        const int across = std::max(1, logical_.width() / kCellWidth);
        const int down = std::max(1, logical_.height() / kCellHeight);
        const int visibleAcross = std::max(1, viewport()->width() / kCellWidth);
        const int visibleDown = std::max(1, viewport()->height() / kCellHeight);
        horizontalScrollBar()->setRange(0, std::max(0, across - visibleAcross));
        horizontalScrollBar()->setPageStep(visibleAcross);
        horizontalScrollBar()->setSingleStep(1);
        verticalScrollBar()->setRange(0, std::max(0, down - visibleDown));
        verticalScrollBar()->setPageStep(visibleDown);
        verticalScrollBar()->setSingleStep(1);
    }

    ComposedPage page_;
    QSize logical_;
};

// The fixed text takes 22 of the 50 characters, which leaves 28 for the number.
QString PageDocumentName(int pageNumber)
{
    return LeftChars(QStringLiteral("Kelvra Videos -- Page ") + NumberText(pageNumber, 1, 0), kMaxDocumentName);
}

ReportDisplay* ShowReportDisplay(Prompts& prompts, QWidget* owner, std::unique_ptr<PreparedReport> report,
                                 const QString& helpFile)
{
    auto* display = new ReportDisplay(prompts, std::move(report), helpFile);
    // The first page is composed before the window can paint.
    display->ShowFirstPage();
    SetFrameSize(display, kFrameSize);
    ShowOwnedWindow(owner, display, false, QPoint(0, 0));
    // A disabled owner disables its windows; the display is one of its own.
    display->setEnabled(true);
    // The page has the keyboard from the start, so the arrow and Page keys scroll it without a
    // click first.
    display->PageView()->setFocus(Qt::OtherFocusReason);
    return display;
}

// Takes over the report but composes nothing; the view stays blank until ShowFirstPage is called.
ReportDisplay::ReportDisplay(Prompts& prompts, std::unique_ptr<PreparedReport> report, const QString& helpFile)
    : QMainWindow(nullptr), prompts_(prompts), report_(std::move(report)), helpFile_(helpFile), printer_(prompts)
{
    setObjectName(kWindowName);
    setWindowTitle(QStringLiteral("Kelvra Videos Report"));
    view_ = new ReportPageView(this);
    setCentralWidget(view_);
    MakeMenu();
}

// Defined here because the header only declares PreparedReport, and unique_ptr needs the complete
// type to delete it.
ReportDisplay::~ReportDisplay() = default;

QAbstractScrollArea* ReportDisplay::PageView() const
{
    return view_;
}

// A null menu puts the command straight on the menu bar, and a null command leaves the connecting
// to the caller, as Exit does. Each id must be used once, since a second action with the same id
// would replace the first in actions_.
QAction* ReportDisplay::AddCommand(QMenu* menu, const QString& caption, int id, void (ReportDisplay::*command)())
{
    auto* action = new QAction(caption, this);
    action->setObjectName(QStringLiteral("ReportDisplay_Menu_%1").arg(id));
    action->setData(id);
    if (command)
        connect(action, &QAction::triggered, this, command);
    if (menu)
        menu->addAction(action);
    else
        menuBar()->addAction(action);
    actions_[id] = action;
    return action;
}

void ReportDisplay::MakeMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("ReportDisplay_Menu"));
    bar->setNativeMenuBar(false);
    QMenu* print = bar->addMenu(QStringLiteral("&Print"));
    print->setObjectName(QStringLiteral("ReportDisplay_Menu_Print"));
    AddCommand(print, QStringLiteral("Print &Page "), 901, &ReportDisplay::PrintPage);
    AddCommand(print, QStringLiteral("Print &Report"), 902, &ReportDisplay::PrintReport);
    AddCommand(print, QStringLiteral("Send P&age to File"), 910, &ReportDisplay::SendPageToFile);
    AddCommand(print, QStringLiteral("Send R&eport to File"), 911, &ReportDisplay::SendReportToFile);
    AddCommand(nullptr, QStringLiteral("&Next Page"), 903, &ReportDisplay::NextPage);
    AddCommand(nullptr, QStringLiteral("Pre&vious Page"), 904, &ReportDisplay::PreviousPage);
    // Exit takes the same path as the window's own close button, so closeEvent can put it off
    // while a command runs.
    connect(AddCommand(nullptr, QStringLiteral("E&xit"), 905, nullptr), &QAction::triggered, this, &QWidget::close);
    AddCommand(nullptr, QStringLiteral("&Setup"), 906, &ReportDisplay::Setup);
    AddCommand(nullptr, QStringLiteral("&Help"), 907, &ReportDisplay::Help);
}

QAction* ReportDisplay::MenuAction(int id) const
{
    // Looked up with find so that asking for an unused number, such as 908, gives null and adds no
    // entry.
    const auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

void ReportDisplay::Command(const std::function<void(ReportRun& run)>& work)
{
    // closeEvent has let the report go; a command that still arrives does nothing.
    if (!report_)
        return;
    Engine& engine = report_->engine();
    std::optional<EngineFailure> failure;
    // A count, not a flag: if one command starts inside another it goes 1, 2, 1, 0, and closing
    // waits for the outermost.
    ++busy_;
    {
        // The capture lives only in this block, so its first failure is copied out before it ends,
        // and the message below is told after the capture is gone.
        EngineErrorCapture capture(engine);
        work(report_->Run());
        failure = capture.First();
    }
    --busy_;
    if (failure) {
        if (const Engine::ErrorCallback tell = engine.GetErrorCallback())
            tell(failure->message);
    }
    // Queued, so the window closes from the event loop after this call has returned, not
    // underneath the caller.
    if (closeRequested_ && busy_ == 0)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void ReportDisplay::ShowPage(ReportRun& run)
{
    ComposedPage page;
    run.RenderPage(page);
    view_->Show(std::move(page), QSize(run.LogicalPageWidth(), run.LogicalPageHeight()));
}

void ReportDisplay::ShowFirstPage()
{
    Command([this](ReportRun& run) { ShowPage(run); });
}

// Renders a fresh copy, leaving the page on the screen alone. The painting function holds that
// local copy by reference, so it must not be called after PrintPage returns.
bool ReportDisplay::PrintCurrentPage(ReportRun& run, PrintRun& print)
{
    ComposedPage page;
    run.RenderPage(page);
    const QSize logical(run.LogicalPageWidth(), run.LogicalPageHeight());
    return print.PrintPage(PageDocumentName(run.PageNumber()), logical,
                           [&page](QPainter& painter, const std::function<void()>& poll) {
                               PainterTarget target(painter);
                               page.Replay(target, poll);
                           });
}

void ReportDisplay::PrintPage()
{
    Command([this](ReportRun& run) {
        PrintRun print(printer_, this, run.Definition().Name);
        // A failed or cancelled print has told the user why.
        (void)PrintCurrentPage(run, print);
        (void)print.Finish();
    });
}

void ReportDisplay::PrintReport()
{
    Command([this](ReportRun& run) {
        {
            // This block ends the PrintRun before the page is composed again for the screen.
            PrintRun print(printer_, this, run.Definition().Name);
            (void)run.RenderAllPages([&] { return PrintCurrentPage(run, print); });
            (void)print.Finish();
        }
        // The run stands at the page shown again, to be composed anew.
        ShowPage(run);
    });
}

void ReportDisplay::NextPage()
{
    // No check for the last page here: whichever page the run stands at after the step is drawn.
    Command([this](ReportRun& run) {
        run.NextPage();
        ShowPage(run);
    });
}

void ReportDisplay::PreviousPage()
{
    Command([this](ReportRun& run) {
        run.PreviousPage();
        ShowPage(run);
    });
}

void ReportDisplay::Setup()
{
    (void)printer_.Setup(this);
}

void ReportDisplay::Help()
{
    ShowHelp(this, helpFile_, QStringLiteral("Report Browser"));
}

// Gives an empty path when no file was chosen, and the callers then stop. They ask before entering
// Command, so busy_ is not raised while the file dialog is open.
QString ReportDisplay::ChooseTextFile()
{
    FileRequest request;
    request.title = QStringLiteral("Print File");
    request.filter = QStringLiteral("Text Files (*.txt);;All Files (*.*)");
    request.defaultSuffix = QStringLiteral("txt");
    return prompts_.SaveFile(this, request);
}

void ReportDisplay::SendPageToFile()
{
    const QString path = ChooseTextFile();
    if (path.isEmpty())
        return;
    Command([this, &path](ReportRun& run) {
        // The qualifier is needed, since the member function of the same name hides the free one.
        const ReportFileResult result = kelvra::SendPageToFile(run, path);
        if (!result.ok)
            prompts_.Warn(this, result.message, QStringLiteral("Print File"));
    });
}

void ReportDisplay::SendReportToFile()
{
    const QString path = ChooseTextFile();
    if (path.isEmpty())
        return;
    Command([this, &path](ReportRun& run) {
        const ReportFileResult result = kelvra::SendReportToFile(run, path);
        // The page is shown again whether or not the file was written, and before the warning
        // appears over it.
        ShowPage(run);
        if (!result.ok)
            prompts_.Warn(this, result.message, QStringLiteral("Print File"));
    });
}

void ReportDisplay::closeEvent(QCloseEvent* event)
{
    // Only remembers the wish to close; Command asks again once its count is back to 0.
    if (busy_ > 0) {
        closeRequested_ = true;
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    // VidPrintTable goes now; the page shown stays drawn until the window goes.
    if (event->isAccepted())
        report_.reset();
}

} // namespace kelvra
