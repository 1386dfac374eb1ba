/*
 * Builds and drives the window that export and import share; the kind picks its texts, settings
 * arrays and file prompt. Each of the 28 elements gets a check box and an order box, filled from
 * the stored selection. Pressing the first button leads through Validate and Accepted: the input
 * is checked, a path is asked for, the selection is stored and saved, and the derived class's Run
 * receives the path and columns. Elements count from 1, the control arrays from 0.
 */
#include "exchangewindow.h"

#include "mainwin/layer/focusorder.h"
#include "mainwin/layer/mainwindowlink.h"
#include "mainwin/layer/prompts.h"
#include "mainwin/layer/pushbutton.h"
#include "mainwin/layer/windowlayer.h"
#include "store/collection.h"
#include "store/fieldcatalogue.h"
#include "store/settings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace kelvra {
namespace {
// Elements 1 to 15 stand in the left half, 16 to 28 in the right.
constexpr int kLeftCount = 15;
// Room for the longest label, "Oscar Nominations", in bold 12 pixels.
constexpr int kUseBoxWidth = 140;
// Measured from the left edge of the half, 3 pixels past the widest check box.
constexpr int kOrderBoxLeft = 143;

// Rows 22 pixels apart; both halves start at y = 48.
QPoint RowOrigin(int element)
{
    // Element 1 gives 26 + 22 = 48 and element 16 gives 352 - 304 = 48, so both halves share their
    // rows.
    return element <= kLeftCount ? QPoint(10, 26 + 22 * element) : QPoint(290, 22 * element - 304);
}
} // namespace

// Fills the controls from the use and order arrays of the given kind, the same pair that Accepted
// stores to. Run is virtual and must not be reached from here; it is called only after a click,
// when the derived object is complete.
ExchangeWindow::ExchangeWindow(ExchangeKind kind, Collection& collection, Settings& settings, Prompts& prompts,
                               MainWindowLink& main)
    : QWidget(nullptr, Qt::Window | Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), collection_(collection),
      settings_(settings), prompts_(prompts), main_(main), kind_(kind),
      useSelection_(kind == ExchangeKind::Export ? settings.config.ExportUse : settings.config.ImportUse),
      orderSelection_(kind == ExchangeKind::Export ? settings.config.ExportOrder : settings.config.ImportOrder)
{
    const bool isExport = kind == ExchangeKind::Export;
    windowName_ = isExport ? QStringLiteral("DoExport") : QStringLiteral("DoImport");
    setObjectName(windowName_);
    setWindowTitle(isExport ? QStringLiteral("Ascii Delimited Database Export")
                            : QStringLiteral("Ascii Delimited Import"));
    SetFrameSize(this, 540, 450);
    move(50, 5);
    ApplyColourSet(this, settings.config.ColourSets[ColourSetIndex::Maintenance]);
    // The order box of an unused element reads as switched off.
    QPalette palette = this->palette();
    // Read from the palette after ApplyColourSet, so the disabled colours follow the colour set in
    // use.
    palette.setColor(QPalette::Disabled, QPalette::Base, palette.color(QPalette::Window));
    palette.setColor(QPalette::Disabled, QPalette::Text,
                     ToQColor(settings.config.ColourSets[ColourSetIndex::Maintenance][Colour::Dark3D]));
    setPalette(palette);

    FocusOrder* focus = AttachFocusOrder(this);
    auto* keys = new KeyFilter(this);
    const QFont font = MakeFont(12);
    const QString useName = isExport ? QStringLiteral("ExpUseCol[%1]") : QStringLiteral("ImpUseCol[%1]");
    const QString orderName = isExport ? QStringLiteral("ExpColOrder[%1]") : QStringLiteral("ImpColOrder[%1]");
    for (int e = 1; e <= kFieldCount; ++e) {
        const QPoint at = RowOrigin(e);
        auto* box = new QCheckBox(DisplayLabel(e), this);
        // For element 3 of an export the name becomes "DoExport_ExpUseCol[3]".
        SetControlName(box, ControlName(useName.arg(e)));
        box->setFont(font);
        // As wide as its label, so that a click anywhere on it toggles it.
        box->setGeometry(at.x(), at.y(), std::min(box->sizeHint().width(), kUseBoxWidth), 20);
        box->setChecked(useSelection_[e - 1] == 1);
        auto* edit = new QLineEdit(QString::number(orderSelection_[e - 1]), this);
        SetControlName(edit, ControlName(orderName.arg(e)));
        SetFieldLabel(edit, DisplayLabel(e));
        edit->setGeometry(at.x() + kOrderBoxLeft, at.y(), 34, 20);
        edit->setFont(font);
        // Set by hand once, because the toggled signal is connected only below and setChecked has
        // already run.
        edit->setEnabled(box->isChecked());
        // However the box changed (a click, a key, a screen reader's toggle).
        connect(box, &QCheckBox::toggled, edit, [edit](bool checked) { edit->setEnabled(checked); });
        // Element e takes places 2e - 1 and 2e, so focus goes from a check box to its order box
        // and on to the next element. Element 28 ends at 56, and the buttons follow from 71.
        focus->SetFocusOrder(box, 2 * e - 1);
        focus->SetFocusOrder(edit, 2 * e);
        SubclassControl(box, keys);
        SubclassControl(edit, keys);
        use_[e - 1] = box;
        order_[e - 1] = edit;
    }
    // The import window has no source box, so its buttons sit further left.
    const int buttonsLeft = isExport ? 250 : 190;
    const QStringList captions = {isExport ? QStringLiteral("Export") : QStringLiteral("Import"),
                                  QStringLiteral("Cancel"), QStringLiteral("Help")};
    const QStringList names = {QStringLiteral("Ok"), QStringLiteral("Cancel"), QStringLiteral("Help")};
    std::array<QPushButton*, 3> buttons{};
    for (int b = 0; b < 3; ++b) {
        buttons[b] = AddPushButton(this, ControlName(names[b]), captions[b], QRect(buttonsLeft + 90 * b, 409, 68, 28),
                                   font, focus, 71 + b, keys);
    }
    ok_ = buttons[0];
    // Accepted relies on a passed check: only then do the orders form a gapless column list.
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (Validate())
            Accepted();
    });
    connect(buttons[1], &QPushButton::clicked, this, [this] { EndWindow(this); });
    const QString helpKey = isExport ? QStringLiteral("Export") : QStringLiteral("Import");
    connect(buttons[2], &QPushButton::clicked, this,
            [this, helpKey] { ShowHelp(this, settings_.WorkFile(QStringLiteral("Kelvra2.HLP")), helpKey); });
    use_[0]->setFocus();
}

