/*
 * Edits which elements the table view shows, their order and widths, and the page size. Fill puts
 * the configuration into the controls as text and Read collects it again, so the window itself
 * converts no numbers. Ok passes what was read through CheckViewerInput and, if that finds no
 * failure, stores it, saves the settings file, refills the table and closes. A failure leaves the
 * window open with the focus on the field at fault. Element numbers run from 1, while the control
 * arrays are indexed from 0.
 */
#include "setviewerwindow.h"

#include "store/collection.h"
#include "store/settings.h"

#include "mainwin/layer/focusorder.h"
#include "mainwin/layer/mainwindowlink.h"
#include "mainwin/layer/prompts.h"
#include "mainwin/layer/pushbutton.h"
#include "mainwin/layer/windowlayer.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace kelvra {

namespace {

const QString kWindowName = QStringLiteral("SetViewer");
constexpr int kLeftBlockRows = 15;

// Element i (1..28): the left block holds 1..15, the right one 16..28; both
// start at y 48.
int RowTop(int i)
{
    // Rows are 22 apart. Element 15 ends the left block at 356, element 16 starts again at 22 * 16
    // - 304 = 48, and element 28 ends at 312.
    return i <= kLeftBlockRows ? 26 + 22 * i : 22 * i - 304;
}
int BlockX(int i, int left, int right)
{
    return i <= kLeftBlockRows ? left : right;
}

// The elements take focus positions 1..84 (three per element), so the page
// size and the buttons come after them rather than among element 24's and
// 25's controls, whose places they would otherwise take.
constexpr int kPageSizePosition = 3 * kFieldCount + 1;

QString Indexed(const char* name, int i)
{
    return kWindowName + QLatin1Char('_') + QLatin1String(name) + QStringLiteral("[%1]").arg(i);
}
QString Named(const char* name)
{
    return kWindowName + QLatin1Char('_') + QLatin1String(name);
}

} // namespace

void OpenViewerConfig(Collection& collection, Settings& settings, Prompts& prompts, MainWindowLink& main)
{
    QWidget* owner = main.Window();
    if (RaiseOwnedWindow(owner, kWindowName))
        return;
    auto* window = new SetViewerWindow(collection, settings, prompts, main);
    ShowOwnedWindow(owner, window, false, QPoint(50, 5));
    window->setFocus();
}

// The steps build on each other: the greyed palette starts from the one ApplyColourSet has set,
// CreateControls needs the attached focus order, and Fill needs the controls.
SetViewerWindow::SetViewerWindow(Collection& collection, Settings& settings, Prompts& prompts, MainWindowLink& main)
    : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), collection_(collection), settings_(settings),
      prompts_(prompts), main_(main)
{
    setObjectName(kWindowName);
    setWindowTitle(QStringLiteral("Video Viewer Configuration"));
    SetFrameSize(this, 540, 450);
    const ColourSet& colours = settings_.config.ColourSets[ColourSetIndex::Maintenance];
    ApplyColourSet(this, colours);
    // The colour set paints every state alike; an unused element's fields
    // must look disabled, as system edit fields do.
    QPalette greyed = palette();
    // The window's background colour makes a disabled field merge with the window around it.
    greyed.setColor(QPalette::Disabled, QPalette::Base, ToQColor(colours[Colour::Background]));
    greyed.setColor(QPalette::Disabled, QPalette::Text, ToQColor(colours[Colour::Dark3D]));
    setPalette(greyed);
    AttachFocusOrder(this);
    CreateControls();
    Fill(ViewerInputFrom(settings_.config));
    setFocusProxy(use_[0]);
}

