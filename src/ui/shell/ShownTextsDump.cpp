/*
 * Test hooks. On each timer tick refresh collects the texts of visible labels and buttons and the
 * roles of exposed windows, and writeLines writes each list to its own file through QSaveFile. The
 * last list written to each file is remembered. An unchanged list therefore causes no write, and a
 * failed commit is tried again on the next tick.
 */
#include "ui/shell/ShownTextsDump.h"

#ifdef VELMORANT_TEST_HOOKS

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QSaveFile>
#include <QTextDocumentFragment>
#include <QWindow>

#include <algorithm>

namespace velmorant::ui {

namespace {

QString plainLine(const QString &text, Qt::TextFormat format)
{
    // AutoText counts as rich only when Qt::mightBeRichText says so; rich text is reduced to its
    // plain text, so "<b>On</b>" becomes "On".
    const bool rich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    QString plain = rich ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    // Unicode line and paragraph separators and newlines all become spaces, so each text stays on
    // one line of the file.
    plain.replace(QChar::LineSeparator, QLatin1Char(' '));
    plain.replace(QChar::ParagraphSeparator, QLatin1Char(' '));
    plain.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return plain.trimmed();
}

// Replaces the file, whole, when the lines differ from those it holds.
void writeLines(const QString &path, const QStringList &lines, std::optional<QStringList> &written)
{
    // An empty path turns the file off. written is empty before the first write, so the first list
    // is always written, even an empty one.
    if (path.isEmpty() || written == lines)
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    // Each line ends with a newline. An empty list gives an empty file rather than a lone newline.
    file.write(lines.isEmpty() ? QByteArray() : (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    // written changes only after a successful commit, so a failed write is tried again on the next
    // tick.
    if (file.commit())
        written = lines;
}

} // namespace

ShownTextsDump::ShownTextsDump(QString textsFile, QString windowsFile, QObject *parent)
    : QObject(parent)
    , m_file(std::move(textsFile))
    , m_windowsFile(std::move(windowsFile))
{
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &ShownTextsDump::refresh);
    m_timer.start();
}

QStringList ShownTextsDump::shownTexts()
{
    QWidgetList windows = QApplication::topLevelWidgets();
    windows.erase(std::remove_if(windows.begin(), windows.end(), [](QWidget *window) { return !window->isVisible(); }),
        windows.end());
    // stable_sort keeps windows that share a title and object name in the order topLevelWidgets
    // returned them.
    std::stable_sort(windows.begin(), windows.end(), [](const QWidget *a, const QWidget *b) {
        return std::pair(a->windowTitle(), a->objectName()) < std::pair(b->windowTitle(), b->objectName());
    });
    QStringList lines;
    for (const QWidget *window : std::as_const(windows)) {
        // findChildren walks all descendants, so nested labels count too; the window itself is not
        // among them.
        for (const QWidget *widget : window->findChildren<QWidget *>()) {
            if (!widget->isVisible())
                continue;
            QString line;
            if (const auto *label = qobject_cast<const QLabel *>(widget))
                line = plainLine(label->text(), label->textFormat());
            else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
                line = plainLine(button->text(), Qt::PlainText);
            if (!line.isEmpty())
                lines.append(line);
        }
    }
    return lines;
}

QStringList ShownTextsDump::shownWindows()
{
    QStringList roles;
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        // Windows without a native handle, or without a role, are left out. Sorting makes the
        // file's content independent of window order.
        if (window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed()
            && !window->windowRole().isEmpty())
            roles.append(window->windowRole());
    }
    roles.sort();
    return roles;
}

void ShownTextsDump::refresh()
{
    writeLines(m_file, shownTexts(), m_written);
    writeLines(m_windowsFile, shownWindows(), m_writtenWindows);
}

} // namespace velmorant::ui

#endif
