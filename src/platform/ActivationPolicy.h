#pragma once

namespace velmorant {

// Whether the application shows as a regular desktop application or only through its tray icon.
enum class ActivationPolicyKind { regular, accessory };

// The desktop's notion of a regular or a tray-only application.
class ActivationPolicy
{
public:
    virtual ~ActivationPolicy() = default;
    virtual void setActivationPolicy(ActivationPolicyKind policy) = 0;
};

// Linux desktops have no dock presence to switch: the live policy does nothing.
class LiveActivationPolicy : public ActivationPolicy
{
public:
    void setActivationPolicy(ActivationPolicyKind) override { }
};

} // namespace velmorant
