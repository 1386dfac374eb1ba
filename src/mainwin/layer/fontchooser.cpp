/*
 * Lets the user pick a face and one of its styles at a fixed point size, with a sample that
 * follows the choice. A change of row in the face list refills the style list, picks the style
 * nearest to the wanted one and redraws the sample with the font the caller will get. The wanted
 * weight and slant are kept apart from the selected row, so they outlive a face that lacks them.
 * The face list and the list of database names match row by row and must change together.
 */
#include "fontchooser.h"

#include "windowlayer.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

#include <climits>
#include <cstdlib>

namespace kelvra {

namespace {

// "C059 [UKWN]" is "C059" to the user: the font database adds the foundry
// only to tell faces of one name apart.
QString UserFaceName(const QString& family)
{
    // For "C059 [UKWN]" the bracket is found at 4 and left(4) gives "C059". A name with nothing
    // before the bracket is kept whole, so stripping never yields an empty name.
    const qsizetype bracket = family.lastIndexOf(QLatin1String(" ["));
    return bracket > 0 && family.endsWith(QLatin1Char(']')) ? family.left(bracket) : family;
}

} // namespace

FontChooser::FontChooser(const QFont& initial, QWidget* parent)
    : QDialog(parent), families_(new QListWidget(this)), styles_(new QListWidget(this)), sample_(new QLabel(this)),
      pointSize_(initial.pointSizeF() > 0 ? initial.pointSizeF() : 10), weight_(initial.weight()),
      italic_(initial.italic())
{
    setObjectName(QStringLiteral("FontChooser"));
    setWindowTitle(QStringLiteral("Font"));
    SetControlName(families_, QStringLiteral("FontChooser_Family"));
    families_->setAccessibleName(QStringLiteral("Font"));
    SetControlName(styles_, QStringLiteral("FontChooser_Style"));
    styles_->setAccessibleName(QStringLiteral("Font Style"));
    SetControlName(sample_, QStringLiteral("FontChooser_Sample"));
    // Families that differ only in their foundry reduce to one name; the first one met supplies
    // the face.
    for (const QString& family : QFontDatabase::families(QFontDatabase::Latin)) {
        if (QFontDatabase::isScalable(family) && !QFontDatabase::isPrivateFamily(family))
            AddFace(UserFaceName(family), family);
    }
    auto* size = new QLabel(QStringLiteral("%1").arg(pointSize_), this);
    SetControlName(size, QStringLiteral("FontChooser_Size"));
    sample_->setText(QStringLiteral("AaBbYyZz"));
    sample_->setAlignment(Qt::AlignCenter);
    sample_->setMinimumHeight(48);
    sample_->setFrameShape(QFrame::StyledPanel);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* layout = new QGridLayout(this);
    auto* familyLabel = new QLabel(QStringLiteral("&Font:"), this);
    familyLabel->setBuddy(families_);
    auto* styleLabel = new QLabel(QStringLiteral("Font st&yle:"), this);
    styleLabel->setBuddy(styles_);
    layout->addWidget(familyLabel, 0, 0);
    layout->addWidget(styleLabel, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Size:"), this), 0, 2);
    layout->addWidget(families_, 1, 0);
    layout->addWidget(styles_, 1, 1);
    layout->addWidget(size, 1, 2, Qt::AlignTop);
    layout->addWidget(new QLabel(QStringLiteral("Sample"), this), 2, 0);
    layout->addWidget(sample_, 3, 0, 1, 3);
    layout->addWidget(buttons, 4, 0, 1, 3);
    resize(480, 340);

    // Connected before SelectFont runs below, which relies on the row change to fill the styles
    // and the sample.
    connect(families_, &QListWidget::currentRowChanged, this, &FontChooser::FamilyChanged);
    connect(styles_, &QListWidget::currentRowChanged, this, &FontChooser::ShowSample);
    // A click stores the style as the wanted one. Rows set by SelectNearestStyle do not, so bold
    // comes back after a visit to a face without it.
    connect(styles_, &QListWidget::itemClicked, this, [this] {
        const QFont chosen = SelectedFont();
        weight_ = chosen.weight();
        italic_ = chosen.italic();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(families_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    // When the name is not listed, the first try changes nothing, and the second finds the entry
    // AddFace has just made.
    if (!initial.family().isEmpty() && !SelectFont(initial.family(), weight_, italic_)) {
        AddFace(initial.family(), QFontInfo(initial).family());
        (void)SelectFont(initial.family(), weight_, italic_);
    }
    if (!families_->currentItem() && families_->count() > 0)
        families_->setCurrentRow(0);
    families_->setFocus();
}

void FontChooser::AddFace(const QString& name, const QString& family)
{
    // In the list's order, each name once.
    int row = 0;
    // Stops at the first entry that sorts after name: with "Arial" and "Courier" listed,
    // "Bitstream" goes in at row 1, while "arial" is dropped as a duplicate.
    while (row < families_->count()) {
        const int order = families_->item(row)->text().compare(name, Qt::CaseInsensitive);
        if (order == 0)
            return;
        if (order > 0)
            break;
        ++row;
    }
    families_->insertItem(row, name);
    databaseFamilies_.insert(row, family);
}

QString FontChooser::CurrentFamily() const
{
    const int row = families_->currentRow();
    return row >= 0 && row < databaseFamilies_.size() ? databaseFamilies_[row] : QString();
}

bool FontChooser::SelectFont(const QString& family, int weight, bool italic)
{
    for (int i = 0; i < families_->count(); ++i) {
        if (families_->item(i)->text().compare(family, Qt::CaseInsensitive) != 0)
            continue;
        // Stored before the row changes, because setCurrentRow runs FamilyChanged at once and that
        // picks the style by these two values.
        weight_ = weight;
        italic_ = italic;
        // Setting the row that is already current sends no signal, so the style must be picked
        // directly.
        if (families_->currentRow() == i)
            SelectNearestStyle();
        else
            families_->setCurrentRow(i);
        return true;
    }
    return false;
}

void FontChooser::FamilyChanged()
{
    styles_->clear();
    if (families_->currentItem())
        styles_->addItems(QFontDatabase::styles(CurrentFamily()));
    SelectNearestStyle();
}

void FontChooser::SelectNearestStyle()
{
    int best = -1, bestDistance = INT_MAX;
    for (int s = 0; s < styles_->count() && families_->currentItem(); ++s) {
        const QFont f = QFontDatabase::font(CurrentFamily(), styles_->item(s)->text(), 10);
        // The 1000 makes a wrong slant worse than a wrong weight. With 700 italic wanted, an
        // upright 700 scores 1000 and an italic 400 scores 300, so the italic wins. On a tie the
        // earlier style stays.
        const int distance = std::abs(f.weight() - weight_) + (f.italic() != italic_ ? 1000 : 0);
        if (distance < bestDistance) {
            best = s;
            bestDistance = distance;
        }
    }
    if (best >= 0)
        styles_->setCurrentRow(best);
    // Called directly, since no signal comes when the style row stays the same or the face has no
    // styles.
    ShowSample();
}

void FontChooser::ShowSample()
{
    QFont sampleFont = SelectedFont();
    // Shown a little larger than the fixed size, so the face can be judged.
    sampleFont.setPointSizeF(pointSize_ * 1.6);
    sample_->setFont(sampleFont);
}

QFont FontChooser::SelectedFont() const
{
    if (!families_->currentItem())
        return QFont();
    const QString family = CurrentFamily();
    // The style is looked up by the database name. The size 10 is only a stand-by that pointSize_
    // replaces below.
    QFont font =
        styles_->currentItem() ? QFontDatabase::font(family, styles_->currentItem()->text(), 10) : QFont(family);
    // The face by the name the user chose it by.
    font.setFamily(families_->currentItem()->text());
    font.setPointSizeF(pointSize_);
    return font;
}

} // namespace kelvra
