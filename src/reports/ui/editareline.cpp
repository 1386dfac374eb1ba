/*
 * Edits the items of one report line, each with a chooser, a width and a label, and keeps the line
 * fitted to the report's width. Edits gather in work_ and reach target_ only in Ok, so Cancel and
 * the close box drop them. A new choice or a width that is left goes into work_, then Rebalance
 * recomputes the line and writes the results back to the controls. filling_ marks the times when
 * code changes the controls, so that their signals and focus losses are not taken for the user's.
 */
#include "editareline.h"

#include "linemappainter.h"

#include "reports/linebalance.h"
#include "reports/linemap.h"

#include "common/textformat.h"
#include "mainwin/layer/focusorder.h"
#include "mainwin/layer/pushbutton.h"
#include "mainwin/layer/typinglimit.h"
#include "mainwin/layer/windowlayer.h"
#include "store/settings.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>

namespace kelvra {

namespace {

const QString kWindowName = QStringLiteral("EditARepLine");
constexpr int kRowsPerColumn = 10;
constexpr int kRowHeight = 20;
const QRect kMapRect(12, 281, 607, 20); // 12, 281 to 618, 300
// Row r uses focus positions up to 4 * r, so row 20 ends at 80 and this is the first one after it.
constexpr int kOkPosition = 81;

// ControlName("Combo", 3) gives "EditARepLine_Combo[3]"; rows count from 1 here.
QString ControlName(const QString& name, int row)
{
    return kWindowName + QLatin1Char('_') + name + QStringLiteral("[%1]").arg(row);
}

// r counts from 1. Row 1 lies at 25 and row 10 at 241; row 11 starts the right half at 24 * 11 -
// 239 = 25 again, and row 20 ends at 241.
int RowTop(int r)
{
    return r <= kRowsPerColumn ? 24 * r + 1 : 24 * r - 239;
}

// Columns of the left half; the right half lies 310 pixels further.
int ColumnShift(int r)
{
    return r <= kRowsPerColumn ? 0 : 310;
}

} // namespace

// closed runs from closeEvent and is not told whether the line was changed.
void OpenEditARepLine(Settings& settings, QWidget* owner, ReportLine& line, LineIdentity identity, int reportWidth,
                      std::function<void()> closed)
{
    auto* window = new EditARepLineWindow(settings, line, identity, reportWidth, std::move(closed));
    ShowOwnedWindow(owner, window, true, QPoint(5, 40));
    // The focus passes on to the window's proxy, the chooser of the first row.
    window->setFocus();
}

// A report width of 90 is kept and any other value becomes 120. The focus order is attached before
// CreateControls, which fills it, and the rows are filled before the first Rebalance corrects
// them.
EditARepLineWindow::EditARepLineWindow(Settings& settings, ReportLine& line, LineIdentity identity, int reportWidth,
                                       std::function<void()> closed)
    : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), settings_(settings), target_(line), work_(line),
      identity_(identity), reportWidth_(reportWidth == 90 ? 90 : 120), choices_(ItemChoices(identity.IsTotals())),
      closed_(std::move(closed))
{
    setObjectName(kWindowName);
    setWindowTitle(QStringLiteral("Edit Report Line"));
    SetFrameSize(this, 630, 365);
    ApplyColourSet(this, settings_.config.ColourSets[ColourSetIndex::Report]);
    AttachFocusOrder(this);
    CreateControls();
    FillRows();
    setFocusProxy(rows_[0].chooser);
    rows_[0].chooser->setFocus();
    // Needed even before any edit, because it also decides which controls of each row are enabled.
    Rebalance();
}

EditARepLineWindow::~EditARepLineWindow()
{
    DetachFocusOrder(this);
}

