/*
 * Picks where to save a file: it awaits the wrapped portal chooser and returns its answer unless
 * that answer is unavailable, and only then opens Qt's non-native save dialog. The dialog is set
 * up from the request, shown with open() and awaited through a DialogEnd. Its first selected file
 * becomes a chosen local URL; any other ending becomes cancelled.
 */
#include "ui/screens/DialogSaveFileChooser.h"

#include <QApplication>
#include <QCoroSignal>
#include <QFileDialog>
#include <QPointer>

namespace velmorant::ui {

namespace {

// One end for a dialog: finished, or destroyed with its parent window.
class DialogEnd : public QObject
{
    Q_OBJECT
public:
    explicit DialogEnd(QDialog *dialog)
    {
        connect(dialog, &QDialog::finished, this, &DialogEnd::ended);
        // Destruction counts as a rejection, so the waiting coroutine resumes even when the parent
        // window deletes the dialog before it finishes.
        connect(dialog, &QObject::destroyed, this, [this] { Q_EMIT ended(QDialog::Rejected); });
    }

Q_SIGNALS:
    void ended(int result);
};

} // namespace

DialogSaveFileChooser::DialogSaveFileChooser(std::shared_ptr<SaveFileChooser> portal, std::function<QWidget *()> parent)
    : m_portal(std::move(portal))
    , m_parent(std::move(parent))
{
}

QWidget *DialogSaveFileChooser::defaultParent()
{
    return QApplication::activeWindow();
}

QCoro::Task<SaveFileChoice> DialogSaveFileChooser::chooseSaveLocation(SaveFileRequest request)
{
    QCoro::Task<SaveFileChoice> asked = m_portal->chooseSaveLocation(request);
    const SaveFileChoice choice = co_await asked;
    if (choice.outcome != SaveFileChoice::Outcome::unavailable)
        co_return choice;

    QWidget *parent = m_parent ? m_parent() : nullptr;
    QPointer<QFileDialog> dialog = new QFileDialog(parent, request.title);
    dialog->setObjectName(QStringLiteral("SaveFileDialog"));
    // Without a parent window there is nothing to be window-modal over, so the dialog blocks the
    // whole application.
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(request.filterName + QStringLiteral(" (") + request.pattern + QLatin1Char(')'));
    // A pattern such as "*.csv" yields the default suffix "csv"; other patterns set none.
    if (request.pattern.startsWith(QLatin1String("*.")))
        dialog->setDefaultSuffix(request.pattern.mid(2));
    dialog->selectFile(request.proposedName);
    DialogEnd end(dialog);
    auto ended = qCoro(&end, &DialogEnd::ended);
    dialog->open();
    const int result = co_await ended;
    // The QPointer went null because the dialog was destroyed, so the dialog is not touched again.
    if (!dialog)
        co_return SaveFileChoice::cancelled();
    const QStringList files = dialog->selectedFiles();
    dialog->deleteLater();
    if (result != QDialog::Accepted || files.isEmpty())
        co_return SaveFileChoice::cancelled();
    co_return SaveFileChoice::chosen(QUrl::fromLocalFile(files.constFirst()));
}

} // namespace velmorant::ui

#include "DialogSaveFileChooser.moc"
