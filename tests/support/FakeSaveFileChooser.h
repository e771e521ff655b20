#pragma once

#include "platform/SaveFileChooser.h"
#include "support/Gate.h"

#include <vector>

namespace velmorant::test {

// Answers every request with `answer` once `gate` lets it through, and records the requests.
class FakeSaveFileChooser : public SaveFileChooser
{
public:
    QCoro::Task<SaveFileChoice> chooseSaveLocation(SaveFileRequest request) override
    {
        requests.push_back(request);
        co_await gate.pass();
        co_return answer;
    }

    // Answers with the local file at path.
    void choose(const QString &path) { answer = SaveFileChoice::chosen(QUrl::fromLocalFile(path)); }

    SaveFileChoice answer = SaveFileChoice::cancelled();
    std::vector<SaveFileRequest> requests;
    Gate gate;
};

} // namespace velmorant::test
