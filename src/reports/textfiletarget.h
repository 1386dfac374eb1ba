// The text target over a file: a report's lines written to a text file
// (UTF-8, one "\n" per line) that replaces the named file only once it is
// written whole, so a full disk or a vanished folder never leaves a cut
// report, nor destroys an earlier file of that name.
#pragma once

#include "reports/reporttargets.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <QStringEncoder>

namespace kelvra {

class TextFileTarget : public TextTarget {
public:
    explicit TextFileTarget(const QString& path);
    ~TextFileTarget() override; // an uncommitted file is thrown away

    // Creates the new file. False, with Error() set, when it cannot be made.
    [[nodiscard]] bool Open();
    void WriteLine(const QString& line) override;
    void WriteText(QStringView line) override;
    // Everything written so far reached the file (no failure yet).
    bool ok() const;
    // Writes what is left, syncs and puts the file in place of the named one.
    // False, with Error() set and the named file as it was, on any failure.
    [[nodiscard]] bool Commit();
    // Why the file could not be written, from the system ("No space left on
    // device"); empty while nothing failed.
    QString Error() const;
    QString Path() const { return path_; }

private:
    bool Flush();

    QString path_;
    QSaveFile file_;
    QByteArray pending_; // its first used_ bytes wait for the file
    qsizetype used_ = 0;
    QStringEncoder encoder_{QStringEncoder::Utf8};
    QString error_;
    bool open_ = false;
    qint64 written_ = 0;       // bytes handed to the file
    qint64 writebackFrom_ = 0; // where the system was not yet asked to write
};

} // namespace kelvra
