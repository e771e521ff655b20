/*
 * Shows the owner's contact preferences from an AppStore and edits them. Every user action writes
 * straight to the store and then calls refresh(). refresh() rebuilds a
 * ContactPreferencesPresentation from the store's inputs and pushes it into the widgets, so the
 * widgets keep only display state. Rows, issue messages and presentation rows share the same
 * index, and the phone block is inserted after the first row. Save and Retry start detached store
 * tasks, and the consent text with its legal links sits at the bottom.
 */
#include "ui/screens/ContactPreferencesWidget.h"

#include "store/AppStore.h"
#include "ui/screens/PreferenceTable.h"
#include "ui/screens/ScreenWidgets.h"
#include "ui/shared/BusyIndicator.h"
#include "ui/shared/Buttons.h"
#include "ui/shared/Colours.h"
#include "ui/shared/ExternalLinkService.h"
#include "ui/shared/LinkButton.h"
#include "ui/shared/StateMessage.h"
#include "ui/shared/Typography.h"
#include "ui/shared/ViewStyle.h"
#include "ui/shared/WidgetText.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velmorant::ui {

namespace {

// Prefix for the object names of the parts of this block, for example
// "ContactPreferencesWidget.Table".
const QString block = QStringLiteral("ContactPreferencesWidget");

using ScreenWidgets::column;

// Copies symbol, title and detail from a MessageText into the BannerContent that StateMessage
// shows, in that order.
BannerContent banner(const MessageText &text)
{
    return { text.symbol, text.title, text.detail };
}

void showMessage(StateMessage *message, const std::optional<MessageText> &text)
{
    // A nullopt text hides the message and leaves its last content in place.
    message->setVisible(text.has_value());
    // New content is set only when it differs, so a repeated refresh with the same text does not
    // redo the banner.
    if (text && message->content() != banner(*text))
        message->setContent(banner(*text));
}

} // namespace

ContactPreferencesWidget::ContactPreferencesWidget(
    std::shared_ptr<AppStore> store, std::shared_ptr<const ExternalLinkService> links, QWidget *parent)
    : QWidget(parent)
    , m_store(std::move(store))
    , m_links(std::move(links))
    , m_presentation(presentContactPreferences(contactPreferencesInputs(*m_store)))
{
    QVBoxLayout *stack = column(this, 16);

    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    QLabel *title = ViewStyle::label(QStringLiteral("Contact preferences"), TextStyle::title2, QFont::DemiBold, this);
    // The title's own text, "Contact preferences", serves as both object name and accessible name.
    title->setObjectName(title->text());
    title->setAccessibleName(title->text());
    QLabel *subtitle = ViewStyle::label(QStringLiteral("Control marketing and transactional contact preferences for "
                                                       "your registered Velmorant account."),
        TextStyle::callout, this);
    subtitle->setWordWrap(true);
    ViewStyle::applySecondary(subtitle);
    titles->addWidget(title);
    titles->addWidget(subtitle);
    stack->addLayout(titles);

    stack->addWidget(buildTable());
    stack->addWidget(buildProgress());
    // Starts empty; refresh() shows or hides it to match the presentation.
    m_message = new StateMessage({}, this);
    m_message->setObjectName(block + QStringLiteral(".Message"));
    stack->addWidget(m_message);
    m_retry = borderedButton(QStringLiteral("Retry"), QStringLiteral("arrow.clockwise"), this);
    setBlockObjectName(m_retry, block);
    stack->addWidget(m_retry, 0, Qt::AlignLeft);
    stack->addWidget(buildConsent());

    connect(m_retry, &QPushButton::clicked, this, &ContactPreferencesWidget::retry);
    // Has to come after every build call, since refresh() dereferences m_table, m_phone, m_save
    // and the other widgets without checks.
    refresh();
}

