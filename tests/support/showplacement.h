// Where each window stood, by its frame, at the moment it was shown. A
// window manager frames a window when it is mapped, at the place it has
// then; a move() made later lands the client area at the point instead, so
// a test that only reads the position afterwards cannot tell the two apart.
#pragma once

#include "support/qtprinting.h"

#include <QApplication>
#include <QEvent>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <map>
#include <optional>

namespace kelvra::test {

class ShowPlacementSpy : public QObject {
public:
    ShowPlacementSpy() { qApp->installEventFilter(this); }
    ~ShowPlacementSpy() override { qApp->removeEventFilter(this); }
    ShowPlacementSpy(const ShowPlacementSpy&) = delete;
    ShowPlacementSpy& operator=(const ShowPlacementSpy&) = delete;

    // The frame's top left corner when the window of that object name was
    // last shown; nothing when it was not shown.
    std::optional<QPoint> ShownAt(const QString& windowName) const
    {
        const auto it = shownAt_.find(windowName);
        return it == shownAt_.end() ? std::nullopt : std::optional<QPoint>(it->second);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow())
                shownAt_[w->objectName()] = w->pos();
        }
        return false;
    }

private:
    std::map<QString, QPoint> shownAt_;
};

} // namespace kelvra::test
