// The platform's font chooser as the report editor asks for it: scalable
// faces that write Latin text (the old system's TrueType screen fonts of the
// ANSI character set), by the names users know them by (one entry per face,
// without the foundry the font database tells faces of one name apart by),
// their styles, and a size fixed at the size of the font it starts from.
//
// A face it starts from that is not installed under its own name ("Courier
// New", drawn by its metric twin) is offered under that name, with the
// styles of the face the system draws it with: OK without a choice keeps
// the name as it was.
#pragma once

#include <QDialog>
#include <QFont>
#include <QStringList>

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
    void AddFace(const QString& name, const QString& family);
    // The font database's name of the face in the current row.
    QString CurrentFamily() const;
    void FamilyChanged();
    void SelectNearestStyle();
    void ShowSample();

    QListWidget* families_;
    QStringList databaseFamilies_; // by row of families_
    QListWidget* styles_;
    QLabel* sample_;
    double pointSize_;
    // The style asked for, kept when the user goes from face to face.
    int weight_;
    bool italic_;
};

} // namespace kelvra
