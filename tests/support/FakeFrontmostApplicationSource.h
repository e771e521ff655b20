/*
 * Reports whatever application name the test stores in name, or none while it is unset.
 */
#pragma once

#include "platform/FrontmostApplicationSource.h"

namespace velmorant::test {

class FakeFrontmostApplicationSource : public FrontmostApplicationSource
{
public:
    std::optional<QString> frontmostApplicationName() const override { return name; }
    std::optional<QString> name;
};

} // namespace velmorant::test
