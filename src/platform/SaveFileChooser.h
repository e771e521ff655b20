#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace velmorant {

struct SaveFileRequest
{
    QString title;
    QString proposedName; // file name offered in the chooser
    QString mimeType; // the only type offered, "text/plain"
    QString pattern; // its file-name pattern, "*.txt"
    QString filterName; // how the chooser labels that type
};

// Asks the user where to save a file without blocking the event loop.
class SaveFileChooser
{
public:
    virtual ~SaveFileChooser() = default;
    // The chosen local file path, or nothing when the user cancelled or no chooser is available.
    virtual QCoro::Task<std::optional<QString>> chooseSaveLocation(SaveFileRequest request) = 0;
};

} // namespace velmorant
