// The user report editor's controls at their places, its painted captions
// and frames, and the map of its layout lines.
#include "userreports.h"

#include "linemappainter.h"
#include "userreportslayout.h"

#include "reports/linemap.h"
#include "reports/reporteditor.h"
#include "reports/reportfontchoice.h"

#include "mainwin/layer/focusorder.h"
#include "mainwin/layer/pushbutton.h"
#include "mainwin/layer/typinglimit.h"
#include "mainwin/layer/windowlayer.h"
#include "store/settings.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <functional>

namespace kelvra {

using userreports::ControlName;

namespace {

// The map's box, used both for its outline and as the left, right and top limits of the line
// strips in paintEvent.
const QRect kMapRect(7, 295, 619, 157); // 7, 295 to 625, 451
// Height of one layout line in the map. Strip n starts at 295 + 13 * n, so the twelfth (n = 11)
// covers 438 to 450 and leaves row 451 for the box's bottom edge.
constexpr int kMapStrip = 13;

// A radio button that a click does not check: the window decides.
class WidthRadio : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    // Qt calls this on a click before it emits clicked. Doing nothing keeps the old choice checked
    // while clicked still arrives, so a refused or abandoned width change has nothing to undo.
    void nextCheckState() override {}
};

QRect EditLineRect(int n)
{
    return n % 2 == 1 ? QRect(221, (n / 2) * 33 + 61, 95, 27) : QRect(321, (n / 2) * 33 + 28, 95, 27);
}

// A text painted straight on the window, centred vertically in rect; align gives only the
// horizontal part.
struct Caption {
    const char* text;
    QRect rect;
    Qt::Alignment align;
};
// These are not widgets, so the edit boxes get their own wording through SetFieldLabel in
// CreateControls. Change both together when a caption changes.
const Caption kCaptions[] = {
    {"Report Name", {13, 10, 189, 18}, Qt::AlignLeft},
    {"Report Width", {17, 62, 186, 18}, Qt::AlignLeft},
    {"Report Font", {14, 134, 190, 18}, Qt::AlignLeft},
    {"Miscellaneous", {17, 205, 186, 18}, Qt::AlignLeft},
    {"Create/Modify Report Content", {221, 10, 195, 18}, Qt::AlignHCenter},
    {"Number of Lines", {221, 30, 136, 20}, Qt::AlignRight},
    {"Report Titles", {433, 10, 189, 18}, Qt::AlignLeft},
};
// The raised frames around the groups.
const QRect kFrames[] = {{5, 5, 205, 52},    {5, 59, 205, 68},  {5, 129, 205, 72},  {5, 203, 205, 86},
                         {214, 5, 210, 284}, {428, 5, 200, 97}, {440, 191, 180, 96}};

} // namespace

