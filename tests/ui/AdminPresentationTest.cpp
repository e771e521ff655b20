// The admin panel's rows, texts and amounts from the store's values.
#include "ui/screens/AdminPresentation.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace velmorant::ui {

namespace admin_presentation_test {
namespace {

using Kind = AdminItem::Kind;

// Dereferences the parse result without checking it, so every caller here passes a literal that
// parses; the amounts stay as decimal digits, which the half-to-even and exact-total cases below
// depend on.
Decimal decimal(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

// The locale for the length of a test.
class LocaleScope
{
public:
    // m_saved is default-constructed before this body runs, so it captures the default locale in
    // force before setDefault replaces it; the destructor puts that one back, so a failing
    // expectation cannot leak a locale into later tests.
    explicit LocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_saved); }

private:
    // The default locale as it was when the scope began.
    QLocale m_saved;
};

// Looks only at items of kind row, so a text, progress or warning item with the same label is
// skipped; the "<absent>" sentinel lets a test assert that a row is not produced at all.
QString valueOf(const std::vector<AdminItem> &items, const QString &label)
{
    for (const AdminItem &item : items) {
        if (item.kind == Kind::row && item.label == label)
            return item.value;
    }
    return QStringLiteral("<absent>");
}

// Rows give their label and every other kind gives its key, so one list checks the whole layout,
// dividers and notes included (for example "lookupDivider" or "noMatch").
QStringList labels(const std::vector<AdminItem> &items)
{
    QStringList result;
    for (const AdminItem &item : items)
        result << (item.kind == Kind::row ? item.label : item.key);
    return result;
}

// 0.125 and 0.135 are both exact halves, and each goes to the even hundredth: 0.12 and 0.14. The
// 30-digit amount shows no digits are lost. en_US still shows the pound sign, so only grouping,
// decimal mark and symbol placement follow the locale; de_DE puts the symbol after a non-breaking
// space.
TEST(AdminMoneyTextTest, FollowsTheLocaleAndRoundsHalfToEven)
{
    struct Case
    {
        const char *locale;
        const char *amount;
        QString expected;
    };
    const QString pound = QStringLiteral("\u00a3");
    const Case cases[] = {
        { "en_GB", "0", pound + u"0.00"_qs },
        { "en_GB", "1234.5", pound + u"1,234.50"_qs },
        { "en_GB", "0.125", pound + u"0.12"_qs },
        { "en_GB", "0.135", pound + u"0.14"_qs },
        { "en_GB", "-5", u"-"_qs + pound + u"5.00"_qs },
        { "en_GB", "123456789012345678901234567890.125", pound + u"123,456,789,012,345,678,901,234,567,890.12"_qs },
        { "en_US", "1234.5", pound + u"1,234.50"_qs },
        { "en_US", "-5", u"-"_qs + pound + u"5.00"_qs },
        { "de_DE", "1234.5", u"1.234,50\u00a0"_qs + pound },
        { "de_DE", "0.125", u"0,12\u00a0"_qs + pound },
    };
    for (const Case &c : cases) {
        // A scope per case, so each locale is undone before the next case sets its own.
        LocaleScope scope { QLocale(QString::fromLatin1(c.locale)) };
        EXPECT_EQ(adminMoneyText(decimal(c.amount)), c.expected) << c.locale << " " << c.amount;
    }
}

TEST(AdminMoneyTextTest, PlacesTheSymbolWhereTheLocaleDoes)
{
    for (const char *name : { "en_GB", "en_US", "de_DE", "fr_FR" }) {
        LocaleScope scope { QLocale(QString::fromLatin1(name)) };
        const QLocale locale;
        // Qt's own currency text with two decimals is the reference, so symbol placement and
        // spacing must match Qt's for every locale listed; 7.5 needs no rounding, so only the
        // layout is compared.
        EXPECT_EQ(adminMoneyText(decimal("7.5")), locale.toCurrencyString(7.5, QStringLiteral("\u00a3"), 2)) << name;
    }
}

TEST(AdminMoneyTextTest, AbsentAmountIsMissing)
{
    // An absent amount gives the word "Missing", not a zero amount.
    EXPECT_EQ(adminMoneyText(std::optional<Decimal> {}), u"Missing");
}

TEST(AdminDataStateDescriptionTest, NamesEveryCase)
{
    using State = AppDataState<int>;
    const AppAPIError error = AppAPIError::unknown(u"Broken"_qs);
    // The eight cases separate loading with and without a cached value, a fresh success from a
    // cached one, and failure with and without a cache; the failure texts carry the error's title.
    const std::pair<State, QString> cases[] = {
        { State(), u"Idle"_qs },
        { State::loading(), u"Loading"_qs },
        { State::loading(3), u"Loading with cache"_qs },
        { State::success(3, Date {}), u"Success"_qs },
        { State::success(3, Date {}, true), u"Cached success"_qs },
        { State::empty(u"Nothing here"_qs), u"Empty: Nothing here"_qs },
        { State::failure(error), u"Failure: "_qs + error.title() },
        { State::failure(error, 3), u"Failure with cache: "_qs + error.title() },
    };
    for (const auto &[state, expected] : cases)
        EXPECT_EQ(adminDataStateDescription(state), expected);
}

TEST(AdminSystemInformationTest, MissingValuesHaveTheirTexts)
{
    DeviceProfile profile;
    profile.modelIdentifier = u"Mac15,3"_qs;
    profile.chipName = u"Apple M3"_qs;
    // Only the model identifier and chip are set, yet all eight rows appear in a fixed order, each
    // unset field with its own fallback text.
    const auto bare = adminSystemInformation(profile);
    EXPECT_EQ(labels(bare),
        QStringList({ u"Model Number"_qs, u"Model Identifier"_qs, u"Chassis Model"_qs, u"Chip"_qs, u"CPU Cores"_qs,
            u"GPU Cores"_qs, u"Memory"_qs, u"Storage"_qs }));
    QStringList values;
    for (const AdminItem &item : bare)
        values << item.value;
    EXPECT_EQ(values,
        QStringList({ u"Unknown"_qs, u"Mac15,3"_qs, u"Unknown"_qs, u"Apple M3"_qs, u"Unknown"_qs, u"Unknown"_qs,
            u"Unknown Memory"_qs, u"Unknown SSD Storage"_qs }));

    profile.modelNumber = u"MRX33B/A"_qs;
    profile.cpuCoreCount = 8;
    profile.gpuCoreCount = 10;
    // 16 << 30 is 17,179,869,184 bytes, which the Memory row shows as "16GB Memory".
    profile.memoryBytes = 16ull << 30;
    // 500,000,000,000 bytes reads "512GB" and 10^12 reads "1TB", so the Storage text is not the
    // byte count simply divided down.
    const std::pair<std::uint64_t, QString> storage[] = {
        { 500'000'000'000ull, u"512GB SSD Storage"_qs },
        { 1'000'000'000'000ull, u"1TB SSD Storage"_qs },
    };
    for (const auto &[bytes, expected] : storage) {
        profile.storageBytes = bytes;
        const auto rows = adminSystemInformation(profile);
        EXPECT_EQ(valueOf(rows, u"Storage"_qs), expected);
        EXPECT_EQ(valueOf(rows, u"Memory"_qs), u"16GB Memory");
        EXPECT_EQ(valueOf(rows, u"CPU Cores"_qs), u"8");
        EXPECT_EQ(valueOf(rows, u"Model Number"_qs), u"MRX33B/A");
    }
}

// Builds a catalogue record with only the fields the sort and the component rows read.
ComponentCatalogRecord component(const QString &id, const QString &name, const QString &type, const char *price)
{
    ComponentCatalogRecord record;
    record.productID = id;
    record.productName = name;
    record.productType = type;
    record.buyPrice = decimal(price);
    return record;
}

// Type and name compare without case: "cpu" and "CPU" group together ahead of "memory", and
// "alpha" precedes "Zed". The id compares with case, so "B" precedes "a". "a:2" and "a:3" tie on
// all three keys, since "same" and "Same" count as one name, and they keep their input order.
TEST(AdminComponentSortTest, TypeThenNameThenIdKeepingTies)
{
    const auto sorted = sortedCatalogueComponents({
        component(u"b"_qs, u"Zed"_qs, u"memory"_qs, "1"),
        component(u"x1"_qs, u"alpha"_qs, u"Memory"_qs, "1"),
        component(u"B"_qs, u"Same"_qs, u"cpu"_qs, "1"),
        component(u"a"_qs, u"same"_qs, u"CPU"_qs, "2"),
        component(u"a"_qs, u"Same"_qs, u"cpu"_qs, "3"),
    });
    QStringList order;
    for (const auto &record : sorted)
        order << record.productID + u':' + record.buyPrice.toString();
    EXPECT_EQ(order, QStringList({ u"B:1"_qs, u"a:2"_qs, u"a:3"_qs, u"x1:1"_qs, u"b:1"_qs }));
}

// p1 is among the mapping's identifiers and m9 is not, which gives the "selected" mark on p1's row
// in the resolved-layout test.
SKUResolution resolution()
{
    SKUResolution value;
    value.requestedModelNumber = u"mrx33b/a"_qs;
    value.normalizedModelNumber = u"MRX33B/A"_qs;
    value.sourceName = u"Catalogue"_qs;
    SKUIDMapping mapping;
    mapping.orderNumber = u"MRX33B/A"_qs;
    mapping.identifiers = { u"p1"_qs, u"c1"_qs, u"g1"_qs, u"m1"_qs, u"s1"_qs, u"col1"_qs };
    value.mapping = mapping;
    value.catalogComponents = { component(u"p1"_qs, u"MacBook"_qs, u"MODEL year"_qs, "100"),
        component(u"m9"_qs, u"16GB"_qs, u"memory"_qs, "5") };
    return value;
}

TEST(AdminSkuLookupTest, StatesOtherThanResolved)
{
    using S = SKUResolutionState;
    // A missing model number during loading reads "unknown model number". A failed lookup whose
    // value is absent shows "Unknown", but one that is an empty string stays empty.
    const std::pair<S, std::vector<AdminItem>> cases[] = {
        { S { S::Idle {} }, { { Kind::text, u"idle"_qs, {}, u"Lookup has not run."_qs } } },
        { S { S::Loading {} }, { { Kind::progress, u"loading"_qs, {}, u"Looking up unknown model number"_qs } } },
        { S { S::Loading { u"X1"_qs } }, { { Kind::progress, u"loading"_qs, {}, u"Looking up X1"_qs } } },
        { S { S::Failed { std::nullopt, u"boom"_qs } },
            { { Kind::row, u"Lookup Value"_qs, u"Lookup Value"_qs, u"Unknown"_qs },
                { Kind::row, u"Error"_qs, u"Error"_qs, u"boom"_qs } } },
        { S { S::Failed { u""_qs, u"boom"_qs } },
            { { Kind::row, u"Lookup Value"_qs, u"Lookup Value"_qs, u""_qs },
                { Kind::row, u"Error"_qs, u"Error"_qs, u"boom"_qs } } },
    };
    for (const auto &[state, expected] : cases)
        EXPECT_EQ(adminSkuLookup(state, std::nullopt, std::nullopt).items, expected);
}

TEST(AdminSkuLookupTest, ResolvedLayoutFollowsWhatIsPresent)
{
    LocaleScope scope { QLocale(u"en_GB"_qs) };
    using S = SKUResolutionState;
    SpecificationAccuracyComparison comparison { u"Verified"_qs, {} };

    SKUResolution noMapping = resolution();
    noMapping.mapping.reset();
    noMapping.requestedModelNumber.clear();
    noMapping.normalizedModelNumber.clear();
    // Without a mapping the layout ends in a noMatch item after the divider, with no matched,
    // comparison or component entries. Cleared model numbers read "Unknown" here, unlike the empty
    // value kept in the Failed case.
    const auto bare = adminSkuLookup(S { S::Resolved { noMapping } }, comparison, u"err"_qs);
    EXPECT_EQ(labels(bare.items),
        QStringList({ u"Source"_qs, u"Lookup Column"_qs, u"Lookup Value"_qs, u"Normalized Lookup"_qs,
            u"lookupDivider"_qs, u"noMatch"_qs }));
    EXPECT_EQ(valueOf(bare.items, u"Lookup Value"_qs), u"Unknown");
    EXPECT_EQ(valueOf(bare.items, u"Normalized Lookup"_qs), u"Unknown");

    // With neither a comparison nor an error, index 7 is the "comparing" progress item.
    const auto waiting = adminSkuLookup(S { S::Resolved { resolution() } }, std::nullopt, std::nullopt);
    EXPECT_EQ(labels(waiting.items),
        QStringList(
            { u"Source"_qs, u"Lookup Column"_qs, u"Lookup Value"_qs, u"Normalized Lookup"_qs, u"lookupDivider"_qs,
                u"Matched order_number"_qs, u"note"_qs, u"comparing"_qs, u"componentsDivider"_qs, u"components"_qs }));
    EXPECT_EQ(waiting.items[7].value, u"Comparing local detection with verified IDs\u2026");

    // An error alone puts a warning at index 7 whose value is the error text.
    const auto failed = adminSkuLookup(S { S::Resolved { resolution() } }, std::nullopt, u"no data"_qs);
    EXPECT_EQ(failed.items[7],
        (AdminItem { Kind::warning, u"comparisonError"_qs, u"Local comparison unavailable"_qs, u"no data"_qs }));
    // With both present, the comparison wins over the error, and its data is carried in the
    // result's comparison field.
    const auto both = adminSkuLookup(S { S::Resolved { resolution() } }, comparison, u"no data"_qs);
    EXPECT_EQ(both.items[7].kind, Kind::comparison);
    EXPECT_EQ(both.comparison.sourceName, u"Verified");

    EXPECT_EQ(waiting.components.title, u"Resolved Catalogue Components (2)");
    // Rows follow the catalogue sort, so "memory" comes before "MODEL year". Each type is
    // title-cased for its label. Keys number the sorted position, and only p1, which the mapping
    // names, gets " • selected".
    EXPECT_EQ(waiting.components.rows,
        (std::vector<AdminItem> {
            { Kind::row, u"component0"_qs, u"Memory"_qs, u"m9 \u2014 16GB \u2014 \u00a35.00"_qs },
            { Kind::row, u"component1"_qs, u"Model Year"_qs,
                u"p1 \u2014 MacBook \u2014 \u00a3100.00 \u2022 selected"_qs },
        }));

    // No components still gives a titled section with a count of 0 and a single placeholder row.
    SKUResolution none = resolution();
    none.catalogComponents.clear();
    const auto empty = adminSkuLookup(S { S::Resolved { none } }, std::nullopt, std::nullopt);
    EXPECT_EQ(empty.components.title, u"Resolved Catalogue Components (0)");
    EXPECT_EQ(empty.components.rows.at(0).value, u"No catalogue components were returned.");
}

TEST(AdminSkuLookupTest, PricesTotalExactlyAndListTheMissing)
{
    LocaleScope scope { QLocale(u"en_GB"_qs) };
    using S = SKUResolutionState;
    struct Case
    {
        std::vector<std::optional<Decimal>> prices;
        QString total;
        QString missing;
    };
    // 0.1 + 0.2 + 0.005 sums to exactly 0.305, which shows as £0.30 under half-to-even; binary
    // doubles would land just above 0.305 and give £0.31. Missing prices add nothing to the total,
    // and their ids are joined with ", ". With none missing, the row is not produced.
    const Case cases[] = {
        { { decimal("0.1"), decimal("0.2"), decimal("0.005") }, u"\u00a30.30"_qs, u"<absent>"_qs },
        { { std::nullopt, decimal("10") }, u"\u00a310.00"_qs, u"c0"_qs },
        { { std::nullopt, std::nullopt }, u"\u00a30.00"_qs, u"c0, c1"_qs },
    };
    for (const Case &c : cases) {
        SKUResolution value = resolution();
        SKUBuyPriceResolution prices { u"Prices"_qs, {} };
        // Ids follow the index, c0, c1 and so on, which is what the Missing Price IDs texts name.
        for (std::size_t index = 0; index < c.prices.size(); ++index)
            prices.componentPrices.push_back(
                { SKUComponentKind::cpu, QStringLiteral("c%1").arg(index), c.prices[index] });
        value.buyPriceResolution = prices;
        const auto items = adminSkuLookup(S { S::Resolved { value } }, std::nullopt, std::nullopt).items;
        EXPECT_EQ(valueOf(items, u"Buy Price Source"_qs), u"Prices");
        EXPECT_EQ(valueOf(items, u"Total Buy Price"_qs), c.total);
        EXPECT_EQ(valueOf(items, u"Missing Price IDs"_qs), c.missing);
        // A missing price still gets its own row, with the id before "-> Missing".
        if (!c.prices[0]) {
            EXPECT_EQ(valueOf(items, u"cpu_id buy price"_qs), u"c0 -> Missing");
        }
    }
}

TEST(AdminTestCheckoutIntakeTest, DraftWinsOverCompletedIntake)
{
    AppSettings settings;
    // With nothing saved there is no intake. A completed intake's answers come next, and a draft's
    // answers replace them once a draft exists.
    EXPECT_FALSE(makeTestCheckoutIntake(settings));
    CompletedTradeInIntake intake;
    intake.answers.bodyCondition = TradeInConditionGrade::excellent;
    intake.answers.keyboardWorks = true;
    settings.lastCompletedTradeInIntake = intake;
    EXPECT_EQ(makeTestCheckoutIntake(settings), intake.answers);
    SellOnboardingDraft draft;
    draft.answers.trackpadWorks = false;
    settings.sellOnboardingDraft = draft;
    EXPECT_EQ(makeTestCheckoutIntake(settings), draft.answers);
}

TEST(AdminSellOnboardingTest, TitleAndRowsFollowWhatIsSaved)
{
    LocaleScope scope { QLocale(u"en_GB"_qs) };
    const QTimeZone zone { "Europe/London" };
    AppSettings settings;
    // With nothing saved the section is one note and offers no clear.
    const auto nothing = adminSellOnboarding(settings, zone);
    EXPECT_EQ(nothing.title, u"Sell Onboarding Data");
    ASSERT_EQ(nothing.items.size(), 1u);
    EXPECT_EQ(nothing.items[0].value, u"No sell onboarding draft or completed intake is saved.");
    EXPECT_FALSE(nothing.offersClear);

    CompletedTradeInIntake intake;
    // The time is 09:05:07 in UTC, and the row shows 10:05:07 because the London zone passed in is
    // one hour ahead of UTC in summer.
    intake.completedAt = Date::fromDateTime(QDateTime(QDate(2024, 7, 1), QTime(9, 5, 7), QTimeZone::utc()));
    intake.pricingIssue = u"Missing hash"_qs;
    intake.answers.batteryCondition = AutomaticBatteryGrade::bad;
    intake.answers.britishKeyboard = false;
    // Three issues give rows numbered from 1, and "Data Issue 3" carries the third.
    intake.specification.inconsistencies = { u"one"_qs, u"two"_qs, u"three"_qs };
    ComponentCatalogRecord model = component(u"p1"_qs, u"MacBook"_qs, u"Laptop"_qs, "1");
    intake.specification.modelRecord = model;
    LockedSpecificationGroup group { SpecificationComponentKind::other, {} };
    group.options.push_back({ u"o1"_qs, u"One"_qs, std::nullopt, std::nullopt, false });
    group.options.push_back({ u"o2"_qs, u"Two"_qs, std::nullopt, u"RAM"_qs, true });
    group.options.push_back({ u"o3"_qs, u"Three"_qs, u"Fam"_qs, std::nullopt, true });
    // The second group has no options, which yields "No detected selection" and an empty options
    // row.
    intake.specification.groups = { group, { SpecificationComponentKind::memory, {} } };
    settings.lastCompletedTradeInIntake = intake;
    const auto saved = adminSellOnboarding(settings, zone);
    EXPECT_EQ(saved.title, u"Saved Trade-in Intake");
    EXPECT_TRUE(saved.offersClear);
    // The selection row shows only o2 with its bracketed tag, while the options row lists every
    // id, chosen or not. Unanswered questions differ in wording: Body reads "Not answered" but
    // Screen reads "Not applicable / unanswered".
    const std::pair<QString, QString> expected[] = {
        { u"Status"_qs, u"Completed"_qs },
        { u"Updated"_qs, u"10:05:07"_qs },
        { u"Model Number"_qs, u"Unknown"_qs },
        { u"Product"_qs, u"p1 \u2014 MacBook"_qs },
        { u"Product Family"_qs, u"Unknown"_qs },
        { u"Range / Year"_qs, u"Unknown / Unknown"_qs },
        { u"Other Compatible Options"_qs, u"o2 \u2014 Two [RAM]"_qs },
        { u"Other Compatible Options Options"_qs, u"o1, o2, o3"_qs },
        { u"Memory (RAM)"_qs, u"No detected selection"_qs },
        { u"Memory (RAM) Options"_qs, u""_qs },
        { u"Data Issue 3"_qs, u"three"_qs },
        { u"Body"_qs, u"Not answered"_qs },
        { u"Screen"_qs, u"Not applicable / unanswered"_qs },
        { u"Battery"_qs, u"Bad Condition"_qs },
        { u"British Layout"_qs, u"No"_qs },
        { u"Pricing"_qs, u"Missing hash"_qs },
    };
    for (const auto &[label, value] : expected)
        EXPECT_EQ(valueOf(saved.items, label), value) << label.toStdString();

    TradeInQuoteBreakdown pricing;
    pricing.modifier = decimal("0.875");
    pricing.basePrice = decimal("400");
    intake.pricing = pricing;
    settings.lastCompletedTradeInIntake = intake;
    const auto priced = adminSellOnboarding(settings, zone);
    // Once pricing exists its rows appear: the modifier as a bare decimal and the prices as money.
    // With no deductions the total is £0.00, and the pricing-issue row is dropped.
    EXPECT_EQ(valueOf(priced.items, u"Hash Schema"_qs), u"macBook");
    EXPECT_EQ(valueOf(priced.items, u"Modifier"_qs), u"0.875");
    EXPECT_EQ(valueOf(priced.items, u"Base Price"_qs), u"\u00a3400.00");
    EXPECT_EQ(valueOf(priced.items, u"Total Deductions"_qs), u"\u00a30.00");
    EXPECT_EQ(valueOf(priced.items, u"Pricing"_qs), u"<absent>");

    SellOnboardingDraft draft;
    draft.specification.modelNumber = u"M1"_qs;
    settings.sellOnboardingDraft = draft;
    // A draft takes precedence over the saved intake. A default draft has "Specification" as both
    // its current and its furthest step, and it has no pricing yet.
    const auto drafted = adminSellOnboarding(settings, zone);
    EXPECT_EQ(drafted.title, u"Sell Onboarding Draft");
    EXPECT_TRUE(drafted.offersClear);
    EXPECT_EQ(valueOf(drafted.items, u"Status"_qs), u"Specification, furthest: Specification");
    EXPECT_EQ(valueOf(drafted.items, u"Pricing"_qs), u"Not calculated yet");
}

TEST(AdminWorkflowRowsTest, EligibilityCategoryAndNextSend)
{
    const QTimeZone zone { "Europe/London" };
    NotificationWorkflowStatus eligible;
    eligible.id = u"w1"_qs;
    eligible.title = u"Warranty - 30 days"_qs;
    eligible.request = AppNotificationRequest {};
    eligible.nextAutomaticSend = Date::fromDateTime(QDateTime(QDate(2025, 3, 5), QTime(9, 0), zone));
    NotificationWorkflowStatus idle;
    idle.id = u"w2"_qs;
    idle.category = AppNotificationCategory::purchaseAnniversary;
    // Eligibility follows whether a request is set. The unset category of the first workflow reads
    // "warrantyExpiry". The next send is formatted in the given zone, and an absent one reads "Not
    // currently scheduled".
    const auto rows = adminWorkflowRows({ eligible, idle }, zone);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].isEligible);
    EXPECT_EQ(rows[0].category, u"warrantyExpiry");
    EXPECT_EQ(rows[0].title, u"Warranty - 30 days");
    EXPECT_EQ(valueOf(rows[0].rows, u"Next Send"_qs), u"5 Mar 2025, 09:00");
    EXPECT_FALSE(rows[1].isEligible);
    EXPECT_EQ(rows[1].category, u"purchaseAnniversary");
    EXPECT_EQ(valueOf(rows[1].rows, u"Next Send"_qs), u"Not currently scheduled");
}

