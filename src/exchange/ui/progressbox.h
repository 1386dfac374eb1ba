// The box drawn into the export and import windows while a run works:
// "Please Wait..." and "Processing Record #" with the grouped record count.
// The run holds the only thread, so the box paints itself synchronously,
// often enough to be seen and seldom enough not to slow the run.
#pragma once

#include <QElapsedTimer>
#include <QWidget>

#include <cstdint>

namespace kelvra {

class ProgressBox : public QWidget {
    Q_OBJECT
public:
    // Placed centred in window, shown and painted at once.
    ProgressBox(QWidget* window, const QString& controlName);
    void SetCount(std::int64_t count);
    // Draws the last count, which SetCount may have skipped.
    void Flush();
    // The count as drawn last ("1,234").
    QString CountText() const { return countText_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::int64_t count_ = 0;
    QString countText_;
    QElapsedTimer sincePaint_;
};

} // namespace kelvra