// Builds the controls through small local helpers that capture by reference and are used only
// during this call. The handlers that stay connected capture this and their values by copy
// instead. Focus positions run from 1 to 30 and must stay unique when a control is added.
void UserReportsWindow::CreateControls()
{
    FocusOrder* order = FocusOrderOf(this);
    auto* keys = new KeyFilter(this);
    // HandleKey gets the keys of the controls that share this filter, which is how the window adds
    // its own keyboard rules.
    keys->SetExtraHandler([this](QWidget* control, QKeyEvent* key) { return HandleKey(control, key); });
    const QFont font = MakeFont(12);
    const QColor buttonText = ToQColor(settings_.config.ColourSets[ColourSetIndex::Report][Colour::RadioCheck]);

    const auto place = [&](QWidget* control, const QString& name, const QRect& rect, int position) {
        SetControlName(control, ControlName(name));
        control->setGeometry(rect);
        control->setFont(font);
        // Position 0 means the control takes no place in the focus order; the font field uses it.
        if (position > 0)
            order->SetFocusOrder(control, position);
        SubclassControl(control, keys);
    };
    const auto edit = [&](const QString& name, const QString& label, const QRect& rect, int limit, int position) {
        auto* box = new QLineEdit(this);
        place(box, name, rect, position);
        SetFieldLabel(box, label);
        SetTypingLimit(box, limit);
        return box;
    };
    // A closed control's caption is the set's dark 3D colour: it looks
    // closed and still reads on the window's background.
    const QColor closedText = ToQColor(settings_.config.ColourSets[ColourSetIndex::Report][Colour::Dark3D]);
    // Colours one palette role: radio buttons and check boxes pass WindowText, push buttons pass
    // ButtonText. Active and Inactive are set alike so the caption keeps its colour when the
    // window loses activation.
    const auto tinted = [&](QAbstractButton* b, QPalette::ColorRole role) {
        QPalette palette = b->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, role, buttonText);
        palette.setColor(QPalette::Disabled, role, closedText);
        b->setPalette(palette);
    };
    const auto radio = [&](const QString& name, const char* text, const QRect& rect, int position) {
        // The two are one exclusive group, announced as radio buttons.
        auto* b = new WidthRadio(QLatin1String(text), this);
        b->setAutoExclusive(true);
        place(b, name, rect, position);
        tinted(b, QPalette::WindowText);
        return b;
    };
    const auto check = [&](const QString& name, const char* text, const QRect& rect, int position) {
        auto* b = new QCheckBox(QLatin1String(text), this);
        place(b, name, rect, position);
        tinted(b, QPalette::WindowText);
        return b;
    };
    const auto button = [&](const QString& name, const QString& text, const QRect& rect, int position,
                            std::function<void()> action) {
        auto* b = AddPushButton(this, ControlName(name), text, rect, font, order, position, keys);
        tinted(b, QPalette::ButtonText);
        // Every push button goes through Command, Cancel included, so a click whose press the
        // lines field refused runs nothing.
        connect(b, &QPushButton::clicked, this, [this, b, action = std::move(action)] { Command(b, action); });
        return b;
    };

    name_ = edit(QStringLiteral("Title"), QStringLiteral("Report Name"), {13, 30, 189, 20}, kReportNameLength, 1);
    narrow_ = radio(QStringLiteral("80Chars"), "90 characters per line", {17, 81, 186, 19}, 2);
    wide_ = radio(QStringLiteral("120Chars"), "120 characters per line", {17, 100, 186, 19}, 3);
    // Shows the chosen face only: read-only, without focus by mouse or keyboard, and outside the
    // focus order.
    font_ = edit(QStringLiteral("Font"), QStringLiteral("Report Font"), {14, 154, 190, 20}, kFaceNameSize - 1, 0);
    font_->setReadOnly(true);
    font_->setFocusPolicy(Qt::NoFocus);
    // Only Select changes the face: the field does not look typeable.
    QPalette fontPalette = font_->palette();
    fontPalette.setColor(QPalette::Base, palette().color(QPalette::Window));
    font_->setPalette(fontPalette);
    bold_ = check(QStringLiteral("Bold"), "Bold", {15, 178, 53, 16}, 4);
    italic_ = check(QStringLiteral("Italic"), "Italic", {76, 178, 53, 16}, 5);
    select_ =
        button(QStringLiteral("Select"), QStringLiteral("&Select"), {143, 176, 60, 19}, 6, [this] { ChooseFont(); });
    colHead_ = check(QStringLiteral("ColHead"), "Column Headers", {17, 225, 186, 19}, 7);
    pageNumbers_ = check(QStringLiteral("PageNumbers"), "Page Numbers", {17, 244, 186, 19}, 8);
    // Two characters are enough for the line count. Its position, 9, puts it directly before the
    // line buttons.
    lines_ = edit(QStringLiteral("NumLines"), QStringLiteral("Number of Lines"), {362, 30, 30, 20}, 2, 9);
    // Line n takes focus position 9 + n, so twelve lines fill 10 to 21 and Totals follows at 22.
    // More lines would need the later positions moved, and room in the button grid and the map.
    for (int n = 1; n <= kMaxReportLines; ++n)
        editLines_[n - 1] = button(QStringLiteral("EditLine[%1]").arg(n), QStringLiteral("Modify Line %1").arg(n),
                                   EditLineRect(n), 9 + n, [this, n] { OpenLine(n); });
    totals_ = check(QStringLiteral("Totals"), "Totals", {231, 262, 86, 19}, 22);
    // Line number 0 stands for the totals line; the layout lines are numbered from 1.
    editTotals_ = button(QStringLiteral("EditTotalsLine"), QStringLiteral("Mod &Totals Line"), {321, 259, 95, 27}, 23,
                         [this] { OpenLine(0); });
    // The title boxes stand 23 pixels apart, at tops 30, 53 and 76, and take positions 24 to 26
    // before Update at 27.
    for (int h = 0; h < kReportHeaderCount; ++h)
        headers_[h] = edit(QStringLiteral("Header%1").arg(h + 1), QStringLiteral("Report Title %1").arg(h + 1),
                           {433, 30 + 23 * h, 189, 20}, kReportHeaderLength, 24 + h);
    update_ = button(QStringLiteral("Update"), QStringLiteral("&Update"), {452, 201, 74, 34}, 27, [this] { Update(); });
    cancel_ = button(QStringLiteral("Cancel"), QStringLiteral("&Cancel"), {534, 201, 74, 34}, 28,
                     [this] { EndWindow(this); });
    delete_ = button(QStringLiteral("Delete"), QStringLiteral("&Delete"), {452, 244, 74, 34}, 29, [this] { Delete(); });
    help_ = button(QStringLiteral("Help"), QStringLiteral("&Help"), {534, 244, 74, 34}, 30, [this] {
        ShowHelp(this, settings_.WorkFile(QStringLiteral("Kelvra2.HLP")), QStringLiteral("User Definable Reports"));
    });

    // Each letter must match the one after the ampersand in its button's caption.
    keys->AddAltKey(QLatin1Char('C'), cancel_);
    keys->AddAltKey(QLatin1Char('H'), help_);
    keys->AddAltKey(QLatin1Char('S'), select_);
    keys->AddAltKey(QLatin1Char('U'), update_);
    keys->AddAltKey(QLatin1Char('D'), delete_);
    keys->AddAltKey(QLatin1Char('T'), editTotals_);

    // Listens to clicked, not toggled: a click leaves the check state alone, so toggled would not
    // fire, and checking a button from code does not start a width change.
    connect(narrow_, &QRadioButton::clicked, this, [this] { Command(narrow_, [this] { SwitchTo(kNarrowReport); }); });
    connect(wide_, &QRadioButton::clicked, this, [this] { Command(wide_, [this] { SwitchTo(kWideReport); }); });
    // However a box changed (a click, the keyboard, assistive technology),
    // the definition follows it.
    connect(bold_, &QCheckBox::toggled, this, [this](bool on) { SetBold(def_.Font, on); });
    connect(italic_, &QCheckBox::toggled, this, [this](bool on) { SetItalic(def_.Font, on); });
    // Only the enabling follows here; unlike Bold and Italic, this handler does not write to the
    // definition.
    connect(totals_, &QCheckBox::toggled, this, [this] { ApplyEnabling(); });
    // Qt runs the filter installed last first, so eventFilter sees the events of these two fields
    // before filters installed on them earlier.
    name_->installEventFilter(this);
    lines_->installEventFilter(this);
}

