// Between the Video Input window's controls and a VideoForm.
#include "videoinputwindow.h"

#include "entry/videoinputkeys.h"
#include "formcontrols.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace kelvra {

void VideoInputWindow::RefillPickLists()
{
    auto* category = static_cast<QComboBox*>(Control("Category"));
    auto* personal = static_cast<QComboBox*>(Control("PersonalRate"));
    auto* rating = static_cast<QComboBox*>(Control("Rating"));
    FillDropList(category, settings_.lists.Categories.entries, true);
    FillDropList(personal, settings_.lists.PersonalRatings.entries, true);
    FillDropList(rating, settings_.lists.Ratings.entries, false);
    SelectExactText(category, savedCategory_);
    SelectExactText(personal, savedPersonalRate_);
    SelectExactText(rating, savedRating_);
}

// Serves both the first display and Clear, which passes a cleared form. It leaves shown_ alone, so
// after a Clear ReadForm still carries the loaded values of the drop lists from the form the
// window was opened with.
void VideoInputWindow::ShowForm(const VideoForm& f)
{
    const auto text = [this](const char* name, const QString& value) {
        SetBoxText(static_cast<QLineEdit*>(Control(QString::fromLatin1(name))), value);
    };
    text("Title", f.Title);
    text("Star1", f.Star1);
    text("Star2", f.Star2);
    text("Star3", f.Star3);
    text("Star4", f.Star4);
    text("Producer", f.Producer);
    text("Director", f.Director);
    text("ReleasedBy", f.ReleasedBy);
    text("Year", f.Year);
    text("RunTime", f.RunTime);
    text("TapeNum", f.TapeNum);
    text("CounterStart", f.CounterStart);
    text("CounterStop", f.CounterStop);
    text("ListPrice", f.ListPrice);
    text("KeyWords", f.KeyWords);
    text("OscarNom", f.OscarNom);
    text("OscarAward", f.OscarAward);
    text("OtherFormatStr", f.OtherFormatStr);
    text("OtherMiscStr", f.OtherMiscStr);
    SetBoxText(static_cast<QPlainTextEdit*>(Control("Description")), f.Description);

    // The order has to match the groups in VideoInputOptionGroups(), because both are walked with
    // the same index; ReadForm depends on the same order.
    const int selected[] = {f.Content, f.Format, f.Sound, f.Picture};
    for (size_t g = 0; g < VideoInputOptionGroups().size(); ++g) {
        const QStringList& group = VideoInputOptionGroups()[g];
        // The number is a position within the group: 1 checks the second option and unchecks the
        // rest, and -1 leaves the whole group unchecked.
        for (int i = 0; i < group.size(); ++i)
            static_cast<QAbstractButton*>(Control(group[i]))->setChecked(i == selected[g]);
    }
    // The position here is the index into Misc, so THX is Misc[3] although it stands beside Noise
    // Reduction on screen. ReadForm repeats this order, and the two have to stay alike or ticks
    // would change places between loading and storing.
    const char* const ticks[] = {"NoiseRed", "SurroundSound", "CloseCaption", "THX"};
    for (int i = 0; i < 4; ++i)
        static_cast<QAbstractButton*>(Control(QString::fromLatin1(ticks[i])))->setChecked(f.Misc[i]);
    static_cast<QAbstractButton*>(Control("OtherMisc"))->setChecked(f.OtherMisc);

    SelectExactText(static_cast<QComboBox*>(Control("Category")), f.Category.selected);
    SelectExactText(static_cast<QComboBox*>(Control("PersonalRate")), f.PersonalRate.selected);
    SelectExactText(static_cast<QComboBox*>(Control("Rating")), f.Rating.selected);
    SelectExactText(static_cast<QComboBox*>(Control("RecSpeed")), f.RecSpeed.selected);
    SelectExactText(static_cast<QComboBox*>(Control("laserFormat")), f.LaserFormat.selected);
}

// The reverse of ShowForm: collects what the controls hold now, without checking it. Update runs
// the price check before calling this, so ListPrice is read after that check has put its text in
// the box.
VideoForm VideoInputWindow::ReadForm() const
{
    VideoForm f;
    const auto text = [this](const char* name) {
        return static_cast<QLineEdit*>(Control(QString::fromLatin1(name)))->text();
    };
    f.Title = text("Title");
    f.Star1 = text("Star1");
    f.Star2 = text("Star2");
    f.Star3 = text("Star3");
    f.Star4 = text("Star4");
    f.Producer = text("Producer");
    f.Director = text("Director");
    f.ReleasedBy = text("ReleasedBy");
    f.Year = text("Year");
    f.RunTime = text("RunTime");
    f.TapeNum = text("TapeNum");
    f.CounterStart = text("CounterStart");
    f.CounterStop = text("CounterStop");
    f.ListPrice = text("ListPrice");
    f.KeyWords = text("KeyWords");
    f.OscarNom = text("OscarNom");
    f.OscarAward = text("OscarAward");
    f.OtherFormatStr = text("OtherFormatStr");
    f.OtherMiscStr = text("OtherMiscStr");
    f.Description = static_cast<QPlainTextEdit*>(Control("Description"))->toPlainText();

    // Pointers into f, in group order, let one loop fill all four numbers. Each starts at -1,
    // which remains when no option of the group is checked.
    int* selected[] = {&f.Content, &f.Format, &f.Sound, &f.Picture};
    for (size_t g = 0; g < VideoInputOptionGroups().size(); ++g) {
        const QStringList& group = VideoInputOptionGroups()[g];
        *selected[g] = -1;
        for (int i = 0; i < group.size(); ++i) {
            if (static_cast<QAbstractButton*>(Control(group[i]))->isChecked())
                *selected[g] = i;
        }
    }
    const char* const ticks[] = {"NoiseRed", "SurroundSound", "CloseCaption", "THX"};
    for (int i = 0; i < 4; ++i)
        f.Misc[i] = static_cast<QAbstractButton*>(Control(QString::fromLatin1(ticks[i])))->isChecked();
    f.OtherMisc = static_cast<QAbstractButton*>(Control("OtherMisc"))->isChecked();

    // Pairs the present selection with the loaded value from shown_. The loaded value thus
    // survives even when the list had no matching entry and shows nothing selected.
    const auto drop = [this](const char* name, const DropChoice& was) {
        return DropChoice{SelectedText(static_cast<QComboBox*>(Control(QString::fromLatin1(name)))), was.loaded};
    };
    f.Category = drop("Category", shown_.Category);
    f.PersonalRate = drop("PersonalRate", shown_.PersonalRate);
    f.Rating = drop("Rating", shown_.Rating);
    f.RecSpeed = drop("RecSpeed", shown_.RecSpeed);
    f.LaserFormat = drop("laserFormat", shown_.LaserFormat);
    return f;
}

} // namespace kelvra
