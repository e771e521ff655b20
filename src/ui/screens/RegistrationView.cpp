/*
 * The registration screen: a scrolling page with a header, an entry form, an activation-code step,
 * a coverage card, a plan card and a plan banner, all built once in the constructor. Store change
 * signals schedule a refresh. refresh recomputes a RegistrationPresentation and writes it into the
 * widgets, skipping writes that would not change what is shown, so typing and selections survive.
 * Field edits go back to the store on each keystroke, and buttons either call store actions or
 * open external links. The view's own state is the edit flag and the last registration state, used
 * to decide when the edit flag resets.
 */
#include "ui/screens/RegistrationView.h"

#include "store/AppStore.h"
#include "ui/shared/BusyIndicator.h"
#include "ui/shared/Colours.h"
#include "ui/shared/CopyableInfoRow.h"
#include "ui/shared/ExternalLinkService.h"
#include "ui/shared/FreshnessText.h"
#include "ui/shared/GlassPanel.h"
#include "ui/shared/InfoRow.h"
#include "ui/shared/ServicePlanCTABanner.h"
#include "ui/shared/StatusPill.h"
#include "ui/shared/StatusPresentation.h"
#include "ui/shared/ViewStyle.h"
#include "ui/shared/WidgetText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velmorant::ui {

namespace registration_view {

// One size for both busy indicators, checking and verifying.
constexpr int progressSize = 16;

// A red message on a faint red rounded rectangle across the full width, hidden without a text.
class ErrorLine : public QWidget
{
public:
    // Used both for the painted background and for choosing the text colour, so the ink stays
    // readable on the exact wash that is drawn.
    static constexpr float washOpacity = 0.08f;

    // The widget takes the identifier as its object name and its label takes identifier + "Text".
    // The warning icon is sized to one text line. The widget starts hidden and only appears once
    // setMessage receives a value.
    ErrorLine(const QString &identifier, QWidget *parent)
        : QWidget(parent)
        , m_text(ViewStyle::label(QString(), TextStyle::callout, QFont::DemiBold, this))
    {
        setObjectName(identifier);
        m_text->setObjectName(identifier + QStringLiteral("Text"));
        m_text->setWordWrap(true);
        // The ink is the red adjusted to be readable over an 8% red wash on the current palette,
        // and is shared by the text and the icon.
        const QColor ink = readableOnWash(Colours::red, washOpacity, palette());
        ViewStyle::applyColour(m_text, ink);
        auto *icon = new QLabel(this);
        const QString symbol = QStringLiteral("exclamationmark.triangle.fill");
        icon->setPixmap(ViewStyle::symbolPixmap(symbol, m_text->fontMetrics().height(), ink));
        icon->setProperty("symbolName", symbol);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(10, 10, 10, 10);
        row->setSpacing(6);
        row->addWidget(icon, 0, Qt::AlignTop);
        row->addWidget(m_text, 1);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        hide();
    }

    // A nullopt hides the line but keeps its old text. A message is written to the label and the
    // accessible name only when it differs from what is shown, so repeating the same error
    // rewrites nothing.
    void setMessage(const std::optional<QString> &message)
    {
        if (message && m_text->text() != *message) {
            m_text->setText(*message);
            setAccessibleName(*message);
        }
        setVisible(message.has_value());
    }
    QString text() const { return m_text->text(); }

protected:
    // Paints a rounded rectangle of radius 8 in red at 8% alpha behind the icon and text.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        QColor wash = Colours::red;
        wash.setAlphaF(washOpacity);
        painter.fillPath(shape, wash);
    }

private:
    QLabel *m_text;
};

