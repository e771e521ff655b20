#include "ui/screens/AdminView.h"

#include "store/AppStore.h"
#include "ui/shared/BusyIndicator.h"
#include "ui/shared/Colours.h"
#include "ui/shared/ExternalLinkService.h"
#include "ui/shared/StateMessage.h"
#include "ui/shared/ViewStyle.h"
#include "ui/shared/WidgetText.h"

#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

namespace velmorant::ui {

namespace {

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

QLabel *secondaryText(const QString &text, TextStyle style, QWidget *parent)
{
    QLabel *label = ViewStyle::label(text, style, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ViewStyle::applySecondary(label);
    return label;
}

// The store stays alive for the wait; the panel is only looked at, never kept.
QCoro::Task<void> refreshMatch(std::shared_ptr<AppStore> store, QPointer<AdminView> view, CancellationToken token)
{
    Q_UNUSED(view);
    QCoro::Task<void> refresh = store->refreshTradeInEstimate(token);
    co_await std::move(refresh);
}

} // namespace

AdminDebugRow::AdminDebugRow(QWidget *parent)
    : QWidget(parent)
    , m_label(ViewStyle::label(QString(), TextStyle::body, QFont::DemiBold, this))
    , m_value(new QLabel(this))
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(6);
    m_label->setFixedWidth(labelWidth);
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::PlainText);
    ViewStyle::applySecondary(m_label);
    m_value->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_value->setTextFormat(Qt::PlainText);
    m_value->setWordWrap(true);
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(m_label, 0, 0, Qt::AlignLeading | Qt::AlignTop);
    grid->addWidget(m_value, 0, 1, Qt::AlignLeading | Qt::AlignTop);
    grid->setColumnStretch(1, 1);
}

void AdminDebugRow::setContent(const QString &label, const QString &value)
{
    setTextIfChanged(m_label, label);
    setTextIfChanged(m_value, value);
    if (accessibleName() != label)
        setAccessibleName(label);
}

// A column of items kept per key: a refresh updates the widgets it has, adds the new ones and
// drops the gone ones, so focus and selection inside a kept row survive.
class AdminItemList : public QWidget
{
public:
    explicit AdminItemList(QWidget *parent = nullptr)
        : QWidget(parent)
        , m_stack(new QVBoxLayout(this))
    {
        m_stack->setContentsMargins(0, 0, 0, 0);
        m_stack->setSpacing(8);
    }

    // Widgets for the comparison and components entries, owned here.
    void setEmbedded(AdminItem::Kind kind, QWidget *widget)
    {
        widget->setParent(this);
        widget->hide();
        m_embedded[kind] = widget;
    }

    void setItems(const std::vector<AdminItem> &items)
    {
        std::map<std::pair<AdminItem::Kind, QString>, QWidget *> kept;
        for (const AdminItem &item : items) {
            const auto key = std::pair { item.kind, item.key };
            QWidget *widget = nullptr;
            if (const auto found = m_widgets.find(key); found != m_widgets.end()) {
                widget = found->second;
                m_widgets.erase(found);
            } else {
                widget = make(item);
            }
            apply(widget, item);
            kept[key] = widget;
        }
        for (const auto &[key, widget] : m_widgets) {
            m_stack->removeWidget(widget);
            if (m_embedded.contains(key.first))
                widget->hide();
            else
                delete widget;
        }
        m_widgets = std::move(kept);
        for (int index = 0; index < static_cast<int>(items.size()); ++index) {
            QWidget *widget = m_widgets.at({ items[index].kind, items[index].key });
            if (m_stack->indexOf(widget) != index) {
                m_stack->removeWidget(widget);
                m_stack->insertWidget(index, widget);
            }
            widget->show();
        }
    }

private:
    QWidget *make(const AdminItem &item)
    {
        switch (item.kind) {
        case AdminItem::Kind::row:
            return new AdminDebugRow(this);
        case AdminItem::Kind::text:
            return secondaryText(QString(), TextStyle::body, this);
        case AdminItem::Kind::note:
            return secondaryText(QString(), TextStyle::callout, this);
        case AdminItem::Kind::divider:
            return divider(this);
        case AdminItem::Kind::progress: {
            auto *line = new QWidget(this);
            auto *layout = new QHBoxLayout(line);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(new BusyIndicator(16, line));
            auto *label = new QLabel(line);
            label->setTextFormat(Qt::PlainText);
            label->setObjectName(QStringLiteral("AdminProgressLabel"));
            layout->addWidget(label, 1);
            return line;
        }
        case AdminItem::Kind::warning:
            return new StateMessage({}, this);
        case AdminItem::Kind::comparison:
        case AdminItem::Kind::components:
            break;
        }
        return m_embedded.at(item.kind);
    }

