/*
 * Builds the widget for each dashboard section and for the two gate pages shown before the sidebar
 * view. A static map pairs every section with a factory that takes the shared
 * DashboardScreenContext and a parent. Most screens get the store plus their own link service, and
 * a few also get the transport, web content, scene storage or battery actions. In test builds a
 * process-wide override is consulted before the real factories and pages.
 */
#include "ui/dashboard/DashboardScreens.h"

#include "store/AppStore.h"
#include "ui/screens/AdminView.h"
#include "ui/screens/BatteryView.h"
#include "ui/screens/MyMacView.h"
#include "ui/screens/NotificationsView.h"
#include "ui/screens/OnboardingView.h"
#include "ui/screens/OrdersView.h"
#include "ui/screens/OverviewView.h"
#include "ui/screens/RegistrationView.h"
#include "ui/screens/SellOnboardingFlowView.h"
#include "ui/screens/SupportView.h"
#include "ui/screens/TradeInView.h"
#include "ui/shared/ExternalLinkService.h"

#include <QWidget>

namespace velmorant::ui {

namespace {

// The build's outside addresses, opened through the desktop opener the store was built with.
std::shared_ptr<const ExternalLinkService> screenLinks(const DashboardScreenContext &context)
{
    // Each call makes a new service, so every screen built here holds its own link service over
    // the context's links and the battery store's opener.
    return std::make_shared<const ExternalLinkService>(context.links, context.store->batteryStore()->services().opener);
}

// Serves every screen whose constructor takes exactly the store, a link service and a parent, in
// that order.
template <typename Screen> QWidget *linkedScreen(const DashboardScreenContext &context, QWidget *parent)
{
    return new Screen(context.store, screenLinks(context), parent);
}

#ifdef VELMORANT_TEST_HOOKS
// Function-local static, so the override is built on first use and lives for the rest of the
// process.
DashboardPageOverride &pageOverride()
{
    static DashboardPageOverride pages;
    return pages;
}
#endif

} // namespace

#ifdef VELMORANT_TEST_HOOKS
void setDashboardPageOverride(DashboardPageOverride pages)
{
    // Replaces the whole override at once; passing a default-constructed value leaves no section,
    // onboarding or questionnaire override in place.
    pageOverride() = std::move(pages);
}
#endif

const std::map<DashboardSection, DashboardScreenFactory> &dashboardScreenFactories()
{
    // Built once on first call and never changed afterwards; its keys cover all nine sections.
    static const std::map<DashboardSection, DashboardScreenFactory> factories {
        { DashboardSection::overview, linkedScreen<OverviewView> },
        { DashboardSection::myMac, linkedScreen<MyMacView> },
        { DashboardSection::admin, linkedScreen<AdminView> },
        { DashboardSection::register_, linkedScreen<RegistrationView> },
        { DashboardSection::notifications, linkedScreen<NotificationsView> },
        { DashboardSection::orders,
            [](const DashboardScreenContext &context, QWidget *parent) -> QWidget * {
                // Orders also needs the transport from the context, so it cannot use linkedScreen.
                return new OrdersView(context.store, screenLinks(context), context.transport, parent);
            } },
        { DashboardSection::battery,
            [](const DashboardScreenContext &context, QWidget *parent) -> QWidget * {
                // Battery gets the battery store rather than the app store, together with the
                // actions the dashboard passes for coverage and navigation.
                return new BatteryView(
                    context.store->batteryStore(), context.battery, context.store->timeZone(), parent);
            } },
        { DashboardSection::support,
            [](const DashboardScreenContext &context, QWidget *parent) -> QWidget * {
                return new SupportView(context.store, screenLinks(context), context.webContent, parent);
            } },
        { DashboardSection::tradeIn,
            [](const DashboardScreenContext &context, QWidget *parent) -> QWidget * {
                return new TradeInView(context.store, context.sceneStorage, screenLinks(context), parent);
            } },
    };
    return factories;
}

QWidget *makeDashboardScreen(DashboardSection section, const DashboardScreenContext &context, QWidget *parent)
{
    const DashboardScreenFactory *factory = nullptr;
#ifdef VELMORANT_TEST_HOOKS
    // An override entry for this section wins over the real factory, because `factory` is already
    // set when the map lookup below runs.
    if (const auto placed = pageOverride().sections.find(section); placed != pageOverride().sections.end())
        factory = &placed->second;
#endif
    const auto &factories = dashboardScreenFactories();
    // Uses the real factory only when no override was found.
    if (const auto found = factories.find(section); !factory && found != factories.end())
        factory = &found->second;
    // A section with no factory at all gets a plain empty widget, so the caller always receives a
    // non-null page.
    QWidget *screen = factory ? (*factory)(context, parent) : new QWidget(parent);
    // Set on every page, including the empty fallback. For example, orders gets "orders" and
    // register_ gets "register".
    screen->setProperty("dashboardSection", rawValue(section));
    return screen;
}

QWidget *makeOnboardingPage(const DashboardScreenContext &context, QWidget *parent)
{
#ifdef VELMORANT_TEST_HOOKS
    if (pageOverride().onboarding)
        return pageOverride().onboarding(context, parent);
#endif
    // The setup page's privacy policy, built once per process.
    static const QUrl privacyPolicy
        = screenLinks(context)->url(ExternalLinkService::Destination::appPrivacyPolicy).value_or(QUrl());
    // Dereferences the scene storage pointer, so the context must carry a non-null one.
    return new OnboardingView(
        context.store, *context.sceneStorage, context.windows, context.webContent, privacyPolicy, parent);
}

QWidget *makeQuestionnairePage(const DashboardScreenContext &context, QWidget *parent)
{
#ifdef VELMORANT_TEST_HOOKS
    if (pageOverride().questionnaire)
        return pageOverride().questionnaire(context, parent);
#endif
    // Going back from the first step here leaves the questionnaire: the draft is discarded.
    const std::weak_ptr<AppStore> store = context.store;
    // Only a weak reference is captured, so the page does not keep the store alive; once the store
    // is gone, the back action does nothing.
    return new SellOnboardingFlowView(
        context.store, *context.sceneStorage,
        [store] {
            if (const std::shared_ptr<AppStore> held = store.lock())
                held->discardSellOnboardingDraft();
        },
        parent);
}

} // namespace velmorant::ui
