#pragma once

#include "platform/ProcessRunner.h"

#include <deque>
#include <variant>
#include <vector>

namespace velmorant::test {

// Records every request and answers from a queue of scripted results or errors, in order.
// With the queue empty a request fails to start, as a missing tool would. A token already
// cancelled (with stopOnCancel set) fails with ProcessError cancelled without taking an answer.
class FakeProcessRunner : public ProcessRunner
{
public:
    void enqueueResult(ProcessResult result) { m_answers.emplace_back(std::move(result)); }
    void enqueueError(ProcessError error) { m_answers.emplace_back(std::move(error)); }

    const std::vector<ProcessRequest> &requests() const { return m_requests; }
    size_t pendingAnswers() const { return m_answers.size(); }

    QCoro::Task<ProcessResult> run(ProcessRequest request, CancellationToken token = {}) override;

private:
    std::deque<std::variant<ProcessResult, ProcessError>> m_answers;
    std::vector<ProcessRequest> m_requests;
};

} // namespace velmorant::test