    static void apply(QWidget *widget, const AdminItem &item)
    {
        switch (item.kind) {
        case AdminItem::Kind::row:
            static_cast<AdminDebugRow *>(widget)->setContent(item.label, item.value);
            break;
        case AdminItem::Kind::text:
        case AdminItem::Kind::note:
            setTextIfChanged(static_cast<QLabel *>(widget), item.value);
            break;
        case AdminItem::Kind::progress:
            setTextIfChanged(widget->findChild<QLabel *>(QStringLiteral("AdminProgressLabel")), item.value);
            break;
        case AdminItem::Kind::warning: {
            auto *message = static_cast<StateMessage *>(widget);
            const BannerContent content { QStringLiteral("exclamationmark.triangle"), item.label, item.value };
            if (message->content() != content)
                message->setContent(content);
            break;
        }
        default:
            break;
        }
    }

    QVBoxLayout *m_stack;
    std::map<std::pair<AdminItem::Kind, QString>, QWidget *> m_widgets;
    std::map<AdminItem::Kind, QWidget *> m_embedded;
};

// The verified identifiers against the local detection, one grid row per kind.
class AdminComparisonTable : public QWidget
{
public:
    explicit AdminComparisonTable(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("AdminSpecificationAccuracyComparison"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 4, 0, 4);
        column->setSpacing(10);
        auto *header = new QHBoxLayout;
        header->addWidget(new SymbolTextLabel(QStringLiteral("No-Lookup Specification Check"),
            QStringLiteral("checkmark.circle"), TextStyle::headline, QFont::DemiBold, this));
        header->addStretch(1);
        m_source = secondaryText(QString(), TextStyle::caption, this);
        m_source->setWordWrap(false);
        header->addWidget(m_source);
        column->addLayout(header);
        auto *gridHolder = new QWidget(this);
        m_grid = new QGridLayout(gridHolder);
        m_grid->setContentsMargins(0, 0, 0, 0);
        m_grid->setHorizontalSpacing(14);
        m_grid->setVerticalSpacing(9);
        m_grid->setAlignment(Qt::AlignLeading | Qt::AlignTop);
        const int widths[] = { 112, 230, 210, 44 };
        const char *titles[] = { "Field", "Verified ID / Name", "Local Detection", "Match" };
        for (int index = 0; index < 4; ++index) {
            QLabel *title
                = ViewStyle::label(QString::fromLatin1(titles[index]), TextStyle::caption, QFont::DemiBold, gridHolder);
            ViewStyle::applySecondary(title);
            title->setFixedWidth(widths[index]);
            m_grid->addWidget(title, 0, index, Qt::AlignLeading | Qt::AlignTop);
        }
        m_grid->addWidget(divider(gridHolder), 1, 0, 1, 4);
        column->addWidget(gridHolder);
    }

