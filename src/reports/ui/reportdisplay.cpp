#include "reportdisplay.h"

#include "reports/paintertarget.h"
#include "reports/reportrun.h"
#include "reports/reportselection.h"
#include "store/settings.h"

#include "common/chartext.h"
#include "common/textformat.h"
#include "mainwin/layer/prompts.h"
#include "mainwin/layer/windowlayer.h"

#include <QAbstractScrollArea>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

namespace kelvra {

namespace {
const QString kWindowName = QStringLiteral("ReportDisplay");
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr int kMaxDocumentName = 50;
} // namespace

// The page on the window: one logical unit is one pixel, offset by the
// scroll position; the scroll bars move by whole character cells.
class ReportPageView : public QAbstractScrollArea {
public:
    ReportPageView(ReportRun& run, QWidget* parent) : QAbstractScrollArea(parent), run_(run)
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

    void Freeze()
    {
        snapshot_ = viewport()->grab();
        frozen_ = true;
    }
    void Thaw()
    {
        frozen_ = false;
        snapshot_ = QPixmap();
        viewport()->repaint();
    }
    void RedrawNow() { viewport()->repaint(); }
    void UpdateScrollBars()
    {
        const int across = std::max(1, run_.LogicalPageWidth() / kCellWidth);
        const int down = std::max(1, run_.LogicalPageHeight() / kCellHeight);
        const int visibleAcross = std::max(1, viewport()->width() / kCellWidth);
        const int visibleDown = std::max(1, viewport()->height() / kCellHeight);
        horizontalScrollBar()->setRange(0, std::max(0, across - visibleAcross));
        horizontalScrollBar()->setPageStep(visibleAcross);
        horizontalScrollBar()->setSingleStep(1);
        verticalScrollBar()->setRange(0, std::max(0, down - visibleDown));
        verticalScrollBar()->setPageStep(visibleDown);
        verticalScrollBar()->setSingleStep(1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(viewport());
        if (frozen_) {
            painter.drawPixmap(0, 0, snapshot_);
            return;
        }
        painter.translate(-horizontalScrollBar()->value() * kCellWidth, -verticalScrollBar()->value() * kCellHeight);
        PainterTarget target(painter);
        run_.RenderPage(target);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        UpdateScrollBars();
    }
    void scrollContentsBy(int, int) override { viewport()->update(); }

private:
    ReportRun& run_;
    QPixmap snapshot_;
    bool frozen_ = false;
};

QString PageDocumentName(int pageNumber)
{
    return LeftChars(QStringLiteral("Kelvra Videos -- Page ") + NumberText(pageNumber, 1, 0), kMaxDocumentName);
}

void ShowReportDisplay(Settings& settings, Prompts& prompts, QWidget* owner, ReportRun& run)
{
    QPointer<ReportDisplay> display = new ReportDisplay(settings, prompts, run);
    QEventLoop loop;
    loop.setObjectName(QStringLiteral("KEL PRINTING"));
    QObject::connect(display, &ReportDisplay::closed, &loop, &QEventLoop::quit);
    QObject::connect(display, &QObject::destroyed, &loop, &QEventLoop::quit);
    display->move(0, 0);
    ShowOwnedWindow(owner, display, false);
    // The owner is disabled while the display is open; the display, a window
    // of its own, is not.
    display->setEnabled(true);
    display->PageView()->setFocus(Qt::OtherFocusReason);
    loop.exec();
    // The run ends when this returns: nothing may paint from it afterwards.
    delete display.data();
}

ReportDisplay::ReportDisplay(Settings& settings, Prompts& prompts, ReportRun& run)
    : QMainWindow(nullptr), settings_(settings), prompts_(prompts), run_(run), printer_(prompts)
{
    setObjectName(kWindowName);
    setWindowTitle(QStringLiteral("Kelvra Videos Report"));
    view_ = new ReportPageView(run_, this);
    setCentralWidget(view_);
    MakeMenu();
    resize(1024, 768);
    view_->UpdateScrollBars();
}

QAbstractScrollArea* ReportDisplay::PageView() const
{
    return view_;
}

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
    connect(AddCommand(nullptr, QStringLiteral("E&xit"), 905, nullptr), &QAction::triggered, this, &QWidget::close);
    AddCommand(nullptr, QStringLiteral("&Setup"), 906, &ReportDisplay::Setup);
    AddCommand(nullptr, QStringLiteral("&Help"), 907, &ReportDisplay::Help);
}

QAction* ReportDisplay::MenuAction(int id) const
{
    const auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

bool ReportDisplay::PrintCurrentPage()
{
    const QSize page(run_.LogicalPageWidth(), run_.LogicalPageHeight());
    return printer_.Print(this, PageDocumentName(run_.PageNumber()), page, [this](QPainter& painter) {
        PainterTarget target(painter);
        run_.RenderPage(target);
    });
}

void ReportDisplay::PrintPage()
{
    busy_ = true;
    (void)PrintCurrentPage();
    Done();
}

void ReportDisplay::PrintReport()
{
    Freeze();
    // A failed or cancelled job has told the user why and ends the run.
    (void)run_.RenderAllPages([this] { return PrintCurrentPage(); });
    Thaw();
    Done();
}

void ReportDisplay::NextPage()
{
    run_.NextPage();
    view_->RedrawNow();
}

void ReportDisplay::PreviousPage()
{
    run_.PreviousPage();
    view_->RedrawNow();
}

void ReportDisplay::Setup()
{
    (void)printer_.Setup(this);
}

void ReportDisplay::Help()
{
    ShowHelp(this, settings_.WorkFile(QStringLiteral("Kelvra2.Hlp")), QStringLiteral("Report Browser"));
}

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
    busy_ = true;
    const ReportFileResult result = kelvra::SendPageToFile(run_, path);
    if (!result.ok)
        prompts_.Warn(this, result.message, QStringLiteral("Print File"));
    Done();
}

void ReportDisplay::SendReportToFile()
{
    const QString path = ChooseTextFile();
    if (path.isEmpty())
        return;
    Freeze();
    const ReportFileResult result = kelvra::SendReportToFile(run_, path);
    Thaw();
    if (!result.ok)
        prompts_.Warn(this, result.message, QStringLiteral("Print File"));
    Done();
}

void ReportDisplay::Freeze()
{
    busy_ = true;
    view_->Freeze();
}

void ReportDisplay::Thaw()
{
    view_->Thaw();
}

void ReportDisplay::Done()
{
    busy_ = false;
    if (closeRequested_)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void ReportDisplay::closeEvent(QCloseEvent* event)
{
    // A command still composes pages of the run: the display closes when
    // it is done.
    if (busy_) {
        closeRequested_ = true;
        MarkClosePending(this);
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    emit closed();
}

} // namespace kelvra
