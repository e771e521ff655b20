/*
 * Builds the support screen: a header over two columns, the left with opening hours and live chat,
 * the right a fixed-width stack of device reference, contact and helpful-links panels. refresh
 * reads a fresh store snapshot into the status line and reference rows and points the chat page at
 * the live-chat address; it runs at construction and on every show. The web view's load reports go
 * through chatLoadStateChanged into m_chatState, which shows the spinner or the fallback block.
 * Column events defer a measurement to the next event-loop pass, after which both columns take the
 * taller one's height as a minimum.
 */
#include "ui/screens/SupportView.h"

#include "platform/HttpTransport.h"
#include "store/AppStore.h"
#include "ui/shared/BusyIndicator.h"
#include "ui/shared/Colours.h"
#include "ui/shared/CopyableInfoRow.h"
#include "ui/shared/ExternalLinkService.h"
#include "ui/shared/GlassPanel.h"
#include "ui/shared/HeaderRowLayout.h"
#include "ui/shared/InfoRow.h"
#include "ui/shared/RowReflow.h"
#include "ui/shared/StateMessage.h"
#include "ui/shared/StatusPresentation.h"
#include "ui/shared/Typography.h"
#include "ui/shared/UnavailableWebContentView.h"
#include "ui/shared/ViewStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace velmorant::ui {

namespace {

using Destination = ExternalLinkService::Destination;

// The outline's radius; the clip mask uses one less, because the view sits one pixel inside the
// outline.
constexpr qreal supportChatRadius = 16;

// The chat page clipped to a rounded rectangle and outlined faintly.
class SupportChatFrame : public QWidget
{
public:
    SupportChatFrame(WebContentView *view, QWidget *parent)
        : QWidget(parent)
        , m_view(view)
    {
        auto *layout = new QVBoxLayout(this);
        // The one-pixel margin keeps the page off the outline that paintEvent draws along the
        // frame's edge.
        layout->setContentsMargins(1, 1, 1, 1);
        layout->addWidget(view);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // The mask follows the view's own size, so it is rebuilt on every resize; setMask takes a
        // region, hence the rounded path flattened to a polygon.
        QPainterPath shape;
        shape.addRoundedRect(
            QRectF(QPointF(0, 0), QSizeF(m_view->size())), supportChatRadius - 1, supportChatRadius - 1);
        m_view->setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(primaryColour(palette(), 0.08), 1));
        painter.setBrush(Qt::NoBrush);
        // Inset by half a pixel so the one-pixel pen falls on whole pixels inside the frame
        // instead of straddling its edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), supportChatRadius, supportChatRadius);
    }

private:
    WebContentView *m_view;
};

// A panel whose content is a stack packed at the top.
GlassPanel *supportPanel(const QString &identifier, int spacing, QWidget *parent, QVBoxLayout *&stack)
{
    // `stack` is an out-parameter: callers add their rows to it after the panel is made.
    auto *panel = new GlassPanel(parent);
    panel->setObjectName(identifier);
    auto *content = new QWidget;
    stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(spacing);
    panel->setContent(content);
    return panel;
}

SymbolTextLabel *supportHeading(const QString &title, const QString &symbol, QWidget *parent)
{
    auto *heading = new SymbolTextLabel(title, symbol, TextStyle::headline, QFont::Bold, parent);
    heading->setAccessibleName(title);
    return heading;
}

// "<block>.<title without blanks>".
QString supportIdentifier(const QString &block, const QString &title)
{
    QString name = title;
    // Every whitespace character is removed, so ("SupportHelpfulLinks", "Warranties & Plans")
    // gives "SupportHelpfulLinks.Warranties&Plans"; the "&" stays.
    name.remove(QRegularExpression(QStringLiteral("\\s")));
    return block + QLatin1Char('.') + name;
}

const QString noSupportPhoneText
    = QStringLiteral("No support phone number is configured in this build. Please email us or use live chat.");

