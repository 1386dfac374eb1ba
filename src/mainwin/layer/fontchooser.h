// The platform's font chooser as the report editor asks for it: scalable
// faces that write Latin text (the old system's TrueType screen fonts of the
// ANSI character set), their styles, and a size fixed at the size of the
// font it starts from.
#pragma once

#include <QDialog>
#include <QFont>

class QLabel;
class QListWidget;

namespace kelvra {

class FontChooser : public QDialog {
    Q_OBJECT
public:
    FontChooser(const QFont& initial, QWidget* parent);

    // The chosen face and style at the fixed size.
    QFont SelectedFont() const;
    // Shows family (compared without regard to case) and, of its styles, the
    // one nearest to weight and italic. False when no such face is offered.
    bool SelectFont(const QString& family, int weight, bool italic);

private:
    void FamilyChanged();
    void SelectNearestStyle();
    void ShowSample();

    QListWidget* families_;
    QListWidget* styles_;
    QLabel* sample_;
    double pointSize_;
    // The style asked for, kept when the user goes from face to face.
    int weight_;
    bool italic_;
};

} // namespace kelvra
