/*
 * Lists the Oscar entries in a multiple-choice box and turns the selected ones into one text for
 * the caller. OpenOscarPicker creates and shows the window; Ok hands the joined text to the stored
 * callback and then closes, while Cancel closes at once. Both ways end in closeEvent, which gives
 * control back to the owner window.
 */
#include "oscarpicker.h"

#include "formcontrols.h"
#include "mainwin/layer/focusorder.h"
#include "mainwin/layer/pushbutton.h"
#include "mainwin/layer/windowlayer.h"
#include "videoinputwindow.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QPushButton>

namespace kelvra {

namespace {

// Sorts without regard to case, as the list boxes of the program do. An
// entry too long for the box ends in "..." and shows whole as its tool tip.
class CaselessItem : public QListWidgetItem {
public:
    explicit CaselessItem(const QString& text) : QListWidgetItem(text) { setToolTip(text); }
    bool operator<(const QListWidgetItem& other) const override
    {
        // Entries that differ in case alone compare as equal, so neither sorts before the other.
        return text().compare(other.text(), Qt::CaseInsensitive) < 0;
    }
};

class OscarPicker : public QWidget {
public:
    OscarPicker(Settings& settings, OscarTarget target, std::function<void(const QString&)> apply)
        : QWidget(nullptr, Qt::Dialog), apply_(std::move(apply))
    {
        const bool nominations = target == OscarTarget::Nominations;
        setObjectName(QStringLiteral("GetOscars"));
        setWindowTitle(nominations ? QStringLiteral("Oscar Nominations") : QStringLiteral("Oscar Awards"));
        SetFrameSize(this, 240, 350);
        const ColourSet& colours = settings.config.ColourSets[kEditColourSet];
        ApplyColourSet(this, colours);
        FocusOrder* order = AttachFocusOrder(this);
        auto* keys = new KeyFilter(this);

        box_ = new QListWidget(this);
        SetControlName(box_, QStringLiteral("GetOscars_OscarBox"));
        SetFieldLabel(box_, windowTitle());
        box_->setGeometry(8, 8, 224, 290);
        box_->setFont(MakeFont(12));
        // Each click switches one entry on or off and leaves the others as they are.
        box_->setSelectionMode(QAbstractItemView::MultiSelection);
        // Vertical scrolling only, as the layout has it.
        box_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box_->setTextElideMode(Qt::ElideRight);
        box_->setSortingEnabled(true);
        for (const QString& entry : settings.lists.Oscars.entries)
            box_->addItem(new CaselessItem(entry));
        box_->sortItems();
        order->SetFocusOrder(box_, 1);

        // position is the button's place in the focus order, after the list at 1. Two buttons 100
        // wide at 10 and 130 leave 20 between them and 10 on either side of the 240 wide frame.
        const auto button = [&](const QString& name, const QString& caption, int x, int position) {
            // In the window's Radio & Check colour, dimmed while disabled.
            return AddPushButton(this, QStringLiteral("GetOscars_") + name, caption, QRect(x, 308, 100, 32),
                                 MakeFont(16), order, position, keys);
        };
        connect(button(QStringLiteral("OK"), QStringLiteral("OK"), 10, 2), &QPushButton::clicked, this,
                &OscarPicker::Ok);
        connect(button(QStringLiteral("Cancel"), QStringLiteral("Cancel"), 130, 3), &QPushButton::clicked, this,
                &QWidget::close);
        // Focus given to the window passes on to the list, which is what setFocus() in
        // OpenOscarPicker relies on.
        setFocusProxy(box_);
        box_->setFocus();
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // The Video Input window comes back before this one goes; its focus
        // rule puts the keyboard on Title.
        GiveBackTo(parentWidget());
        event->accept();
    }

private:
    void Ok()
    {
        QStringList selected;
        // Going by row gives the texts in sorted order, whatever order they were selected in. With
        // nothing selected the callback still runs, with the text for an empty list.
        for (int i = 0; i < box_->count(); ++i) {
            if (box_->item(i)->isSelected())
                selected << box_->item(i)->text();
        }
        // Called before close(), so the result is delivered by the time closeEvent brings the
        // Video Input window back.
        apply_(OscarResultText(selected));
        close();
    }

    QListWidget* box_;
    std::function<void(const QString&)> apply_;
};

} // namespace

void OpenOscarPicker(Settings& settings, QWidget* videoInput, OscarTarget target,
                     std::function<void(const QString& text)> apply)
{
    auto* picker = new OscarPicker(settings, target, std::move(apply));
    ShowOwnedWindow(videoInput, picker, true, QPoint(50, target == OscarTarget::Nominations ? 10 : 50));
    picker->setFocus();
}

} // namespace kelvra