// A bordered button across the panel's width, its title and symbol at the leading edge.
QPushButton *supportRowButton(const QString &block, const QString &title, const QString &symbol, QWidget *parent)
{
    QPushButton *button = borderedButton(title, symbol, parent);
    // "&" is shown, not taken as a shortcut mark.
    button->setText(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
    button->setObjectName(supportIdentifier(block, title));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { text-align: left; padding: 8px 10px; border: 1px solid palette(mid); border-radius: 6px; "
        "background: palette(button); }"
        "QPushButton:pressed { background: palette(midlight); }"
        "QPushButton:focus { border: 2px solid palette(highlight); }"));
    return button;
}

// The height a column asks for at its present width, whatever minimum it carries.
int supportNaturalHeight(const QWidget *column)
{
    // Uses height-for-width when the layout offers it, so word-wrapped labels count the lines they
    // take at the current width; otherwise the size hint. The column must have a layout; both
    // columns get one in the constructor.
    const QLayout *layout = column->layout();
    if (layout->hasHeightForWidth())
        return layout->totalHeightForWidth(column->width());
    return layout->totalSizeHint().height();
}

constexpr int openingHoursSpacing = 16;
constexpr int openingHoursStackedSpacing = 8;

} // namespace

// The opening hours: heading, status and hours in one row while all three fit it, else one under
// the other, the hours wrapping at the panel's width.
class SupportOpeningHoursPanel : public GlassPanel
{
public:
    explicit SupportOpeningHoursPanel(QWidget *parent)
        : GlassPanel(parent)
    {
        setObjectName(QStringLiteral("SupportOpeningHours"));
        auto *inside = new QWidget;
        auto *row = new QBoxLayout(QBoxLayout::LeftToRight, inside);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(openingHoursSpacing);
        m_heading = supportHeading(QStringLiteral("Opening Hours"), QStringLiteral("clock"), inside);
        // The hours' caption wraps; the heading keeps its whole width.
        m_heading->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        row->addWidget(m_heading);
        // The spacer pushes the status and hours to the far side while in one row.
        auto *spacer = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
        row->addItem(spacer);
        m_status = new SymbolTextLabel(QString(), QString(), TextStyle::body, QFont::Normal, inside);
        m_status->setObjectName(QStringLiteral("SupportOpeningStatus"));
        row->addWidget(m_status);
        m_hours = ViewStyle::label(QStringLiteral("9am-5pm Monday to Friday, UK time."), TextStyle::caption, inside);
        m_hours->setObjectName(QStringLiteral("SupportOpeningHoursText"));
        m_hours->setWordWrap(true);
        ViewStyle::applySecondary(m_hours);
        row->addWidget(m_hours);
        // The row spacing is 16 while wide and 8 when stacked.
        m_reflow = RowReflow(row, openingHoursSpacing, openingHoursStackedSpacing);
        m_reflow.setSpacer(spacer, 0);
        m_reflow.setAlignment(m_heading, Qt::Alignment(), Qt::AlignLeft);
        m_reflow.setAlignment(m_status, Qt::Alignment(), Qt::AlignLeft);
        setContent(inside);
    }

    SymbolTextLabel *status() const { return m_status; }

    // The row or the column for the present texts at the present width.
    void arrange() { m_reflow.setWide(wideRowWidth() <= RowReflow::rowWidth(this, width())); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        GlassPanel::resizeEvent(event);
        arrange();
    }

private:
    // Compares the sum of the three preferred widths plus the two gaps against the width RowReflow
    // reports for this panel; the row is kept only when the whole sum fits.
    int wideRowWidth() const
    {
        // The hours at the width their label prefers, wrapped over a line or two.
        return m_heading->sizeHint().width() + openingHoursSpacing + m_status->sizeHint().width() + openingHoursSpacing
            + m_hours->sizeHint().width();
    }

    SymbolTextLabel *m_heading;
    SymbolTextLabel *m_status;
    QLabel *m_hours;
    RowReflow m_reflow;
};

