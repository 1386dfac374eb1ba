// The poppler tools on printed PDF files: page count and title (pdfinfo),
// text (pdftotext) and a page as a picture (pdftoppm).
#pragma once

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace kelvra::test {

// Standard output of a tool, empty when it could not run or failed.
inline QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A field of pdfinfo ("Pages", "Title"), empty when absent.
inline QString PdfInfo(const QString& pdf, const QString& field)
{
    const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpression line(QStringLiteral("^") + QRegularExpression::escape(field) +
                                      QStringLiteral(":\\s*(.*)$"),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(info);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// The text of every page, in reading order with the layout kept.
inline QString PdfText(const QString& pdf)
{
    return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// The first page at dpi, saved as png (a path ending in ".png") and loaded.
inline QImage PdfFirstPage(const QString& pdf, const QString& png, int dpi = 72)
{
    QString stem = png;
    stem.chop(4);
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                         QStringLiteral("-singlefile"), pdf, stem});
    return QImage(png);
}

} // namespace kelvra::test