TEST(AdminEventRowsTest, NewestEightOrPlaceholder)
{
    const QTimeZone zone { "Europe/London" };
    EXPECT_EQ(adminEventRows({}, zone).at(0).value, u"No diagnostic events yet.");
    // 3 events give 3 rows and 80 give 8. The first row is the vector's first event and the last
    // row is event rows.size() - 1, so rows come from the front in input order. Each row pairs the
    // source label with the local time and the message.
    for (const std::size_t count : { std::size_t(3), std::size_t(80) }) {
        std::vector<DiagnosticEvent> events;
        for (std::size_t index = 0; index < count; ++index) {
            events.push_back({ Uuid::random(), Date::fromDateTime(QDateTime(QDate(2025, 1, 1), QTime(12, 0, 1), zone)),
                u"store"_qs, QStringLiteral("event %1").arg(index) });
        }
        const auto rows = adminEventRows(events, zone);
        ASSERT_EQ(rows.size(), std::min<std::size_t>(count, 8));
        EXPECT_EQ(rows[0].label, u"store");
        EXPECT_EQ(rows[0].value, u"12:00:01 event 0");
        EXPECT_EQ(rows.back().value, QStringLiteral("12:00:01 event %1").arg(rows.size() - 1));
    }
}

} // namespace
} // namespace admin_presentation_test

} // namespace velmorant::ui