void SetViewerWindow::CreateControls()
{
    FocusOrder* order = FocusOrderOf(this);
    auto* keys = new KeyFilter(this);
    const QFont font = MakeFont(12);
    // Buttons and check boxes take the window's palette: the Radio & Check
    // colour, dimmed while they are disabled.

    auto makeEdit = [&](const QString& name, const QString& label, int x, int y, int w, int position) {
        auto* edit = new QLineEdit(this);
        SetControlName(edit, name);
        SetFieldLabel(edit, label);
        edit->setFont(font);
        edit->setGeometry(x, y, w, 20);
        order->SetFocusOrder(edit, position);
        SubclassControl(edit, keys);
        return edit;
    };
    // Controls are made column by column, but their positions run row by row: element 2 has its
    // check box at 4, its order at 5 and its width at 6. The right block lies 280 to the right of
    // the left one.
    for (int i = 1; i <= kFieldCount; ++i)
        order_[i - 1] = makeEdit(Indexed("ColOrder", i), DisplayLabel(i) + QStringLiteral(" Column Order"),
                                 BlockX(i, 133, 413), RowTop(i), 34, 3 * i - 1);
    for (int i = 1; i <= kFieldCount; ++i)
        width_[i - 1] = makeEdit(Indexed("ColWidth", i), DisplayLabel(i) + QStringLiteral(" Column Width"),
                                 BlockX(i, 193, 473), RowTop(i), 34, 3 * i);
    for (int i = 1; i <= kFieldCount; ++i) {
        auto* box = new QCheckBox(DisplayLabel(i), this);
        SetControlName(box, Indexed("UseCol", i));
        box->setFont(font);
        box->setGeometry(BlockX(i, 10, 290), RowTop(i), 120, 20);
        FitCaption(box);
        order->SetFocusOrder(box, 3 * i - 2);
        SubclassControl(box, keys);
        // The lambda keeps its own copy of i, the element number from 1 that Toggled expects.
        connect(box, &QCheckBox::toggled, this, [this, i](bool checked) { Toggled(i, checked); });
        use_[i - 1] = box;
    }

    struct ButtonSpec {
        // Points at the member that is to receive the button, so the loop can fill ok_, cancel_
        // and help_. They must be filled before the connect calls below use them.
        QPushButton** button;
        const char* name;
        int x;
    };
    // With 28 elements the page size has position 85, so Ok, Cancel and Help get 86, 87 and 88.
    int position = kPageSizePosition + 1;
    for (const ButtonSpec& spec :
         {ButtonSpec{&ok_, "Ok", 121}, ButtonSpec{&cancel_, "Cancel", 211}, ButtonSpec{&help_, "Help", 301}}) {
        auto* button = AddPushButton(this, Named(spec.name), QLatin1String(spec.name), QRect(spec.x, 409, 68, 28), font,
                                     order, position++, keys);
        *spec.button = button;
    }
    connect(ok_, &QPushButton::clicked, this, &SetViewerWindow::Ok);
    connect(cancel_, &QPushButton::clicked, this, [this] { EndWindow(this); });
    connect(help_, &QPushButton::clicked, this,
            [this] { ShowHelp(this, settings_.WorkFile(QStringLiteral("Kelvra2.Hlp")), QStringLiteral("Viewer")); });

    // Made last, yet its explicit position puts it before the buttons in the focus order.
    pageSize_ = makeEdit(Named("TVDepth"), QStringLiteral("Page Size"), 40, 417, 40, kPageSizePosition);
}

void SetViewerWindow::Fill(const ViewerInput& in)
{
    for (int i = 0; i < kFieldCount; ++i) {
        order_[i]->setText(in.orderText[i]);
        width_[i]->setText(in.widthText[i]);
        use_[i]->setChecked(in.use[i]);
        // setChecked emits toggled only when the state changes. A new check box is unchecked, so
        // for an unused element no signal comes and its fields would stay enabled without this
        // call.
        Toggled(i + 1, in.use[i]);
    }
    pageSize_->setText(in.pageSizeText);
}

