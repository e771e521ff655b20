#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>

namespace velmorant {

struct SaveFileRequest
{
    QString title;
    QString proposedName; // file name offered in the chooser
    QString mimeType; // the only type offered, "text/plain"
    QString pattern; // its file-name pattern, "*.txt"
    QString filterName; // how the chooser labels that type
};

// The user's answer to a save chooser.
struct SaveFileChoice
{
    enum class Outcome {
        chosen,
        cancelled,
        unavailable, // no chooser could be shown
    };

    Outcome outcome = Outcome::cancelled;
    QUrl location; // when chosen: the file, which a portal may name outside the local disk

    static SaveFileChoice chosen(QUrl location) { return { Outcome::chosen, std::move(location) }; }
    static SaveFileChoice cancelled() { return { Outcome::cancelled, {} }; }
    static SaveFileChoice unavailable() { return { Outcome::unavailable, {} }; }

    bool operator==(const SaveFileChoice &) const = default;
};

// Asks the user where to save a file without blocking the event loop.
class SaveFileChooser
{
public:
    virtual ~SaveFileChooser() = default;
    virtual QCoro::Task<SaveFileChoice> chooseSaveLocation(SaveFileRequest request) = 0;
};

} // namespace velmorant
