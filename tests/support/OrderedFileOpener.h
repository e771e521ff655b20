#pragma once

#include "support/FakeFileOpener.h"
#include "support/RecordingAnalyticsTracker.h"

#include <cstddef>
#include <vector>

namespace velmorant::test {

// Notes how many analytics events were recorded when each link was opened.
class OrderedFileOpener : public FakeFileOpener
{
public:
    explicit OrderedFileOpener(const RecordingAnalyticsTracker &analytics)
        : m_analytics(analytics)
    {
    }
    bool open(const QUrl &location) override
    {
        eventsBeforeOpen.push_back(m_analytics.events.size());
        return FakeFileOpener::open(location);
    }

    std::vector<std::size_t> eventsBeforeOpen;

private:
    const RecordingAnalyticsTracker &m_analytics;
};

} // namespace velmorant::test