// A frameless line edit after its symbol, outlined by a faint rounded rectangle.
class IconTextField : public QWidget
{
public:
    // The icon is fixed at 18 points wide and one text line tall. The placeholder doubles as the
    // accessible name. With the frame off and a transparent Base colour, the painted outline is
    // the field's only border.
    IconTextField(const QString &symbol, const QString &placeholder, const QString &identifier, QWidget *parent)
        : QWidget(parent)
        , m_edit(new QLineEdit(this))
    {
        auto *icon = new QLabel(this);
        icon->setFixedWidth(18);
        icon->setAlignment(Qt::AlignCenter);
        icon->setPixmap(ViewStyle::symbolPixmap(symbol, m_edit->fontMetrics().height(), secondaryColour(palette())));
        icon->setProperty("symbolName", symbol);
        m_edit->setObjectName(identifier);
        m_edit->setAccessibleName(placeholder);
        m_edit->setPlaceholderText(placeholder);
        m_edit->setFrame(false);
        QPalette clear = m_edit->palette();
        clear.setColor(QPalette::Base, Qt::transparent);
        m_edit->setPalette(clear);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(10);
        row->addWidget(icon);
        row->addWidget(m_edit, 1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QLineEdit *edit() const { return m_edit; }

protected:
    // The half-pixel inset keeps the 1-point pen inside the widget rectangle, so the outline at
    // 15% primary colour is not clipped at the edges.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(primaryColour(palette(), 0.15), 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }

private:
    QLineEdit *m_edit;
};

// Typing never loses its place: the text is replaced only when the store holds another one.
void showStoredText(QLineEdit *edit, const QString &text)
{
    // Equal text returns early and keeps the cursor. The blocker stops setText's textChanged from
    // reaching the lambda that would write the same value straight back into the store.
    if (edit->text() == text)
        return;
    const QSignalBlocker blocker(edit);
    edit->setText(text);
}

// Panels in this view stack their content from the top.
QVBoxLayout *panelColumn(GlassPanel *panel, int spacing)
{
    return ScreenWidgets::panelColumn(panel, spacing, Qt::AlignTop);
}

// A nested layout, so a field and its error line sit 6 points apart while the panel's wider
// spacing separates one group from the next.
QVBoxLayout *group(QVBoxLayout *column, int spacing)
{
    auto *layout = new QVBoxLayout;
    layout->setSpacing(spacing);
    column->addLayout(layout);
    return layout;
}

// A value set again unchanged would drop the owner's selection in it.
template <typename Row> void setShownValue(Row *row, const QString &value)
{
    if (row->value() != value)
        row->setValue(value);
}

// Handed to the store, which keeps itself alive until the verification ends.
QCoro::Task<void> verifyTypedActivationCode(std::shared_ptr<AppStore> store)
{
    // The task holds its own shared_ptr to the store across the co_await. The bool result is
    // dropped, and the view learns the outcome through the store signals connected in the
    // constructor.
    QCoro::Task<bool> verifying = store->verifyActivationCode();
    co_await std::move(verifying);
}

} // namespace registration_view

// The stored registration state starts as the store's current one, so the first change
// notification has something to compare against.
RegistrationView::RegistrationView(
    std::shared_ptr<AppStore> store, std::shared_ptr<const ExternalLinkService> links, QWidget *parent)
    : ScreenScrollView(QStringLiteral("RegistrationView"), parent)
    , m_store(std::move(store))
    , m_links(std::move(links))
    , m_lastRegistrationState(m_store->registrationState())
{
    // The order of adds sets the page order; the trailing stretch keeps the panels packed at the
    // top.
    QVBoxLayout *page = stack();
    page->addWidget(buildHeader());
    page->addWidget(buildForm());
    page->addWidget(buildCodeStep());
    page->addWidget(buildCoverageCard());
    page->addWidget(buildPlanCard());
    // The banner's action opens the warranty destination through the link service.
    m_planBanner = new ServicePlanCTABanner([this] { openWarrantyForm(); }, content());
    page->addWidget(m_planBanner);
    page->addStretch(1);

    AppStore *observed = m_store.get();
    // All thirteen signals lead to scheduleRefresh, including the ones for typed email, postcode
    // and code; refresh then leaves matching field texts untouched.
    for (auto changed :
        { &AppStore::coverageRecordChanged, &AppStore::coverageStateChanged, &AppStore::activationChallengeChanged,
            &AppStore::isCheckingCoverageChanged, &AppStore::isVerifyingActivationChanged,
            &AppStore::registrationEmailErrorChanged, &AppStore::postCodeErrorChanged, &AppStore::errorMessageChanged,
            &AppStore::deviceProfileChanged, &AppStore::settingsChanged, &AppStore::registrationEmailChanged,
            &AppStore::postCodeChanged, &AppStore::activationCodeChanged })
        connect(observed, changed, this, &RegistrationView::scheduleRefresh);
    // The registration state has its own slot because, besides refreshing, it decides whether
    // editing ends.
    connect(observed, &AppStore::registrationStateChanged, this, &RegistrationView::registrationStateChanged);
    // A direct first refresh makes the widgets reflect the store before any signal arrives.
    refresh();
}

RegistrationView::~RegistrationView() = default;

QWidget *RegistrationView::buildHeader()
{
    auto *header = new QWidget(content());
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The title's text and accessible name are both set by refresh.
    m_title = ViewStyle::label(QString(), TextStyle::largeTitle, QFont::DemiBold, header);
    m_title->setObjectName(QStringLiteral("RegistrationTitle"));
    m_subtitle = ViewStyle::label(QString(), TextStyle::title3, header);
    m_subtitle->setObjectName(QStringLiteral("RegistrationSubtitle"));
    m_subtitle->setWordWrap(true);
    ViewStyle::applySecondary(m_subtitle);
    column->addWidget(m_title);
    column->addWidget(m_subtitle);
    return header;
}

GlassPanel *RegistrationView::buildForm()
{
    const QString block = QStringLiteral("RegistrationForm");
    m_form = new GlassPanel(content());
    m_form->setObjectName(block);
    QVBoxLayout *column = registration_view::panelColumn(m_form, 16);
    QWidget *inside = m_form->content();

    QVBoxLayout *email = registration_view::group(column, 6);
    m_email = new registration_view::IconTextField(
        QStringLiteral("envelope"), QStringLiteral("Email"), QStringLiteral("RegistrationEmailField"), inside);
    // Error names are built from the block name, for example "RegistrationForm.EmailError", and
    // its label becomes "RegistrationForm.EmailErrorText".
    m_emailError = new registration_view::ErrorLine(block + QStringLiteral(".EmailError"), inside);
    email->addWidget(m_email);
    email->addWidget(m_emailError);

    QVBoxLayout *postCode = registration_view::group(column, 6);
    m_postCode = new registration_view::IconTextField(QStringLiteral("mappin.and.ellipse"), QStringLiteral("Postcode"),
        QStringLiteral("RegistrationPostCodeField"), inside);
    m_postCodeError = new registration_view::ErrorLine(block + QStringLiteral(".PostcodeError"), inside);
    postCode->addWidget(m_postCode);
    postCode->addWidget(m_postCodeError);

    QVBoxLayout *serial = registration_view::group(column, 6);
    // A read-only copyable row using the store's pasteboard; refresh fills in its value.
    m_serialNumber = new CopyableInfoRow(m_store->pasteboard(), QStringLiteral("Serial Number"), QString(), {}, inside);
    m_serialNumber->setObjectName(block + QStringLiteral(".SerialNumber"));
    m_serialNumberError = new registration_view::ErrorLine(block + QStringLiteral(".SerialNumberError"), inside);
    serial->addWidget(m_serialNumber);
    serial->addWidget(m_serialNumberError);

    auto *actions = new QHBoxLayout;
    m_primaryButton = prominentButton(QString(), QStringLiteral("checkmark.seal"), inside);
    m_primaryButton->setObjectName(QStringLiteral("CheckCoverageButton"));
    m_checkingProgress = new BusyIndicator(registration_view::progressSize, inside);
    m_checkingProgress->setObjectName(block + QStringLiteral(".Progress"));
    actions->addWidget(m_primaryButton);
    actions->addWidget(m_checkingProgress);
    actions->addStretch(1);
    column->addLayout(actions);
    // Sits below the buttons and shows the check error only while the form is visible.
    m_formError = new registration_view::ErrorLine(block + QStringLiteral(".Error"), inside);
    column->addWidget(m_formError);

    // Each keystroke writes to the store. The resulting change signal schedules a refresh, which
    // finds the same text and leaves the field alone.
    connect(m_email->edit(), &QLineEdit::textChanged, this,
        [this](const QString &text) { m_store->setRegistrationEmail(text); });
    connect(
        m_postCode->edit(), &QLineEdit::textChanged, this, [this](const QString &text) { m_store->setPostCode(text); });
    // The primary button and the card's "Check again" both run the same coverage check.
    connect(m_primaryButton, &QPushButton::clicked, this, &RegistrationView::checkCoverage);
    return m_form;
}

GlassPanel *RegistrationView::buildCodeStep()
{
    const QString block = QStringLiteral("RegistrationCodeStep");
    m_codeStep = new GlassPanel(content());
    m_codeStep->setObjectName(block);
    QVBoxLayout *column = registration_view::panelColumn(m_codeStep, 14);
    QWidget *inside = m_codeStep->content();

    column->addWidget(new SymbolTextLabel(QStringLiteral("Check your email"),
        QStringLiteral("envelope.badge.shield.half.filled"), TextStyle::headline, QFont::Bold, inside));
    // This text is fixed; the code step's visibility comes only from showsCodeStep.
    QLabel *explanation = ViewStyle::label(QStringLiteral("If these details match an order, we've sent a 6-digit code "
                                                          "to your email. It expires in 10 minutes."),
        TextStyle::body, inside);
    explanation->setWordWrap(true);
    ViewStyle::applySecondary(explanation);
    column->addWidget(explanation);

    m_code = new QLineEdit(inside);
    m_code->setObjectName(QStringLiteral("ActivationCodeField"));
    m_code->setPlaceholderText(QStringLiteral("6-digit code"));
    m_code->setAccessibleName(m_code->placeholderText());
    m_code->setMaximumWidth(220);
    column->addWidget(m_code);
    m_codeError = new registration_view::ErrorLine(block + QStringLiteral(".Error"), inside);
    column->addWidget(m_codeError);

    auto *actions = new QHBoxLayout;
    m_verifyButton = prominentButton(QStringLiteral("Verify Code"), QString(), inside);
    m_verifyButton->setObjectName(QStringLiteral("VerifyActivationCodeButton"));
    m_sendNewCodeButton = borderedButton(QStringLiteral("Send a new code"), QString(), inside);
    setBlockObjectName(m_sendNewCodeButton, block);
    QPushButton *support = borderedButton(QStringLiteral("Contact support"), QString(), inside);
    setBlockObjectName(support, block);
    m_verifyingProgress = new BusyIndicator(registration_view::progressSize, inside);
    m_verifyingProgress->setObjectName(block + QStringLiteral(".Progress"));
    actions->addWidget(m_verifyButton);
    actions->addWidget(m_sendNewCodeButton);
    actions->addWidget(support);
    actions->addWidget(m_verifyingProgress);
    actions->addStretch(1);
    column->addLayout(actions);

    // The typed code is kept in the store, and refresh writes it back only when the store holds a
    // different value.
    connect(m_code, &QLineEdit::textChanged, this, [this](const QString &text) { m_store->setActivationCode(text); });
    // Return stays live while a verification runs: the store refuses the second one.
    connect(m_code, &QLineEdit::returnPressed, this, &RegistrationView::verifyCode);
    // The button is disabled during verification, unlike Return above.
    connect(m_verifyButton, &QPushButton::clicked, this, &RegistrationView::verifyCode);
    connect(m_sendNewCodeButton, &QPushButton::clicked, this, &RegistrationView::sendNewCode);
    connect(support, &QPushButton::clicked, this, &RegistrationView::contactSupport);
    return m_codeStep;
}

GlassPanel *RegistrationView::buildCoverageCard()
{
    const QString block = QStringLiteral("RegistrationCoverageCard");
    m_coverageCard = new GlassPanel(content());
    m_coverageCard->setObjectName(block);
    QVBoxLayout *column = registration_view::panelColumn(m_coverageCard, 14);
    QWidget *inside = m_coverageCard->content();

    auto *heading = new QHBoxLayout;
    heading->addWidget(ViewStyle::label(QStringLiteral("Coverage Status"), TextStyle::headline, inside));
    heading->addStretch(1);
    m_coverageStatus = new StatusPill(CoverageRecord::Status::unknown, inside);
    m_coverageStatus->setObjectName(block + QStringLiteral(".StatusPill"));
    heading->addWidget(m_coverageStatus, 0, Qt::AlignVCenter);
    column->addLayout(heading);

    Pasteboard &pasteboard = m_store->pasteboard();
    // Rows are named by dropping spaces from the label, for example "Warranty Expiry" gives
    // "RegistrationCoverageCard.WarrantyExpiry". The lambda captures locals by reference and is
    // used only inside this method.
    const auto infoRow = [&](const QString &label) {
        auto *row = new InfoRow(label, QString(), inside);
        row->setObjectName(block + QLatin1Char('.') + QString(label).remove(QLatin1Char(' ')));
        column->addWidget(row);
        return row;
    };
    // Serial and order number are copyable rows; the other fields are plain info rows.
    m_coverageSerial = new CopyableInfoRow(pasteboard, QStringLiteral("Serial"), QString(), {}, inside);
    m_coverageSerial->setObjectName(block + QStringLiteral(".Serial"));
    column->addWidget(m_coverageSerial);
    m_coverageStatusText = infoRow(QStringLiteral("Status"));
    m_warrantyExpiry = infoRow(QStringLiteral("Warranty Expiry"));
    m_daysRemaining = infoRow(QStringLiteral("Days Remaining"));
    m_orderNumber = new CopyableInfoRow(pasteboard, QStringLiteral("Order Number"), QString(), {}, inside);
    m_orderNumber->setObjectName(block + QStringLiteral(".OrderNumber"));
    column->addWidget(m_orderNumber);
    m_coveragePostCode = infoRow(QStringLiteral("Postcode"));
    m_freshness = new FreshnessText(inside);
    m_freshness->setObjectName(block + QStringLiteral(".Freshness"));
    column->addWidget(m_freshness);

    auto *actions = new QHBoxLayout;
    m_checkAgainButton = borderedButton(QStringLiteral("Check again"), QStringLiteral("arrow.clockwise"), inside);
    setBlockObjectName(m_checkAgainButton, block);
    m_updateDetailsButton = borderedButton(QStringLiteral("Update Details"), QStringLiteral("pencil"), inside);
    m_updateDetailsButton->setObjectName(QStringLiteral("UpdateRegistrationDetailsButton"));
    m_coverageSupportButton = prominentButton(QStringLiteral("Contact support"), QStringLiteral("envelope"), inside);
    setBlockObjectName(m_coverageSupportButton, block);
    actions->addWidget(m_checkAgainButton);
    actions->addWidget(m_updateDetailsButton);
    actions->addWidget(m_coverageSupportButton);
    actions->addStretch(1);
    column->addLayout(actions);
    // Shows the check error only while the form is hidden, so a failed check never shows twice.
    m_coverageError = new registration_view::ErrorLine(block + QStringLiteral(".Error"), inside);
    column->addWidget(m_coverageError);

    connect(m_checkAgainButton, &QPushButton::clicked, this, &RegistrationView::checkCoverage);
    connect(m_updateDetailsButton, &QPushButton::clicked, this, &RegistrationView::editDetails);
    connect(m_coverageSupportButton, &QPushButton::clicked, this, &RegistrationView::contactSupport);
    return m_coverageCard;
}

GlassPanel *RegistrationView::buildPlanCard()
{
    const QString block = QStringLiteral("RegistrationServicePlanCard");
    m_planCard = new GlassPanel(content());
    m_planCard->setObjectName(block);
    QVBoxLayout *column = registration_view::panelColumn(m_planCard, 14);
    QWidget *inside = m_planCard->content();

    auto *heading = new QHBoxLayout;
    heading->addWidget(new SymbolTextLabel(
        QStringLiteral("Service Plan"), QStringLiteral("checkmark.shield"), TextStyle::headline, QFont::Bold, inside));
    heading->addStretch(1);
    // The unknown status is a starting value until refresh applies the plan card.
    m_planStatus = new ServicePlanStatusPill(ServicePlanDetails::Status::unknown, inside);
    m_planStatus->setObjectName(block + QStringLiteral(".StatusPill"));
    heading->addWidget(m_planStatus, 0, Qt::AlignVCenter);
    column->addLayout(heading);

    const auto infoRow = [&](const QString &label) {
        auto *row = new InfoRow(label, QString(), inside);
        row->setObjectName(block + QLatin1Char('.') + QString(label).remove(QLatin1Char(' ')));
        column->addWidget(row);
        return row;
    };
    m_planStart = infoRow(QStringLiteral("Start Date"));
    m_planEnd = infoRow(QStringLiteral("End Date"));
    m_planBilling = infoRow(QStringLiteral("Billing Period"));
    m_planNote = ViewStyle::label(QString(), TextStyle::callout, inside);
    m_planNote->setObjectName(block + QStringLiteral(".Note"));
    m_planNote->setWordWrap(true);
    ViewStyle::applySecondary(m_planNote);
    column->addWidget(m_planNote);
    return m_planCard;
}

// Rebuilds the whole presentation from a fresh store snapshot and keeps it in m_presentation, then
// writes it into the widgets section by section.
void RegistrationView::refresh()
{
    m_presentation = presentRegistration(
        registrationInputs(*m_store), m_isEditingDetails, m_store->clock().now(), m_store->timeZone());
    const RegistrationPresentation &p = m_presentation;

    setTextIfChanged(m_title, p.title);
    m_title->setAccessibleName(p.title);
    setTextIfChanged(m_subtitle, p.subtitle);

    m_form->setVisible(p.showsForm);
    // Field texts come straight from the store rather than the presentation.
    registration_view::showStoredText(m_email->edit(), m_store->registrationEmail());
    registration_view::showStoredText(m_postCode->edit(), m_store->postCode());
    m_emailError->setMessage(p.emailError);
    m_postCodeError->setMessage(p.postCodeError);
    registration_view::setShownValue(m_serialNumber, p.serialNumber);
    m_serialNumberError->setMessage(p.serialNumberError);
    setButtonTitle(m_primaryButton, p.primaryButtonTitle);
    m_primaryButton->setEnabled(p.primaryButtonEnabled);
    m_checkingProgress->setVisible(p.showsCheckingProgress);
    // The check error goes under the form while the form shows, otherwise under the coverage card.
    // For example, with a record and no editing, the form is hidden, so the error appears on the
    // card.
    m_formError->setMessage(p.showsForm ? p.checkError : std::nullopt);

    m_codeStep->setVisible(p.showsCodeStep);
    registration_view::showStoredText(m_code, m_store->activationCode());
    m_codeError->setMessage(p.codeError);
    m_verifyButton->setEnabled(p.verifyEnabled);
    m_sendNewCodeButton->setEnabled(p.sendNewCodeEnabled);
    m_verifyingProgress->setVisible(p.showsVerifyingProgress);

    // A hidden card keeps its old values because the block below is skipped.
    m_coverageCard->setVisible(p.coverageCard.has_value());
    if (p.coverageCard) {
        const RegistrationCoverageCard &card = *p.coverageCard;
        m_coverageStatus->setStatus(card.status);
        registration_view::setShownValue(m_coverageSerial, card.serialNumber);
        registration_view::setShownValue(m_coverageStatusText, card.statusText);
        registration_view::setShownValue(m_warrantyExpiry, card.warrantyExpiry);
        registration_view::setShownValue(m_daysRemaining, card.daysRemaining);
        registration_view::setShownValue(m_orderNumber, card.orderNumber);
        registration_view::setShownValue(m_coveragePostCode, card.postCode);
        // The freshness text gets its own reading of the clock, which may differ slightly from the
        // one used by presentRegistration above.
        m_freshness->setContent(
            QStringLiteral("Coverage"), card.checkedAt, card.isCached, m_store->clock().now(), m_store->timeZone());
        m_checkAgainButton->setEnabled(card.checkAgainEnabled);
        m_updateDetailsButton->setVisible(card.showsUpdateDetails);
        m_coverageSupportButton->setVisible(card.showsContactSupport);
        m_coverageError->setMessage(p.showsForm ? std::nullopt : p.checkError);
    }

    // As with the coverage card, a hidden plan card keeps its last values.
    m_planCard->setVisible(p.planCard.has_value());
    if (p.planCard) {
        const RegistrationPlanCard &plan = *p.planCard;
        m_planStatus->setPlanStatus(plan.status);
        registration_view::setShownValue(m_planStart, plan.startDate);
        registration_view::setShownValue(m_planEnd, plan.endDate);
        registration_view::setShownValue(m_planBilling, plan.billingPeriod);
        setTextIfChanged(m_planNote, plan.note);
    }
    m_planBanner->setVisible(p.showsPlanBanner);
}

// Editing ends only when the state changes and the new state is a success. A repeated notification
// of the same success leaves an open form alone.
void RegistrationView::registrationStateChanged()
{
    const AppDataState<RegistrationStatus> &state = m_store->registrationState();
    if (state != m_lastRegistrationState && state.is<AppDataState<RegistrationStatus>::Success>())
        m_isEditingDetails = false;
    m_lastRegistrationState = state;
    scheduleRefresh();
}

void RegistrationView::checkCoverage()
{
    m_store->refreshCoverage();
}

// The store runs the task detached, so the view does not await it and can be destroyed before it
// ends.
void RegistrationView::verifyCode()
{
    m_store->startDetached(registration_view::verifyTypedActivationCode);
}

// The challenge is cleared first, which hides the code step, and the typed code is emptied. Then a
// coverage check starts.
void RegistrationView::sendNewCode()
{
    m_store->clearActivationChallenge();
    m_store->setActivationCode({});
    m_store->refreshCoverage();
}

// The refresh runs directly rather than being scheduled, so the form opens on the same click.
void RegistrationView::editDetails()
{
    m_isEditingDetails = true;
    refresh();
}

// The code step and the coverage card share this slot; both open the email destination.
void RegistrationView::contactSupport()
{
    m_links->open(ExternalLinkService::Destination::email);
}

void RegistrationView::openWarrantyForm()
{
    m_links->open(ExternalLinkService::Destination::warranty);
}

} // namespace velmorant::ui
