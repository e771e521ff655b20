#pragma once

#include <QString>

#include <optional>

namespace velmorant {

// The name of the application the user is working in, when the display server says.
class FrontmostApplicationSource
{
public:
    virtual ~FrontmostApplicationSource() = default;
    virtual std::optional<QString> frontmostApplicationName() const = 0;
};

} // namespace velmorant