// Paints frames, captions and the line map from the current definition, so a change to the lines,
// the width or acceptedLines_ shows only after a repaint.
void UserReportsWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ColourSet& colours = settings_.config.ColourSets[ColourSetIndex::Report];
    const QColor light = ToQColor(colours[Colour::Light3D]);
    const QColor dark = ToQColor(colours[Colour::Dark3D]);
    for (const QRect& frame : kFrames)
        DrawBevel(painter, frame, 1, light, dark);

    painter.setFont(MakeFont(12));
    painter.setPen(ToQColor(colours[Colour::MinorTitles]));
    for (const Caption& c : kCaptions)
        painter.drawText(c.rect, c.align | Qt::AlignVCenter, QLatin1String(c.text));
    // Rule between the number of lines and the first row of line buttons.
    painter.drawLine(227, 54, 414, 54);

    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so the
    // rectangle is shrunk by one to end at 625 and 451. The white fill must come before the
    // strips, which are painted over it.
    painter.drawRect(kMapRect.adjusted(0, 0, -1, -1));
    const int width = ReportWidth();
    // Follows the accepted number of lines, not the text being typed in the field. The bound on
    // kMaxReportLines keeps the index inside the layout lines.
    for (int n = 0; n < std::min(acceptedLines_, kMaxReportLines); ++n)
        PaintLineMap(painter, LineMapCells(def_.Lines[n], width, kMapRect.left(), kMapRect.right()),
                     kMapRect.top() + n * kMapStrip, kMapStrip);
}

} // namespace kelvra