QWidget *ContactPreferencesWidget::buildTable()
{
    m_table = new QWidget(this);
    m_table->setObjectName(block + QStringLiteral(".Table"));
    QVBoxLayout *table = column(m_table, 14);
    table->addWidget(new PreferenceTableHeader(m_table));
    // Runs contactRowCount times; m_presentation.rows must have an entry at each of these indices.
    for (std::size_t index = 0; index < m_rows.size(); ++index) {
        const ContactRowPresentation &presented = m_presentation.rows[index];
        const QString &title = presented.row.title;
        auto *row = new PreferenceTableRow(title, m_table);
        // Object names come from the row titles, so two rows with the same title would share a
        // name.
        row->setObjectName(title + QStringLiteral("ContactPreferenceRow"));
        auto *issue = new StateMessage({}, m_table);
        issue->setObjectName(title + QStringLiteral("ContactPreferenceIssue"));
        table->addWidget(row);
        table->addWidget(issue);
        // The phone block sits between the Email and SMS rows.
        if (index == 0)
            table->addWidget(buildPhoneBlock(m_table));
        m_rows[index] = row;
        m_issues[index] = issue;

        // The kinds are copied into the handlers when the table is built, so each row's switches
        // keep writing the same kinds whatever later presentations contain.
        const ContactPreferenceKind marketing = presented.marketingKind;
        const ContactPreferenceKind transactional = presented.transactionalKind;
        // Refreshing after each write updates the unsaved-changes label and the Discard and Save
        // states at once.
        connect(row, &PreferenceTableRow::marketingClicked, this, [this, marketing](bool on) {
            m_store->setContactPreference(marketing, on);
            refresh();
        });
        connect(row, &PreferenceTableRow::transactionalClicked, this, [this, transactional](bool on) {
            m_store->setContactPreference(transactional, on);
            refresh();
        });
    }
    table->addWidget(buildChangesBar(m_table));
    return m_table;
}

QWidget *ContactPreferencesWidget::buildPhoneBlock(QWidget *parent)
{
    auto *phoneBlock = new QWidget(parent);
    QVBoxLayout *stack = column(phoneBlock, 6);
    QLabel *caption
        = ViewStyle::label(QStringLiteral("Mobile number for SMS and WhatsApp"), TextStyle::headline, phoneBlock);
    m_phone = new QLineEdit(phoneBlock);
    m_phone->setObjectName(QStringLiteral("ContactPreferencePhoneField"));
    // The placeholder is only a format hint; the field itself checks nothing.
    m_phone->setPlaceholderText(QStringLiteral("+44 7000 000000"));
    m_phone->setAccessibleName(caption->text());
    m_phone->setClearButtonEnabled(false);
    // The buddy link makes the caption's mnemonic and accessibility point at the field.
    caption->setBuddy(m_phone);
    m_phoneNote = ViewStyle::label(QString(), TextStyle::caption, phoneBlock);
    m_phoneNote->setObjectName(block + QStringLiteral(".PhoneNote"));
    m_phoneNote->setWordWrap(true);
    ViewStyle::applySecondary(m_phoneNote);
    stack->addWidget(caption);
    stack->addWidget(m_phone);
    stack->addWidget(m_phoneNote);

    // textChanged, not textEdited: assistive technologies set the text without an edit.
    connect(m_phone, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Each change goes to the store unchanged; refresh() then shows whatever note the store's
        // state produces, such as an error.
        m_store->setContactPreferencePhoneNumber(text);
        refresh();
    });
    return phoneBlock;
}

QWidget *ContactPreferencesWidget::buildChangesBar(QWidget *parent)
{
    auto *bar = new QWidget(parent);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_unsaved = ViewStyle::label(QStringLiteral("Unsaved changes"), TextStyle::caption, QFont::DemiBold, bar);
    m_unsaved->setObjectName(QStringLiteral("ContactPreferenceUnsavedChangesLabel"));
    ViewStyle::applySecondary(m_unsaved);
    m_discard = borderedButton(QStringLiteral("Discard"), QStringLiteral("arrow.uturn.backward"), bar);
    m_discard->setObjectName(QStringLiteral("DiscardContactPreferencesButton"));
    m_save = prominentButton(QStringLiteral("Save changes"), QStringLiteral("checkmark.circle"), bar);
    m_save->setObjectName(QStringLiteral("SaveContactPreferencesButton"));
    row->addWidget(m_unsaved);
    row->addStretch(1);
    row->addWidget(m_discard);
    row->addWidget(m_save);

    // Discard resets the store's edits, and refresh() writes the restored values back into the
    // switches and the phone field.
    connect(m_discard, &QPushButton::clicked, this, [this] {
        m_store->discardContactPreferenceChanges();
        refresh();
    });
    connect(m_save, &QPushButton::clicked, this, &ContactPreferencesWidget::save);
    return bar;
}

QWidget *ContactPreferencesWidget::buildProgress()
{
    const QString text = QStringLiteral("Updating contact preferences");
    m_progress = new QWidget(this);
    m_progress->setObjectName(block + QStringLiteral(".Progress"));
    // The same text names the indicator row for assistive technologies, since the busy indicator
    // itself has no text.
    m_progress->setAccessibleName(text);
    auto *row = new QHBoxLayout(m_progress);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    QLabel *label = ViewStyle::label(text, TextStyle::callout, m_progress);
    ViewStyle::applySecondary(label);
    // Indicator size 14 is passed to BusyIndicator.
    row->addWidget(new BusyIndicator(14, m_progress));
    row->addWidget(label);
    row->addStretch(1);
    return m_progress;
}

