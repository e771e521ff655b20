#pragma once

#include "platform/SaveFileChooser.h"

#include <vector>

namespace velmorant::test {

// Answers every request with `answer` and records the requests.
class FakeSaveFileChooser : public SaveFileChooser
{
public:
    QCoro::Task<std::optional<QString>> chooseSaveLocation(SaveFileRequest request) override
    {
        requests.push_back(request);
        co_return answer;
    }

    std::optional<QString> answer;
    std::vector<SaveFileRequest> requests;
};

} // namespace velmorant::test