SupportView::SupportView(std::shared_ptr<AppStore> store, std::shared_ptr<const ExternalLinkService> links,
    const WebContentViewFactory &webContent, QWidget *parent)
    : ScreenScrollView(QStringLiteral("SupportView"), parent)
    , m_store(std::move(store))
    , m_links(std::move(links))
{
    QVBoxLayout *page = stack();
    page->addWidget(buildHeader());

    auto *columns = new QWidget(content());
    columns->setObjectName(QStringLiteral("SupportColumns"));
    auto *row = new QHBoxLayout(columns);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);

    m_leftColumn = new QWidget(columns);
    m_leftColumn->setObjectName(QStringLiteral("SupportLeftColumn"));
    // Ignored horizontally: the left column takes whatever the fixed-width right column and the
    // spacing leave, not its own hint.
    m_leftColumn->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *left = new QVBoxLayout(m_leftColumn);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(16);
    m_openingHours = new SupportOpeningHoursPanel(m_leftColumn);
    left->addWidget(m_openingHours);
    // The chat panel takes the left column's spare height.
    left->addWidget(buildLiveChat(webContent, m_leftColumn), 1);

    m_rightColumn = new QWidget(columns);
    m_rightColumn->setObjectName(QStringLiteral("SupportRightColumn"));
    Typography::setFixedWidth(m_rightColumn, rightColumnWidth);
    auto *right = new QVBoxLayout(m_rightColumn);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(16);
    right->addWidget(buildDeviceReference(m_rightColumn));
    right->addWidget(buildContact(m_rightColumn));
    // Helpful Links takes the right column's spare height, so its panel reaches the column's end.
    right->addWidget(buildHelpfulLinks(m_rightColumn), 1);

    row->addWidget(m_leftColumn, 1);
    row->addWidget(m_rightColumn, 0);
    page->addWidget(columns);
    page->addStretch(1);

    // Both columns are watched so layout and size changes trigger a new height measurement.
    for (QWidget *column : { m_leftColumn, m_rightColumn })
        column->installEventFilter(this);

    AppStore *observed = m_store.get();
    for (auto changed : { &AppStore::deviceProfileChanged, &AppStore::orderDetailsChanged,
             &AppStore::coverageRecordChanged, &AppStore::settingsChanged })
        connect(observed, changed, this, &SupportView::scheduleRefresh);
    // refresh comes before applyChatState so the chat page has its address; applyChatState then
    // shows the default loading state: spinner on, fallback hidden.
    refresh();
    applyChatState();
}

SupportView::~SupportView() = default;

QWidget *SupportView::buildHeader()
{
    auto *header = new QWidget(content());
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    QLabel *title = ViewStyle::label(QStringLiteral("Support"), TextStyle::largeTitle, QFont::DemiBold, header);
    title->setAccessibleName(title->text());
    QLabel *subtitle = ViewStyle::label(
        QStringLiteral("Find answers and get support from Velmorant when you need it"), TextStyle::title3, header);
    subtitle->setWordWrap(true);
    ViewStyle::applySecondary(subtitle);
    column->addWidget(title);
    column->addWidget(subtitle);
    return header;
}