void EditARepLineWindow::CreateControls()
{
    FocusOrder* order = FocusOrderOf(this);
    auto* keys = new KeyFilter(this);
    const QFont font = MakeFont(12);
    const ColourSet& colours = settings_.config.ColourSets[ColourSetIndex::Report];
    // r counts from 1 for names, labels and positions, while rows_ and Chosen count from 0.
    for (int r = 1; r <= kItemsPerLine; ++r) {
        Row& row = rows_[r - 1];
        const int top = RowTop(r), shift = ColumnShift(r);

        row.chooser = new QComboBox(this);
        SetControlName(row.chooser, ControlName(QStringLiteral("Combo"), r));
        SetFieldLabel(row.chooser, QStringLiteral("Line Item %1").arg(r));
        row.chooser->setGeometry(38 + shift, top, 111, kRowHeight);
        row.chooser->addItems(choices_);
        row.chooser->setMaxVisibleItems(12);
        // Connected after addItems, because filling an empty combo box already changes its current
        // index. Chosen would then run Rebalance over rows whose fields do not exist yet.
        connect(row.chooser, &QComboBox::currentIndexChanged, this, [this, r] {
            if (!filling_)
                Chosen(r - 1);
        });

        row.width = new QLineEdit(this);
        SetControlName(row.width, ControlName(QStringLiteral("Width"), r));
        SetFieldLabel(row.width, QStringLiteral("Size %1").arg(r));
        row.width->setGeometry(157 + shift, top, 28, kRowHeight);
        SetTypingLimit(row.width, WidthFieldLimit(reportWidth_));

        row.label = new QLineEdit(this);
        SetControlName(row.label, ControlName(QStringLiteral("Lable"), r));
        SetFieldLabel(row.label, QStringLiteral("Label Name %1").arg(r));
        row.label->setGeometry(193 + shift, top, 106, kRowHeight);
        SetTypingLimit(row.label, kItemLabelLength);

        for (QWidget* control :
             {static_cast<QWidget*>(row.chooser), static_cast<QWidget*>(row.width), static_cast<QWidget*>(row.label)}) {
            control->setFont(font);
            // Lets eventFilter see the control lose the focus, which is when a typed width or
            // label is taken over.
            control->installEventFilter(this);
            SubclassControl(control, keys);
        }
        // Row 1 gets 1, 3 and 4, row 2 gets 5, 7 and 8; the second number of each four is not
        // given out.
        order->SetFocusOrder(row.chooser, 4 * r - 3);
        order->SetFocusOrder(row.width, 4 * r - 1);
        order->SetFocusOrder(row.label, 4 * r);
    }
    const auto button = [&](const char* name, const char* caption, const QRect& rect, int position) {
        // Beyond the rows, so the keyboard reaches the buttons too.
        auto* b = AddPushButton(this, kWindowName + QLatin1Char('_') + QLatin1String(name), QLatin1String(caption),
                                rect, font, order, position, keys);
        QPalette palette = b->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, QPalette::ButtonText, ToQColor(colours[Colour::RadioCheck]));
        b->setPalette(palette);
        return b;
    };
    ok_ = button("Ok", "Ok", QRect(12, 315, 114, 33), kOkPosition);
    cancel_ = button("Cancel", "Cancel", QRect(152, 315, 114, 33), kOkPosition + 1);
    connect(ok_, &QPushButton::clicked, this, &EditARepLineWindow::Ok);
    connect(cancel_, &QPushButton::clicked, this, [this] { EndWindow(this); });
}

// Setting a chooser's index emits its signal. Without filling_ that would call Chosen, which
// changes work_ and rebalances while later rows are still to be shown from it.
void EditARepLineWindow::FillRows()
{
    filling_ = true;
    for (int r = 0; r < kItemsPerLine; ++r) {
        const ReportItem& item = work_.Items[r];
        rows_[r].width->setText(NumberText(item.Width, 1, 0));
        rows_[r].label->setText(item.Label);
        rows_[r].chooser->setCurrentIndex(ChoiceIndex(choices_, item.ItemName));
    }
    filling_ = false;
}

// BalanceLine adjusts work_ itself, and its result tells RowStates how to set up each row. The
// controls are then brought in line with work_.
void EditARepLineWindow::Rebalance()
{
    used_ = BalanceLine(work_, reportWidth_);
    const auto states = RowStates(work_, used_);
    // Disabling the control that has the focus takes the focus away from it. With filling_ set,
    // eventFilter does not treat that as leaving the row and start another Rebalance inside this
    // one.
    filling_ = true;
    for (int r = 0; r < kItemsPerLine; ++r) {
        const RowState& state = states[r];
        Row& row = rows_[r];
        // setText moves the cursor to the end and clears the undo history, so an unchanged field
        // is left alone.
        if (row.width->text() != state.widthText)
            row.width->setText(state.widthText);
        row.chooser->setEnabled(state.chooserEnabled);
        row.width->setEnabled(state.widthEnabled);
        row.label->setEnabled(state.labelEnabled);
    }
    filling_ = false;
    // The line map is painted from work_, which may just have changed.
    update();
}