// Takes the texts as typed, those of unused elements included; judging them is left to
// CheckViewerInput.
ViewerInput SetViewerWindow::Read() const
{
    ViewerInput in;
    for (int i = 0; i < kFieldCount; ++i) {
        in.use[i] = use_[i]->isChecked();
        in.orderText[i] = order_[i]->text();
        in.widthText[i] = width_[i]->text();
    }
    in.pageSizeText = pageSize_->text();
    return in;
}

// Disabling keeps the text in the fields, so unchecking an element and checking it again brings
// back its order and width.
void SetViewerWindow::Toggled(int element, bool checked)
{
    order_[element - 1]->setEnabled(checked);
    width_[element - 1]->setEnabled(checked);
}

void SetViewerWindow::Ok()
{
    const ViewerInput in = Read();
    // The check comes before any storing, so a failure leaves the configuration untouched and the
    // user can correct the entry.
    if (const auto failure = CheckViewerInput(in)) {
        ShowFailure(*failure);
        return;
    }
    StoreViewerInput(in, settings_.config);
    // A settings file that cannot be written leaves the new layout in force
    // for the run; the user is told it will not be kept.
    int error = 0;
    if (!SaveConfig(settings_.WorkDir, settings_.config, &error))
        prompts_.Warn(this, SettingsNotSavedText(settings_.WorkDir, error), QStringLiteral("Error"));
    // Comes after the storing, so the table is filled again under the new layout.
    main_.ShowTable(collection_.ViewTable());
    EndWindow(this);
}

void SetViewerWindow::ShowFailure(const ViewerCheckFailure& failure)
{
    prompts_.Warn(this, failure.message, failure.caption);
    QWidget* field = nullptr;
    switch (failure.field) {
    case ViewerField::UseCol:
        field = use_[failure.element - 1];
        break;
    case ViewerField::ColOrder:
        field = order_[failure.element - 1];
        break;
    case ViewerField::ColWidth:
        field = width_[failure.element - 1];
        break;
    case ViewerField::PageSize:
        field = pageSize_;
        break;
    }
    // There is no null check, so each ViewerField value needs a case above that sets field.
    field->setFocus(Qt::OtherFocusReason);
    // For a check box the cast gives null and the selection is skipped.
    if (auto* edit = qobject_cast<QLineEdit*>(field); edit && failure.selectText)
        edit->selectAll();
}

// Runs on every close event, so the main window is told even when nothing was stored.
void SetViewerWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // The main window's page size box shows the new value.
    main_.SettingsChanged();
}

void SetViewerWindow::paintEvent(QPaintEvent*)
{
    const ColourSet& colours = settings_.config.ColourSets[ColourSetIndex::Maintenance];
    QPainter painter(this);
    painter.setFont(MakeFont(15));
    painter.setPen(ToQColor(colours[Colour::MajorTitles]));
    const int flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap;
    // The second pass repeats the headings 280 further right, matching the right block. Each is
    // centred over its column: the order fields span 133 to 167, and their heading 120 to 180.
    for (int blockX : {0, 280}) {
        painter.drawText(QRect(QPoint(10 + blockX, 5), QPoint(80 + blockX, 45)), flags,
                         QStringLiteral("Video Element"));
        painter.drawText(QRect(QPoint(120 + blockX, 5), QPoint(180 + blockX, 45)), flags,
                         QStringLiteral("Column Order"));
        painter.drawText(QRect(QPoint(180 + blockX, 5), QPoint(240 + blockX, 45)), flags,
                         QStringLiteral("Column Width"));
    }
    painter.setFont(MakeFont(12));
    painter.setPen(ToQColor(colours[Colour::MinorTitles]));
    painter.drawText(QRect(QPoint(20, 400), QPoint(100, 420)), Qt::AlignCenter, QStringLiteral("Page Size"));
    // The frame encloses both the label and the page size box, which starts at 40, 417 and is 20
    // high.
    DrawBevel(painter, QRect(QPoint(18, 398), QPoint(102, 442)), 1, ToQColor(colours[Colour::Dark3D]),
              ToQColor(colours[Colour::Light3D]));
}

} // namespace kelvra
