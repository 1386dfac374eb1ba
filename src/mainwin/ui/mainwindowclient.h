// The main window's client area: its paint (texts, frames, the page size box
// and the search mark), its size handling, and the box that counts the
// records while an old collection is converted.
#pragma once

#include <QWidget>

namespace kelvra {

class MainWindow;

class MainWindowClient : public QWidget {
public:
    explicit MainWindowClient(MainWindow* owner);
    // Where "SEARCH ON" is drawn.
    static QRect SearchMarkRect() { return QRect(QPoint(20, 90), QPoint(150, 123)); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    MainWindow* owner_;
};

class ConversionBox : public QWidget {
public:
    explicit ConversionBox(QWidget* parent);
    void SetCount(int count);
    int Count() const { return count_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int count_ = 0;
};

} // namespace kelvra
