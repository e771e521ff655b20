/*
 * Records each request and answers it from the front of the scripted queue, either a result or a
 * thrown error.
 */
#include "support/FakeProcessRunner.h"

namespace velmorant::test {

QCoro::Task<ProcessResult> FakeProcessRunner::run(ProcessRequest request, CancellationToken token)
{
    m_requests.push_back(request);
    // The cancellation check comes before the queue, so a cancelled run takes no scripted answer.
    if (request.stopOnCancel && token.isCancelled())
        throw ProcessError(ProcessError::Kind::cancelled, QStringLiteral("The operation was cancelled."));
    if (m_answers.empty())
        throw ProcessError(ProcessError::Kind::failedToStart,
            QStringLiteral("The program %1 could not be started: no scripted answer.").arg(request.program));
    // An answer is used up even when it is an error.
    auto answer = std::move(m_answers.front());
    m_answers.pop_front();
    if (auto *error = std::get_if<ProcessError>(&answer))
        throw *error;
    co_return std::get<ProcessResult>(std::move(answer));
}

} // namespace velmorant::test
