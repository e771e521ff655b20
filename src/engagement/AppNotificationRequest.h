#pragma once

#include "core/Date.h"
#include "core/EnumText.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace velmorant {

// The workflow an application reminder belongs to.
enum class AppNotificationCategory { warrantyExpiry, purchaseAnniversary };

template <> struct EnumTexts<AppNotificationCategory>
{
    static constexpr std::array values {
        std::pair { AppNotificationCategory::warrantyExpiry, "warrantyExpiry" },
        std::pair { AppNotificationCategory::purchaseAnniversary, "purchaseAnniversary" },
    };
};

// One application reminder to schedule, built by the reminder workflows.
struct AppNotificationRequest
{
    QString identifier; // begins with "Velmorant.notification."
    AppNotificationCategory category = AppNotificationCategory::warrantyExpiry;
    QString title;
    QString body;
    std::optional<Date> deliveryDate; // absent: about a minute after scheduling
    std::optional<qint64> badgeValue;
    std::optional<QUrl> actionURL;
    bool isMarketing = false;

    bool operator==(const AppNotificationRequest &) const = default;
};

} // namespace velmorant
