#pragma once

#include <QObject>

namespace velmorant::ui {

// A tapped battery notification's request for the battery section, held until the dashboard has
// restored its stored selection and takes it.
class BatterySectionRequest : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void request()
    {
        m_pending = true;
        Q_EMIT requested();
    }
    // True once per request.
    bool take() { return std::exchange(m_pending, false); }
    bool isPending() const { return m_pending; }

Q_SIGNALS:
    void requested();

private:
    bool m_pending = false;
};

} // namespace velmorant::ui