    void setComparison(const AdminComparison &comparison)
    {
        setTextIfChanged(m_source, comparison.sourceName);
        while (m_rows.size() < comparison.rows.size())
            addRow();
        for (std::size_t index = 0; index < m_rows.size(); ++index) {
            Row &row = m_rows[index];
            const bool shown = index < comparison.rows.size();
            for (QWidget *widget :
                std::initializer_list<QWidget *> { row.field, row.verified, row.local, row.match, row.line })
                widget->setVisible(shown);
            if (!shown)
                continue;
            const AdminComparisonRow &entry = comparison.rows[index];
            setTextIfChanged(row.field, entry.field);
            setTextIfChanged(row.verifiedID, entry.verifiedID);
            setTextIfChanged(row.verifiedName, entry.verifiedName);
            setTextIfChanged(row.local, entry.locallyDetectedValue);
            const QString symbol
                = entry.isMatch ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("xmark.circle.fill");
            const QColor colour = entry.isMatch ? Colours::green : Colours::red;
            row.match->setPixmap(ViewStyle::symbolPixmap(symbol, 20, colour));
            row.match->setAccessibleName(entry.isMatch ? QStringLiteral("Matched verified source")
                                                       : QStringLiteral("Did not match verified source"));
        }
    }

private:
    struct Row
    {
        QLabel *field;
        QWidget *verified;
        QLabel *verifiedID;
        QLabel *verifiedName;
        QLabel *local;
        QLabel *match;
        QFrame *line;
    };

    void addRow()
    {
        QWidget *holder = m_grid->parentWidget();
        const int gridRow = 2 + 2 * static_cast<int>(m_rows.size());
        Row row {};
        row.field = ViewStyle::label(QString(), TextStyle::callout, QFont::DemiBold, holder);
        row.field->setTextFormat(Qt::PlainText);
        ViewStyle::applySecondary(row.field);
        row.field->setFixedWidth(112);
        row.verified = new QWidget(holder);
        row.verified->setFixedWidth(230);
        auto *verified = new QVBoxLayout(row.verified);
        verified->setContentsMargins(0, 0, 0, 0);
        verified->setSpacing(2);
        row.verifiedID = new QLabel(row.verified);
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fixed.setWeight(QFont::DemiBold);
        row.verifiedID->setFont(fixed);
        row.verifiedID->setTextFormat(Qt::PlainText);
        row.verifiedID->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row.verifiedName = secondaryText(QString(), TextStyle::caption, row.verified);
        verified->addWidget(row.verifiedID);
        verified->addWidget(row.verifiedName);
        row.local = ViewStyle::label(QString(), TextStyle::callout, holder);
        row.local->setTextFormat(Qt::PlainText);
        row.local->setWordWrap(true);
        row.local->setFixedWidth(210);
        row.match = new QLabel(holder);
        row.match->setFixedWidth(44);
        row.match->setAlignment(Qt::AlignCenter);
        row.line = divider(holder);
        m_grid->addWidget(row.field, gridRow, 0, Qt::AlignLeading | Qt::AlignTop);
        m_grid->addWidget(row.verified, gridRow, 1, Qt::AlignLeading | Qt::AlignTop);
        m_grid->addWidget(row.local, gridRow, 2, Qt::AlignLeading | Qt::AlignTop);
        m_grid->addWidget(row.match, gridRow, 3, Qt::AlignHCenter | Qt::AlignTop);
        m_grid->addWidget(row.line, gridRow + 1, 0, 1, 4);
        m_rows.push_back(row);
    }

    QLabel *m_source;
    QGridLayout *m_grid;
    std::vector<Row> m_rows;
};