GlassPanel *SupportView::buildLiveChat(const WebContentViewFactory &webContent, QWidget *parent)
{
    const QString block = QStringLiteral("SupportLiveChat");
    QVBoxLayout *stack = nullptr;
    GlassPanel *panel = supportPanel(block, 14, parent, stack);
    QWidget *inside = panel->content();

    auto *header = new HeaderRowLayout(12);
    header->setLineSpacing(8);
    header->addWidget(
        supportHeading(QStringLiteral("Live Chat"), QStringLiteral("bubble.left.and.bubble.right"), inside));
    m_chatSpinner = new BusyIndicator(16, inside);
    m_chatSpinner->setObjectName(QStringLiteral("SupportLiveChatSpinner"));
    header->addWidget(m_chatSpinner);
    const QString openTitle = QStringLiteral("Open in Browser");
    QPushButton *open = borderedButton(openTitle, QStringLiteral("safari"), inside);
    open->setObjectName(supportIdentifier(block, openTitle));
    connect(open, &QPushButton::clicked, this, &SupportView::openLiveChatInBrowser);
    header->addWidget(open);
    stack->addLayout(header);

    // With no factory, or a factory that returns null, the unavailable view stands in, so
    // m_chatView is never null after this; refresh and chatLoadStateChanged use it without checks.
    m_chatView = webContent ? webContent(nullptr) : nullptr;
    if (!m_chatView)
        m_chatView = new UnavailableWebContentView;
    m_chatView->setObjectName(QStringLiteral("SupportLiveChatWebView"));
    auto *frame = new SupportChatFrame(m_chatView, inside);
    frame->setObjectName(QStringLiteral("SupportLiveChatFrame"));
    frame->setMinimumHeight(minimumChatHeight);
    // Ignored horizontally so the page's own preferred width can't widen the left column;
    // vertically it fills the panel, but not below minimumChatHeight.
    frame->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    stack->addWidget(frame, 1);
    connect(m_chatView, &WebContentView::loadStateChanged, this, &SupportView::chatLoadStateChanged);

    // Hidden or shown only by applyChatState; it appears only while the chat is unavailable.
    m_chatFallback = new QWidget(inside);
    m_chatFallback->setObjectName(QStringLiteral("SupportLiveChatFallback"));
    auto *fallback = new QVBoxLayout(m_chatFallback);
    fallback->setContentsMargins(0, 0, 0, 0);
    fallback->setSpacing(10);
    m_chatMessage = new StateMessage({}, m_chatFallback);
    m_chatMessage->setObjectName(QStringLiteral("SupportLiveChatUnavailable"));
    fallback->addWidget(m_chatMessage);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    QPushButton *call = borderedButton(QStringLiteral("Call"), QStringLiteral("phone"), m_chatFallback);
    call->setObjectName(supportIdentifier(block, QStringLiteral("Call")));
    QPushButton *email = borderedButton(QStringLiteral("Email"), QStringLiteral("envelope"), m_chatFallback);
    email->setObjectName(supportIdentifier(block, QStringLiteral("Email")));
    QPushButton *browser = borderedButton(QStringLiteral("Browser"), QStringLiteral("safari"), m_chatFallback);
    browser->setObjectName(supportIdentifier(block, QStringLiteral("Browser")));
    connect(call, &QPushButton::clicked, this, [this] { m_links->open(Destination::phone); });
    connect(email, &QPushButton::clicked, this, [this] { m_links->open(Destination::email); });
    connect(browser, &QPushButton::clicked, this, &SupportView::openLiveChatInBrowser);
    buttons->addWidget(call);
    buttons->addWidget(email);
    buttons->addWidget(browser);
    buttons->addStretch(1);
    fallback->addLayout(buttons);
    stack->addWidget(m_chatFallback);
    return panel;
}

GlassPanel *SupportView::buildDeviceReference(QWidget *parent)
{
    QVBoxLayout *stack = nullptr;
    GlassPanel *panel = supportPanel(QStringLiteral("SupportDeviceReference"), 10, parent, stack);
    QWidget *inside = panel->content();
    QLabel *title = ViewStyle::label(QStringLiteral("Device Reference"), TextStyle::headline, inside);
    title->setAccessibleName(title->text());
    stack->addWidget(title);
    // Row order must match the first three entries of supportReferenceRows, since refresh sets
    // these rows by index.
    for (const char *label : { "Serial", "Model", "Order" }) {
        auto *row = new CopyableInfoRow(m_store->pasteboard(), QString::fromLatin1(label), QString(), {}, inside);
        row->setObjectName(supportIdentifier(QStringLiteral("SupportDeviceReference"), QString::fromLatin1(label)));
        stack->addWidget(row);
        m_referenceRows.push_back(row);
    }
    m_coverageRow = new InfoRow(QStringLiteral("Coverage"), QString(), inside);
    m_coverageRow->setObjectName(QStringLiteral("SupportDeviceReference.Coverage"));
    stack->addWidget(m_coverageRow);
    return panel;
}