// Runs when the index changes and again when the chooser loses the focus, so it must also cope
// with a choice that is still the same.
void EditARepLineWindow::Chosen(int row)
{
    ApplyChoice(work_.Items[row], choices_, rows_[row].chooser->currentIndex());
    Rebalance();
}

// Gives the row counted from 0, or -1 for an object that is not a row control.
int EditARepLineWindow::RowOf(QObject* control) const
{
    for (int r = 0; r < kItemsPerLine; ++r) {
        const Row& row = rows_[r];
        if (control == row.chooser || control == row.width || control == row.label)
            return r;
    }
    return -1;
}

// Takes over a field when the focus leaves it. The event is only observed: it still goes on to the
// control through the base class.
bool EditARepLineWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && !closing_ && !filling_) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const int r = RowOf(watched);
        // A list popup or another window taking the focus does not leave the row.
        if (r >= 0 && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            Row& row = rows_[r];
            if (watched == row.chooser) {
                Chosen(r);
            } else if (watched == row.width) {
                // Rebalance may put a different width back into the field just left.
                work_.Items[r].Width = std::int16_t(WidthFromText(row.width->text()));
                Rebalance();
            } else {
                work_.Items[r].Label = LabelFromText(row.label->text());
                // LabelFromText can change what was typed, so the field is made to show the label
                // as stored.
                if (row.label->text() != work_.Items[r].Label)
                    row.label->setText(work_.Items[r].Label);
                update();
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Reads all rows again, since a field may not have been left in a way that eventFilter takes over.
// ApplyChoice comes after the width and label are stored, so whatever it sets in the item stands.
void EditARepLineWindow::Ok()
{
    for (int r = 0; r < kItemsPerLine; ++r) {
        ReportItem& item = work_.Items[r];
        item.Width = std::int16_t(WidthFromText(rows_[r].width->text()));
        item.Label = LabelFromText(rows_[r].label->text());
        ApplyChoice(item, choices_, rows_[r].chooser->currentIndex());
    }
    // A width typed but not yet left is taken like one that was left, so the
    // line handed back is always exactly as wide as the report.
    BalanceLine(work_, reportWidth_);
    // Assigned before the window ends, so that closed_ finds the new line in place.
    target_ = work_;
    EndWindow(this);
}

// closing_ is set first, because handing the focus back would otherwise make eventFilter take over
// a field and rebalance during the close. The close is accepted without asking about edits not
// confirmed by Ok.
void EditARepLineWindow::closeEvent(QCloseEvent* event)
{
    closing_ = true;
    GiveBackTo(parentWidget());
    if (closed_)
        closed_();
    event->accept();
}

// The map is drawn from work_, not from the controls, so a width still being typed does not show
// in it until its field is left.
void EditARepLineWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ColourSet& colours = settings_.config.ColourSets[ColourSetIndex::Report];
    painter.setFont(MakeFont(12));
    painter.setPen(ToQColor(colours[Colour::MinorTitles]));
    for (const int shift : {0, 310}) {
        painter.drawText(QRect(7 + shift, 5, 31, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Item"));
        painter.drawText(QRect(40 + shift, 5, 101, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Line Item"));
        painter.drawText(QRect(154 + shift, 5, 31, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Size"));
        painter.drawText(QRect(194 + shift, 5, 101, 18), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Label Name"));
    }
    for (int r = 1; r <= kItemsPerLine; ++r)
        painter.drawText(QRect(6 + ColumnShift(r), RowTop(r), 25, kRowHeight), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(r) + QLatin1Char('.'));

    painter.setFont(MakeFont(21));
    painter.setPen(ToQColor(colours[Colour::MajorTitles]));
    painter.drawText(QRect(308, 315, 307, 32), Qt::AlignCenter, LineEditorCaption(identity_, reportWidth_));

    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    // An outline drawn with a pen of width 1 reaches one pixel past the rectangle's size. Made one
    // smaller, it ends at 12 + 606 = 618 and 281 + 19 = 300, inside kMapRect.
    painter.drawRect(kMapRect.adjusted(0, 0, -1, -1));
    PaintLineMap(painter, LineMapCells(work_, reportWidth_, kMapRect.left(), kMapRect.right()), kMapRect.top(),
                 kMapRect.height());
}

} // namespace kelvra