// The returned catalogue records behind a disclosure header; expanded whenever it reappears.
class AdminComponentsGroup : public QWidget
{
public:
    explicit AdminComponentsGroup(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("AdminResolvedCatalogueComponents"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        m_header = new QPushButton(this);
        m_header->setObjectName(QStringLiteral("AdminResolvedCatalogueComponentsHeader"));
        m_header->setCheckable(true);
        m_header->setChecked(true);
        m_header->setFlat(true);
        m_header->setAutoDefault(false);
        m_header->setFont(Typography::font(TextStyle::headline, QFont::DemiBold));
        m_header->setIcon(ViewStyle::symbolPixmap(QStringLiteral("shippingbox"), 16, palette().color(QPalette::Text)));
        m_list = new AdminItemList(this);
        column->addWidget(m_header, 0, Qt::AlignLeading);
        column->addWidget(m_list);
        connect(m_header, &QPushButton::toggled, m_list, &QWidget::setVisible);
    }

    void setComponents(const AdminComponents &components)
    {
        if (m_header->text() != components.title) {
            m_header->setText(components.title);
            m_header->setAccessibleName(components.title);
        }
        m_list->setItems(components.rows);
        m_list->setVisible(m_header->isChecked());
    }

protected:
    void hideEvent(QHideEvent *event) override
    {
        QWidget::hideEvent(event);
        // The group is new each time it is shown again.
        if (!event->spontaneous())
            m_header->setChecked(true);
    }

private:
    QPushButton *m_header;
    AdminItemList *m_list;
};

// One notification workflow: title, eligibility, "Force Send" and its rules.
class AdminWorkflowRowWidget : public QWidget
{
public:
    explicit AdminWorkflowRowWidget(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
        auto *column = new QVBoxLayout;
        column->setContentsMargins(0, 10, 0, 10);
        column->setSpacing(8);
        auto *header = new QHBoxLayout;
        header->setSpacing(12);
        auto *titles = new QVBoxLayout;
        titles->setSpacing(3);
        m_title = ViewStyle::label(QString(), TextStyle::headline, QFont::DemiBold, this);
        m_title->setTextFormat(Qt::PlainText);
        m_eligibility = new SymbolTextLabel(QString(), QString(), TextStyle::caption, QFont::DemiBold, this);
        titles->addWidget(m_title);
        titles->addWidget(m_eligibility);
        header->addLayout(titles);
        header->addSpacing(16);
        header->addStretch(1);
        m_send = borderedButton(QStringLiteral("Force Send"), QStringLiteral("paperplane"), this);
        header->addWidget(m_send, 0, Qt::AlignVCenter);
        column->addLayout(header);
        m_rows = new AdminItemList(this);
        column->addWidget(m_rows);
        outer->addLayout(column);
        outer->addWidget(divider(this));
    }

    QPushButton *sendButton() const { return m_send; }

