#pragma once

namespace velmorant {

// Whether the application opens when the owner logs in, and the switch that changes it.
class LaunchAtLoginServicing
{
public:
    virtual ~LaunchAtLoginServicing() = default;

    virtual bool isEnabled() const = 0;
    // Acts only when the state differs; throws LaunchAtLoginError when the change fails.
    virtual void setEnabled(bool enabled) = 0;
};

// For interface previews: always off, every change ignored.
class PreviewLaunchAtLoginService : public LaunchAtLoginServicing
{
public:
    bool isEnabled() const override { return false; }
    void setEnabled(bool) override { }
};

} // namespace velmorant