GlassPanel *SupportView::buildContact(QWidget *parent)
{
    const QString block = QStringLiteral("SupportContact");
    QVBoxLayout *stack = nullptr;
    GlassPanel *panel = supportPanel(block, 12, parent, stack);
    QWidget *inside = panel->content();
    stack->addWidget(
        supportHeading(QStringLiteral("Contact"), QStringLiteral("person.crop.circle.badge.questionmark"), inside));
    // The number is trimmed, so a number made only of blanks counts as none.
    const QString phoneText = m_links->config().supportPhone.trimmed();
    QPushButton *call = supportRowButton(block, QStringLiteral("Call"), QStringLiteral("phone"), inside);
    QPushButton *email = supportRowButton(block, QStringLiteral("Email"), QStringLiteral("envelope"), inside);
    connect(call, &QPushButton::clicked, this, [this] { m_links->open(Destination::phone); });
    connect(email, &QPushButton::clicked, this, &SupportView::openSupportEmail);
    stack->addWidget(call);
    // The button stays, as every contact does; a build without a number says so under it.
    if (phoneText.isEmpty()) {
        QLabel *note = ViewStyle::label(noSupportPhoneText, TextStyle::caption, inside);
        note->setObjectName(QStringLiteral("SupportContact.CallNote"));
        note->setWordWrap(true);
        ViewStyle::applySecondary(note);
        call->setAccessibleDescription(noSupportPhoneText);
        stack->addWidget(note);
    } else {
        // The number replaces the "Call" title without the "&" doubling supportRowButton applies.
        call->setText(phoneText);
        call->setAccessibleName(phoneText);
    }
    stack->addWidget(email);
    return panel;
}

GlassPanel *SupportView::buildHelpfulLinks(QWidget *parent)
{
    const QString block = QStringLiteral("SupportHelpfulLinks");
    QVBoxLayout *stack = nullptr;
    GlassPanel *panel = supportPanel(block, 12, parent, stack);
    QWidget *inside = panel->content();
    stack->addWidget(supportHeading(QStringLiteral("Helpful Links"), QStringLiteral("link"), inside));
    const struct
    {
        const char *title;
        const char *symbol;
        Destination destination;
    } links[] = {
        { "Support", "questionmark.circle", Destination::supportPage },
        { "Warranties & Plans", "shield", Destination::warranty },
        { "Returns", "arrow.uturn.left", Destination::returns },
        { "Frequently Asked", "questionmark.bubble", Destination::faq },
        { "Remote Support", "person.crop.circle.badge.questionmark", Destination::remoteSupport },
    };
    for (const auto &link : links) {
        // Titles are read as UTF-8, symbols as Latin-1.
        QPushButton *button
            = supportRowButton(block, QString::fromUtf8(link.title), QString::fromLatin1(link.symbol), inside);
        // Copied into a local so each lambda captures its own destination by value.
        const Destination destination = link.destination;
        connect(button, &QPushButton::clicked, this, [this, destination] { m_links->open(destination); });
        stack->addWidget(button);
    }
    // The panel stretches to the column's end; its content stays at the top.
    stack->addStretch(1);
    return panel;
}