QString ExchangeWindow::ControlName(const QString& name) const
{
    return windowName_ + QLatin1Char('_') + name;
}

// Reads the order boxes of unchecked elements as well; their texts are not judged, but they are
// stored with the selection.
SelectionInput ExchangeWindow::Input() const
{
    SelectionInput input;
    for (int i = 0; i < kFieldCount; ++i) {
        input.checked[i] = use_[i]->isChecked();
        input.orderTexts[i] = order_[i]->text();
    }
    return input;
}

// Shows the first failure and puts the focus where it can be corrected; the window stays open.
bool ExchangeWindow::Validate()
{
    const SelectionCheck check = CheckSelection(kind_, Input());
    if (check.valid)
        return true;
    prompts_.Warn(this, check.message, check.caption);
    if (check.focusOrderBox) {
        QLineEdit* edit = order_[check.focusElement - 1];
        edit->setFocus();
        edit->selectAll();
    } else {
        use_[0]->setFocus();
    }
    return false;
}

void ExchangeWindow::Accepted()
{
    const bool isExport = kind_ == ExchangeKind::Export;
    FileRequest request;
    request.title = isExport ? QStringLiteral("Export File") : QStringLiteral("Import List");
    request.filter = QStringLiteral("Text Files (*.txt);;All Files (*.*)");
    request.defaultSuffix = QStringLiteral("txt");
    const QString path = isExport ? prompts_.SaveFile(this, request) : prompts_.OpenFile(this, request);
    // A cancelled file prompt leaves settings and window as they were, so the user can try again.
    if (path.isEmpty())
        return;

    // Stored before the run, so the selection is kept even if the export or import then fails.
    StoreSelection(Input(), useSelection_, orderSelection_);
    int error = 0;
    // A failed save is only reported; the run goes ahead with the selection held in memory.
    if (!SaveConfig(settings_.WorkDir, settings_.config, &error))
        prompts_.Warn(this, SettingsNotSavedText(settings_.WorkDir, error), QStringLiteral("Error"));
    Run(path, ColumnList(useSelection_, orderSelection_));
}

// Paints the headings over both halves, then lets the derived class add its own part through
// PaintExtra with the same painter. It must set its own font and pen, as those used here are still
// in place.
void ExchangeWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ColourSet& colours = settings_.config.ColourSets[ColourSetIndex::Maintenance];
    painter.setPen(ToQColor(colours[Colour::MajorTitles]));
    painter.setFont(MakeFont(15));
    const QString orderHeading =
        kind_ == ExchangeKind::Export ? QStringLiteral("Export Order") : QStringLiteral("Import Order");
    for (int left : {10, 290}) {
        painter.drawText(QRect(left, 5, kUseBoxWidth, 40), Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap,
                         QStringLiteral("Video Element"));
        // Centred over the order boxes, one word a line.
        painter.drawText(QRect(left + kOrderBoxLeft - 18, 5, 70, 40), Qt::AlignCenter | Qt::TextWordWrap, orderHeading);
    }
    PaintExtra(painter);
}

// Has the main window repainted, if there is one, and never refuses to close.
void ExchangeWindow::closeEvent(QCloseEvent* event)
{
    if (QWidget* owner = main_.Window())
        owner->update();
    event->accept();
}

} // namespace kelvra
