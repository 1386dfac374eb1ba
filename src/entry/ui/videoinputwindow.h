// The Video Input window (EditATitle): the one form in which a video is
// added, edited or copied. The form's coding is VideoForm's; this window only
// maps its controls to a VideoForm and back, runs the leave checks, keeps the
// keyboard rules and talks to the main window, List Maintenance and the
// Oscar picker.
#pragma once

#include "common/entrymode.h"
#include "entry/oscarresult.h"
#include "entry/videoform.h"
#include "store/collection.h"
#include "store/settings.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <optional>
#include <vector>

class QAbstractButton;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kelvra {

class KeyFilter;
class MainWindowLink;
class Prompts;

inline const QString kVideoInputPrefix = QStringLiteral("EditATitle_");
inline constexpr int kEditColourSet = ColourSetIndex::Edit; // the Video Input window and the Oscar picker

class VideoInputWindow : public QWidget {
    Q_OBJECT
public:
    // key: KTABKey of the loaded video (Edit and Copy), empty for Add.
    VideoInputWindow(Collection& collection, Settings& settings, Prompts& prompts, MainWindowLink& main, EntryMode mode,
                     const VideoForm& form, const QString& key);

    EntryMode Mode() const { return mode_; }

    void ShowForm(const VideoForm& form);
    VideoForm ReadForm() const;
    // A control by its own name ("Year"), without the window prefix.
    QWidget* Control(const QString& name) const;

    // Refills Category, PersonalRate and Rating from the pick lists and
    // selects the texts saved when List Maintenance was opened.
    void RefillPickLists();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Label {
        QRect rect;
        QString text;
        int pixels;
        bool heading;
        bool vertical = false;
    };

    QLineEdit* AddEdit(const QString& name, const QString& label, QRect rect, int limit);
    QComboBox* AddDropList(const QString& name, const QString& label, QRect rect);
    QAbstractButton* AddOption(const QString& name, const QString& caption, QRect rect);
    QAbstractButton* AddTick(const QString& name, const QString& caption, QRect rect);
    QPushButton* AddButton(const QString& name, const QString& caption, QRect rect, const QFont& font);
    void Register(QWidget* control, const QString& name);
    void BuildControls();

    void SelectOption(const QString& option);
    bool HandleKey(QWidget* control, QKeyEvent* key);
    void MoveFocus(const QString& name, bool selectText);
    QString NameOf(QWidget* control) const;
    void RunLeaveCheck(QLineEdit* box);
    bool CheckPriceBeforeStore();
    void WarnAndReturn(QWidget* box, const QString& message);

    void Update();
    void Clear();
    void OpenLists();
    void OpenOscars(OscarTarget target);

    Collection& collection_;
    Settings& settings_;
    Prompts& prompts_;
    MainWindowLink& main_;
    EntryMode mode_; // Edit rewrites the video, Add and Copy insert one
    QString key_;
    VideoForm shown_; // what the drop lists were loaded with
    std::map<QString, QWidget*> controls_;
    std::vector<Label> labels_;
    KeyFilter* keys_ = nullptr;
    bool checking_ = false;
    bool closing_ = false;
    std::optional<QString> savedCategory_, savedPersonalRate_, savedRating_;
};

} // namespace kelvra