    void setWorkflow(const AdminWorkflowRow &workflow)
    {
        setTextIfChanged(m_title, workflow.title);
        if (workflow.isEligible) {
            m_eligibility->setText(QStringLiteral("Eligible now"));
            m_eligibility->setSymbol(QStringLiteral("checkmark.circle.fill"));
            m_eligibility->setColour(Colours::green);
        } else {
            m_eligibility->setText(QStringLiteral("Not eligible now"));
            m_eligibility->setSymbol(QStringLiteral("xmark.circle"));
            QColor secondary = palette().color(QPalette::Text);
            secondary.setAlphaF(0.6f);
            m_eligibility->setColour(secondary);
        }
        const QString identifier = QStringLiteral("AdminForceSend") + workflow.category;
        if (m_send->objectName() != identifier)
            m_send->setObjectName(identifier);
        m_send->setEnabled(workflow.isEligible);
        m_rows->setItems(workflow.rows);
    }

private:
    QLabel *m_title;
    SymbolTextLabel *m_eligibility;
    QPushButton *m_send;
    AdminItemList *m_rows;
};

AdminView::AdminView(std::shared_ptr<AppStore> store, std::shared_ptr<const ExternalLinkService> links, QWidget *parent)
    : ScreenScrollView(QStringLiteral("AdminView"), parent)
    , m_store(std::move(store))
    , m_links(std::move(links))
{
    QVBoxLayout *page = stack();
    page->setSpacing(22);

    auto *header = new QWidget(content());
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->setSpacing(8);
    headerColumn->addWidget(ViewStyle::label(QStringLiteral("Admin"), TextStyle::largeTitle, QFont::Bold, header));
    headerColumn->addWidget(
        secondaryText(QStringLiteral("Temporary primary-source SKU lookup debug output."), TextStyle::body, header));
    page->addWidget(header);

    QVBoxLayout *body = nullptr;

    // Local Data
    page->addWidget(section(QStringLiteral("Local Data"), &body));
    body->addWidget(secondaryText(
        QStringLiteral("Clear saved setup and cached app data so the first-run setup flow appears again."),
        TextStyle::body, content()));
    auto *resets = new QWidget(content());
    resets->setObjectName(QStringLiteral("AdminResetLocalDataButton"));
    auto *resetRow = new QHBoxLayout(resets);
    resetRow->setContentsMargins(0, 6, 0, 0);
    QPushButton *resetRegistration = borderedButton(
        QStringLiteral("Reset Registration"), QStringLiteral("person.crop.circle.badge.xmark"), resets);
    QPushButton *resetCache
        = borderedButton(QStringLiteral("Reset API Cache"), QStringLiteral("externaldrive.badge.xmark"), resets);
    QPushButton *resetAll = destructiveButton(
        QStringLiteral("Reset All Local Data"), QStringLiteral("arrow.counterclockwise.circle"), resets);
    for (QPushButton *button : { resetRegistration, resetCache, resetAll })
        resetRow->addWidget(button);
    resetRow->addStretch(1);
    body->addWidget(resets);
    connect(resetRegistration, &QPushButton::clicked, this, [this] { m_store->resetRegistrationData(); });
    connect(resetCache, &QPushButton::clicked, this, [this] { m_store->resetCachedAPIData(); });
    connect(resetAll, &QPushButton::clicked, this, &AdminView::confirmReset);

    // Notification Workflows
    QWidget *workflows = section(QStringLiteral("Notification Workflows"), &body);
    workflows->setObjectName(QStringLiteral("AdminNotificationWorkflowControls"));
    page->addWidget(workflows);
    body->addWidget(secondaryText(QStringLiteral("Force-send local notification workflows using the same eligibility "
                                                 "and content Velmorant schedules automatically."),
        TextStyle::body, content()));
    m_workflowStack = new QVBoxLayout;
    m_workflowStack->setSpacing(0);
    body->addLayout(m_workflowStack);

    // System Information
    page->addWidget(section(QStringLiteral("System Information"), &body));
    m_systemInformation = new AdminItemList(content());
    body->addWidget(m_systemInformation);
    QPushButton *refreshDevice
        = borderedButton(QStringLiteral("Refresh Device"), QStringLiteral("arrow.clockwise"), content());
    body->addSpacing(6);
    body->addWidget(refreshDevice, 0, Qt::AlignLeading);
    connect(refreshDevice, &QPushButton::clicked, this, [this] { m_store->refreshLocalDeviceInfo(); });

    // SKU Lookup
    page->addWidget(section(QStringLiteral("SKU Lookup"), &body));
    m_skuLookup = new AdminItemList(content());
    m_comparison = new AdminComparisonTable;
    m_components = new AdminComponentsGroup;
    m_skuLookup->setEmbedded(AdminItem::Kind::comparison, m_comparison);
    m_skuLookup->setEmbedded(AdminItem::Kind::components, m_components);
    body->addWidget(m_skuLookup);

    // Trade-in Checkout Testing
    page->addWidget(section(QStringLiteral("Trade-in Checkout Testing"), &body));
    body->addWidget(secondaryText(QStringLiteral("Open the current device and condition data in the development "
                                                 "checkout without changing the production destination."),
        TextStyle::body, content()));
    QPushButton *checkout
        = borderedButton(QStringLiteral("Open Test Trade-in Checkout"), QStringLiteral("safari"), content());
    checkout->setObjectName(QStringLiteral("AdminOpenTestTradeInCheckoutButton"));
    body->addSpacing(6);
    body->addWidget(checkout, 0, Qt::AlignLeading);
    connect(checkout, &QPushButton::clicked, this, &AdminView::openTestCheckout);

    // Sell Onboarding Data
    page->addWidget(section(QStringLiteral("Sell Onboarding Data"), &body, &m_sellOnboardingTitle));
    m_sellOnboarding = new AdminItemList(content());
    body->addWidget(m_sellOnboarding);
    QPushButton *clearSell
        = destructiveButton(QStringLiteral("Clear Sell Onboarding Data"), QStringLiteral("trash"), content());
    body->addSpacing(6);
    body->addWidget(clearSell, 0, Qt::AlignLeading);
    connect(clearSell, &QPushButton::clicked, this, [this] { m_store->resetSellOnboardingData(); });

    // Diagnostics
    page->addWidget(section(QStringLiteral("Diagnostics"), &body));
    m_dataStates = new AdminItemList(content());
    body->addWidget(m_dataStates);
    auto *diagnosticButtons = new QHBoxLayout;
    QPushButton *copy = borderedButton(QStringLiteral("Copy Diagnostics"), QStringLiteral("doc.on.doc"), content());
    QPushButton *refreshQuote
        = borderedButton(QStringLiteral("Refresh Quote Match"), QStringLiteral("arrow.clockwise"), content());
    diagnosticButtons->addWidget(copy);
    diagnosticButtons->addWidget(refreshQuote);
    diagnosticButtons->addStretch(1);
    body->addLayout(diagnosticButtons);
    connect(copy, &QPushButton::clicked, this, [this] { m_store->copyDiagnostics(); });
    connect(refreshQuote, &QPushButton::clicked, this, [this] { m_store->refreshQuote(); });
    m_events = new AdminItemList(content());
    body->addWidget(m_events);
    page->addStretch(1);

    AppStore *observed = m_store.get();
    for (auto changed : { &AppStore::settingsChanged, &AppStore::skuResolutionStateChanged,
             &AppStore::specificationAccuracyComparisonChanged, &AppStore::specificationAccuracyErrorChanged,
             &AppStore::coverageStateChanged, &AppStore::orderStateChanged, &AppStore::estimateStateChanged,
             &AppStore::debugEventsChanged, &AppStore::coverageRecordChanged, &AppStore::orderDetailsChanged,
             &AppStore::registrationStateChanged })
        connect(observed, changed, this, &AdminView::scheduleRefresh);
    connect(observed, &AppStore::deviceProfileChanged, this, &AdminView::deviceProfileChanged);
    refresh();
}

AdminView::~AdminView()
{
    cancelMatchRefresh();
    if (m_confirmation)
        m_confirmation->reject();
}

QWidget *AdminView::section(const QString &title, QVBoxLayout **content, QLabel **titleLabel)
{
    auto *box = new QWidget(this->content());
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QLabel *heading = ViewStyle::label(title, TextStyle::title3, QFont::DemiBold, box);
    heading->setTextFormat(Qt::PlainText);
    column->addWidget(heading);
    auto *body = new QVBoxLayout;
    body->setSpacing(8);
    column->addLayout(body);
    *content = body;
    if (titleLabel)
        *titleLabel = heading;
    return box;
}

void AdminView::refresh()
{
    m_presentation = presentAdmin(adminInputs(*m_store), m_store->timeZone());
    const AdminPresentation &p = m_presentation;
    m_systemInformation->setItems(p.systemInformation);
    m_comparison->setComparison(p.skuLookup.comparison);
    m_components->setComponents(p.skuLookup.components);
    m_skuLookup->setItems(p.skuLookup.items);
    setTextIfChanged(m_sellOnboardingTitle, p.sellOnboarding.title);
    m_sellOnboarding->setItems(p.sellOnboarding.items);
    applyWorkflows();
    m_dataStates->setItems(p.dataStates);
    m_events->setItems(p.events);
}

void AdminView::applyWorkflows()
{
    std::map<QString, AdminWorkflowRowWidget *> kept;
    int index = 0;
    for (const AdminWorkflowRow &workflow : m_presentation.workflows) {
        AdminWorkflowRowWidget *row = nullptr;
        if (const auto found = m_workflowRows.find(workflow.id); found != m_workflowRows.end()) {
            row = found->second;
            m_workflowRows.erase(found);
        } else {
            row = new AdminWorkflowRowWidget(content());
            const QString id = workflow.id;
            connect(row->sendButton(), &QPushButton::clicked, this, [this, id] { forceSend(id); });
        }
        row->setWorkflow(workflow);
        if (m_workflowStack->indexOf(row) != index) {
            m_workflowStack->removeWidget(row);
            m_workflowStack->insertWidget(index, row);
        }
        kept[workflow.id] = row;
        ++index;
    }
    for (const auto &[id, row] : m_workflowRows)
        delete row;
    m_workflowRows = std::move(kept);
}

void AdminView::confirmReset()
{
    if (m_confirmation)
        return;
    auto *box = new QMessageBox(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(QStringLiteral("Reset Local Data?"));
    box->setText(QStringLiteral("Reset Local Data?"));
    box->setInformativeText(QStringLiteral("This clears saved setup, mode, registration details and coverage data on "
                                           "this Mac so onboarding appears again."));
    QPushButton *cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    QPushButton *reset = box->addButton(QStringLiteral("Reset"), QMessageBox::DestructiveRole);
    reset->setObjectName(QStringLiteral("AdminResetConfirmButton"));
    cancel->setObjectName(QStringLiteral("AdminResetCancelButton"));
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    m_confirmation = box;
    const std::weak_ptr<AppStore> store = m_store;
    connect(box, &QMessageBox::buttonClicked, this, [box, reset, store](QAbstractButton *button) {
        if (button != reset || box->property("withdrawn").toBool())
            return;
        // Last: the reset withdraws this panel.
        if (const auto alive = store.lock())
            alive->resetLocalData();
    });
    box->open();
}

void AdminView::openTestCheckout()
{
    const AppSettings &settings = m_store->settings();
    std::optional<SKUResolution> resolution;
    if (const auto *resolved = std::get_if<SKUResolutionState::Resolved>(&m_store->skuResolutionState().value))
        resolution = resolved->resolution;
    m_links->openTradeInCheckout(m_store->deviceProfile(), resolution, makeTestCheckoutIntake(settings), true);
}

void AdminView::forceSend(const QString &workflowId)
{
    m_store->startDetached([workflowId](std::shared_ptr<AppStore> store) -> QCoro::Task<void> {
        QCoro::Task<void> send = store->forceSendNotification(workflowId);
        co_await std::move(send);
    });
}

void AdminView::startMatchRefresh()
{
    cancelMatchRefresh();
    m_matchKey = m_store->deviceProfile().modelNumber.value_or(QString());
    m_matchToken = CancellationToken();
    refreshMatch(m_store, QPointer<AdminView>(this), *m_matchToken);
}

void AdminView::cancelMatchRefresh()
{
    if (m_matchToken) {
        m_matchToken->cancel();
        m_matchToken.reset();
    }
}

void AdminView::deviceProfileChanged()
{
    scheduleRefresh();
    if (m_matchToken && m_store->deviceProfile().modelNumber.value_or(QString()) != m_matchKey)
        startMatchRefresh();
}

void AdminView::showEvent(QShowEvent *event)
{
    ScreenScrollView::showEvent(event);
    if (event->spontaneous())
        return;
    scheduleRefresh();
    startMatchRefresh();
}

void AdminView::hideEvent(QHideEvent *event)
{
    ScreenScrollView::hideEvent(event);
    if (event->spontaneous())
        return;
    cancelMatchRefresh();
    // A confirmation left behind cannot reset anything any more.
    if (m_confirmation) {
        m_confirmation->setProperty("withdrawn", true);
        m_confirmation->reject();
    }
}

} // namespace velmorant::ui