QWidget *ContactPreferencesWidget::buildConsent()
{
    auto *consent = new QWidget(this);
    QVBoxLayout *stack = column(consent, 8);
    auto *divider = new QFrame(consent);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    QLabel *paragraph = ViewStyle::label(
        QStringLiteral("By enabling your selected text message preferences, you consent to receive transactional "
                       "text messages (such as order updates and account notifications) and/or marketing text "
                       "messages (such as offers, promotions and reminders) from Pennavorth Ltd, including messages "
                       "sent using an automatic telephone dialling system where applicable. Your consent to "
                       "marketing messages is not a condition of purchase. Message frequency varies. Message and "
                       "data rates may apply. You can opt out of marketing messages at any time by replying STOP or "
                       "using the unsubscribe link where available. Transactional messages may still be sent where "
                       "necessary to provide services you have requested."),
        TextStyle::caption, consent);
    paragraph->setWordWrap(true);
    ViewStyle::applySecondary(paragraph);
    stack->addWidget(divider);
    stack->addWidget(paragraph);

    auto *links = new QHBoxLayout;
    links->setSpacing(14);
    using Destination = ExternalLinkService::Destination;
    // Each title is paired with the link service destination it opens.
    const std::pair<QString, Destination> targets[] = {
        { QStringLiteral("Mobile terms"), Destination::legalMobileTermsOfService },
        { QStringLiteral("Privacy policy"), Destination::legalPrivacyPolicy },
    };
    for (const auto &[title, destination] : targets) {
        QPushButton *link = linkButton(title, consent);
        Typography::setFont(link, { TextStyle::caption, QFont::DemiBold });
        setBlockObjectName(link, block);
        // A page whose address cannot be formed is left out.
        link->setVisible(m_links->url(destination).has_value());
        links->addWidget(link);
        // The destination is captured by value, so each button keeps the target it was built with.
        connect(link, &QPushButton::clicked, this, [this, destination] { m_links->open(destination); });
    }
    links->addStretch(1);
    stack->addLayout(links);
    return consent;
}

void ContactPreferencesWidget::save()
{
    // The button can stay enabled for one pass after a save starts elsewhere: one request per press.
    if (m_store->canSaveContactPreferences())
        m_store->startDetached([](std::shared_ptr<AppStore> store) { return store->saveContactPreferences(); });
    // Runs whether or not a save started, so the button states catch up with the store.
    refresh();
}

void ContactPreferencesWidget::retry()
{
    // Unlike save(), retry is not guarded; each press starts another load.
    m_store->startDetached([](std::shared_ptr<AppStore> store) { return store->loadContactPreferences(); });
    refresh();
}

void ContactPreferencesWidget::refresh()
{
    // The presentation is rebuilt from scratch on each call, so no widget state carries over
    // between calls.
    m_presentation = presentContactPreferences(contactPreferencesInputs(*m_store));
    const ContactPreferencesPresentation &p = m_presentation;

    m_table->setVisible(p.showsTable);
    for (std::size_t index = 0; index < m_rows.size(); ++index) {
        m_rows[index]->setContent(p.rows[index].row);
        showMessage(m_issues[index], p.rows[index].issue);
    }

    // Text is set only when it differs, so the caret and selection survive a refresh caused by
    // typing.
    if (m_phone->text() != m_store->contactPreferencePhoneNumber()) {
        // The blocker stops the textChanged handler from writing the same number back and calling
        // refresh() again from inside refresh().
        const QSignalBlocker blocker(m_phone);
        m_phone->setText(m_store->contactPreferencePhoneNumber());
    }
    m_phone->setEnabled(p.phoneEnabled);
    setTextIfChanged(m_phoneNote, p.phoneNote);
    // The accessible description follows the visible note, so screen readers hear the same hint or
    // error.
    if (m_phone->accessibleDescription() != p.phoneNote)
        m_phone->setAccessibleDescription(p.phoneNote);
    // m_phoneNoteIsError remembers which style was last applied; it starts false, matching the
    // applySecondary call in buildPhoneBlock, so restyling happens only on a change.
    if (m_phoneNoteIsError != p.phoneNoteIsError) {
        m_phoneNoteIsError = p.phoneNoteIsError;
        if (p.phoneNoteIsError)
            ViewStyle::applyColour(m_phoneNote, readableColour(Colours::red, m_phoneNote->palette()));
        else
            ViewStyle::applySecondary(m_phoneNote);
    }

    m_unsaved->setVisible(p.showsUnsavedChanges);
    m_discard->setEnabled(p.discardEnabled);
    m_save->setEnabled(p.saveEnabled);
    m_progress->setVisible(p.showsProgress);
    showMessage(m_message, p.message);
    m_retry->setVisible(p.showsRetry);
}

} // namespace velmorant::ui