void SupportView::refresh()
{
    // Opening status for the store clock's current time in the support time zone.
    const SupportOpeningText opening = supportOpeningText(m_store->clock().now(), supportTimeZone());
    SymbolTextLabel *status = m_openingHours->status();
    status->setText(opening.text);
    status->setSymbol(opening.symbol);
    status->setColour(opening.isOpen ? Colours::green : secondaryColour(palette()));
    // Re-measured after the status text changes, since the row-or-column choice depends on its
    // width.
    m_openingHours->arrange();

    // Coverage is the last of the four rows and comes from rows.back(); the first three match
    // m_referenceRows one for one.
    const std::vector<RowText> rows = supportReferenceRows(supportInputs(*m_store));
    for (std::size_t index = 0; index < m_referenceRows.size(); ++index) {
        // A row is set only when its value differs, so a refresh with unchanged data leaves the
        // rows as they are.
        if (m_referenceRows[index]->value() != rows[index].value)
            m_referenceRows[index]->setValue(rows[index].value);
    }
    if (m_coverageRow->value() != rows.back().value)
        m_coverageRow->setValue(rows.back().value);

    // With no live-chat address the page gets an empty URL.
    m_chatView->setUrl(m_links->url(Destination::liveChat).value_or(QUrl()));
}

void SupportView::showEvent(QShowEvent *event)
{
    ScreenScrollView::showEvent(event);
    // The store may have changed while the page was hidden, and heights are measured only while
    // visible, so both are redone here.
    refresh();
    scheduleColumnHeight();
}

void SupportView::chatLoadStateChanged()
{
    // The view's current loading flag and failure text are read at each report and folded into the
    // state.
    m_chatState = nextChatState(m_chatState, m_chatView->isLoading(), m_chatView->errorMessage());
    applyChatState();
}

void SupportView::applyChatState()
{
    // The spinner shows only while loading, the fallback only while unavailable; the available
    // state shows neither.
    const bool unavailable = m_chatState.kind == SupportChatState::Kind::unavailable;
    m_chatSpinner->setVisible(m_chatState.kind == SupportChatState::Kind::loading);
    if (unavailable) {
        // The message is set only when the fallback will show, from the failure text stored in the
        // state.
        m_chatMessage->setContent({ QStringLiteral("exclamationmark.triangle"), QStringLiteral("Chat unavailable"),
            chatUnavailableDetail(m_chatState.message) });
    }
    m_chatFallback->setVisible(unavailable);
}

void SupportView::openLiveChatInBrowser()
{
    // The chat address is the build's own; only a web address goes to the browser.
    const std::optional<QUrl> address = m_links->url(Destination::liveChat);
    // Without an address, or with one HttpTransport::isAllowedURL rejects, the click does nothing.
    if (address && HttpTransport::isAllowedURL(*address))
        m_links->open(Destination::liveChat);
}

void SupportView::openSupportEmail()
{
    // Built from the store at click time, so the e-mail carries the current order, warranty or
    // trade-in details.
    const SupportEmail email = supportEmail(supportInputs(*m_store));
    m_links->openSupportEmail(email.subject, email.body);
}

bool SupportView::eventFilter(QObject *watched, QEvent *event)
{
    // Only the two columns are watched; the event is always passed on, never consumed.
    if ((watched == m_leftColumn || watched == m_rightColumn)
        && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize))
        scheduleColumnHeight();
    return ScreenScrollView::eventFilter(watched, event);
}

void SupportView::scheduleColumnHeight()
{
    // Any number of events before the next event-loop pass produce one measurement; the flag
    // clears as the deferred call starts.
    if (m_columnHeightPending)
        return;
    m_columnHeightPending = true;
    QTimer::singleShot(0, this, [this] {
        m_columnHeightPending = false;
        updateColumnHeight();
    });
}

void SupportView::updateColumnHeight()
{
    // Measured once laid out at the shown width: a hidden page's widths are not the ones shown.
    if (!isVisible())
        return;
    // The taller column sets the height; e.g. left 500 and right 620 give both columns a minimum
    // of 620.
    const int reported = std::max(supportNaturalHeight(m_leftColumn), supportNaturalHeight(m_rightColumn));
    // The minimum only grows: a later report of 580 after 620 leaves both at 620, and an equal
    // report changes nothing.
    if (reported <= m_supportColumnHeight)
        return;
    m_supportColumnHeight = reported;
    m_leftColumn->setMinimumHeight(reported);
    m_rightColumn->setMinimumHeight(reported);
}

} // namespace velmorant::ui
