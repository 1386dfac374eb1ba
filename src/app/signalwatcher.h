// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal, so that the program ends
// through the same close path as when the user closes the main window.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace kelvra {

class SignalWatcher : public QObject {
    Q_OBJECT
public:
    explicit SignalWatcher(QObject* parent = nullptr);
    ~SignalWatcher() override;

signals:
    void terminationRequested();

private:
    void readSignal();
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace kelvra
