/*
 * Builds the widgets of one questionnaire step from a SellPagePresentation and later refreshes
 * them in place. The constructor picks one of three layouts by step: specification groups of
 * locked tiles, the info step's yes/no question rows, or, for every other step, a heading,
 * optional battery readings, an assessment notice and answer tiles. Each builder keeps the widgets
 * it creates in vectors in presentation order, and apply() walks those vectors alongside the new
 * presentation's lists, so an update lands on the right widget only while order and counts stay
 * the same. Choices leave the page only through the answerChosen signal.
 */
#include "ui/screens/SellOnboardingPages.h"

#include "ui/screens/ScreenWidgets.h"
#include "ui/shared/AdaptiveGridLayout.h"
#include "ui/shared/Colours.h"
#include "ui/shared/SellBinaryQuestionRow.h"
#include "ui/shared/SellNotices.h"
#include "ui/shared/SellTiles.h"
#include "ui/shared/StateMessage.h"
#include "ui/shared/StatusPresentation.h"
#include "ui/shared/ViewStyle.h"
#include "ui/shared/WidgetText.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velmorant::ui {

namespace {

// Column width bounds for tileGrid's adaptive grid, and the gap between tiles that both tileGrid
// and tilePair use.
constexpr int tileMinimumWidth = 145;
constexpr int tileMaximumWidth = 210;
constexpr int tileSpacing = 10;

// A plain horizontal rule whose colour is a faint primary colour taken from the line's own
// palette; it follows each specification group.
QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    QPalette faint = line->palette();
    faint.setColor(QPalette::WindowText, primaryColour(faint, 0.12));
    line->setPalette(faint);
    return line;
}

// Group headings and step headings share this builder, so all of them carry the same object name.
SymbolTextLabel *questionHeading(const QString &text, const QString &symbol, QWidget *parent)
{
    auto *heading = new SymbolTextLabel(text, symbol, TextStyle::title3, QFont::DemiBold, parent);
    heading->setObjectName(QStringLiteral("SellQuestionHeading"));
    return heading;
}

// Adaptive columns 145 to 210 wide, kept at the leading edge.
QWidget *tileGrid(QWidget *parent, AdaptiveGridLayout *&grid)
{
    // The holder goes into the column and parents the tiles; the layout comes back through the
    // grid reference so the caller can add tiles to it.
    auto *holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("SellTileGrid"));
    grid = new AdaptiveGridLayout(tileMinimumWidth, tileSpacing, holder);
    grid->setMaximumColumnWidth(tileMaximumWidth);
    return holder;
}

// Two tiles side by side across the column.
QWidget *tilePair(QWidget *parent, AdaptiveGridLayout *&grid)
{
    auto *holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("SellTilePair"));
    // A fixed two columns per row with a minimum width of 1, so the pair splits the row at any
    // width instead of wrapping.
    grid = new AdaptiveGridLayout(1, tileSpacing, holder);
    grid->setColumnsPerRow({ 2 });
    return holder;
}

} // namespace

SellOnboardingPage::SellOnboardingPage(const SellPagePresentation &presentation, QWidget *parent)
    : QWidget(parent)
    , m_presentation(presentation)
{
    // The step's enum text makes each step's page name distinct.
    setObjectName(QStringLiteral("SellOnboardingPage-") + enumText(presentation.step));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(22);
    m_title = ViewStyle::label(presentation.title, TextStyle::largeTitle, QFont::DemiBold, this);
    m_title->setObjectName(QStringLiteral("SellOnboardingPageTitle"));
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    // With the title as focus proxy, focus given to the page lands on the title at the top of the
    // step.
    setFocusPolicy(Qt::TabFocus);
    setFocusProxy(m_title);
    // The banner exists only if the first presentation has one; apply() updates its text later but
    // never adds or removes it.
    if (presentation.banner) {
        m_banner = new SellInformationBanner(*presentation.banner, this);
        column->addWidget(m_banner);
    }
    // Specification and info have their own builders; body, screen, battery and functionality all
    // share the heading, readings, notice and tiles path, with each part present only if the
    // presentation asks for it.
    if (presentation.step == SellOnboardingStep::specification) {
        buildSpecification(column);
    } else if (presentation.step == SellOnboardingStep::info) {
        buildQuestions(column);
    } else {
        if (presentation.heading)
            column->addWidget(questionHeading(*presentation.heading, presentation.headingSymbol, this));
        buildReadings(column);
        if (presentation.showsAssessmentNotice)
            column->addWidget(new SellAssessmentNotice(this));
        buildTiles(column);
    }
    // The stretch keeps the content at the top when the page is taller than what it holds.
    column->addStretch(1);
    // Texts and states the builders leave out, such as tile selection and the readings' accessible
    // names, are filled in here, so building and updating take the same path.
    apply(presentation);
}

void SellOnboardingPage::buildSpecification(QVBoxLayout *column)
{
    // Shown above the groups; the presentation sets it when the snapshot has no groups at all.
    if (const auto &message = m_presentation.noMatchMessage) {
        auto *noMatch = new StateMessage(*message, this);
        noMatch->setObjectName(QStringLiteral("SellSpecificationNoMatch"));
        column->addWidget(noMatch);
    }
    for (const SellSpecificationGroupText &group : m_presentation.groups) {
        auto *block = new QWidget(this);
        block->setObjectName(QStringLiteral("SellSpecificationGroup"));
        auto *stack = new QVBoxLayout(block);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(12);
        stack->addWidget(questionHeading(group.heading, group.symbol, block));
        AdaptiveGridLayout *grid = nullptr;
        QWidget *tiles = tileGrid(block, grid);
        // Specification tiles are display only: no click is connected, and apply() never updates
        // them.
        for (const LockedSpecificationOption &option : group.options)
            grid->addWidget(new LockedSpecificationTile(option, tiles));
        stack->addWidget(tiles);
        column->addWidget(block);
        // A rule follows every group, the last included, so a review message always sits below a
        // rule.
        column->addWidget(divider(this));
    }
    if (const auto &message = m_presentation.reviewMessage) {
        auto *review = new StateMessage(*message, this);
        review->setObjectName(QStringLiteral("SellSpecificationReview"));
        column->addWidget(review);
    }
}

void SellOnboardingPage::buildReadings(QVBoxLayout *column)
{
    // No readings means no row, which leaves m_readingItems empty so apply() skips readings.
    if (m_presentation.readings.empty())
        return;
    auto *readings = new QWidget(this);
    readings->setObjectName(QStringLiteral("SellBatteryReadings"));
    auto *row = new QHBoxLayout(readings);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(28);
    // The reading symbols are sized from the line height of the title3 font that the values use.
    const int symbolSize = QFontMetrics(Typography::font(TextStyle::title3)).height();
    for (const SellReadingText &reading : m_presentation.readings) {
        auto *item = new QWidget(readings);
        item->setObjectName(QStringLiteral("SellBatteryReading"));
        auto *line = new QHBoxLayout(item);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        line->addWidget(ScreenWidgets::symbolLabel(
                            reading.symbol, symbolSize, symbolSize + 4, accentColour(palette(), symbolContrast), item),
            0, Qt::AlignVCenter);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel *title = ViewStyle::label(reading.title, TextStyle::callout, item);
        ViewStyle::applySecondary(title);
        QLabel *value = ViewStyle::label(reading.value, TextStyle::title3, QFont::DemiBold, item);
        value->setObjectName(QStringLiteral("SellBatteryReadingValue"));
        texts->addWidget(title);
        texts->addWidget(value);
        line->addLayout(texts);
        row->addWidget(item);
        // Items and values are kept at matching indices; apply() uses the index to update a value
        // and its item's accessible name.
        m_readingItems.push_back(item);
        m_readingValues.push_back(value);
    }
    row->addStretch(1);
    column->addWidget(readings);
}

void SellOnboardingPage::buildTiles(QVBoxLayout *column)
{
    AdaptiveGridLayout *grid = nullptr;
    // The four grades share the adaptive grid; two answers sit side by side.
    QWidget *holder = m_presentation.tiles.size() > 2 ? tileGrid(this, grid) : tilePair(this, grid);
    for (const SellTileText &text : m_presentation.tiles) {
        // Lock mode holds for all tiles of a page, so only one of m_lockedTiles and
        // m_selectionTiles is ever filled.
        if (m_presentation.tilesLocked) {
            auto *tile = new LockedBatteryTile(text.title, text.detail, holder);
            grid->addWidget(tile);
            m_lockedTiles.push_back(tile);
            continue;
        }
        auto *tile = new SellSelectionTile(text.title, text.detail, holder);
        // The captured index is the tile's position in m_selectionTiles, which matches its
        // position in tiles because on an unlocked page every tile lands there in order.
        const std::size_t index = m_selectionTiles.size();
        // The lambda reads m_presentation at click time, so after apply() it emits the answer of
        // the latest presentation; an equal tile count keeps the index in range.
        connect(tile, &QAbstractButton::clicked, this, [this, index] {
            // The answer as the page shows it now; the page is not touched after the signal.
            emit answerChosen(m_presentation.tiles[index].answer);
        });
        grid->addWidget(tile);
        m_selectionTiles.push_back(tile);
    }
    column->addWidget(holder);
    // Shown only when the presentation asks the owner to choose by hand; the accessible name set
    // on the whole row lets it read as one element with its symbol.
    if (m_presentation.manualChoiceNote) {
        auto *note = new QWidget(this);
        note->setObjectName(QStringLiteral("SellBatteryManualChoice"));
        auto *row = new QHBoxLayout(note);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        QLabel *text = ViewStyle::label(*m_presentation.manualChoiceNote, TextStyle::body, note);
        text->setWordWrap(true);
        ViewStyle::applySecondary(text);
        const int size = text->fontMetrics().height();
        row->addWidget(
            ScreenWidgets::symbolLabel(QStringLiteral("hand.tap"), size, size + 2, secondaryColour(palette()), note), 0,
            Qt::AlignTop);
        row->addWidget(text, 1);
        note->setAccessibleName(*m_presentation.manualChoiceNote);
        column->addWidget(note);
    }
}

void SellOnboardingPage::buildQuestions(QVBoxLayout *column)
{
    for (const SellQuestionText &question : m_presentation.questions) {
        auto *row = new SellBinaryQuestionRow(question.title, question.symbol, this);
        // The field is copied into the lambda, so each row emits its own field with the yes or no
        // it reports.
        const SellAnswerField field = question.field;
        connect(row, &SellBinaryQuestionRow::selected, this, [this, field](bool value) {
            emit answerChosen(SellAnswer { field, value });
        });
        column->addWidget(row);
        m_questions.push_back(row);
    }
}

void SellOnboardingPage::apply(const SellPagePresentation &presentation)
{
    // Stored first so click handlers read the answers of this presentation.
    m_presentation = presentation;
    setTextIfChanged(m_title, presentation.title);
    if (m_banner && presentation.banner)
        m_banner->setText(*presentation.banner);
    // Bounded by both sizes, so a presentation with fewer readings leaves the extra widgets as
    // they were and neither vector is read past its end.
    for (std::size_t index = 0; index < m_readingValues.size() && index < presentation.readings.size(); ++index) {
        const SellReadingText &reading = presentation.readings[index];
        setTextIfChanged(m_readingValues[index], reading.value);
        // One element reading as its title and value together.
        m_readingItems[index]->setAccessibleName(reading.title + QStringLiteral(", ") + reading.value);
    }
    // Selection tiles take both detail and selection; locked tiles take selection only, so their
    // detail stays as built.
    for (std::size_t index = 0; index < presentation.tiles.size(); ++index) {
        const SellTileText &text = presentation.tiles[index];
        if (index < m_selectionTiles.size()) {
            m_selectionTiles[index]->setDetail(text.detail);
            m_selectionTiles[index]->setSelected(text.isSelected);
        }
        if (index < m_lockedTiles.size())
            m_lockedTiles[index]->setSelected(text.isSelected);
    }
    for (std::size_t index = 0; index < m_questions.size() && index < presentation.questions.size(); ++index) {
        const SellQuestionText &question = presentation.questions[index];
        // Title, symbol, selection, badge and lock are set again on every apply, so a question
        // such as the keyboard layout can turn locked with a badge without rebuilding the row.
        m_questions[index]->setTitle(question.title, question.symbol);
        m_questions[index]->setState(question.selection, question.badge, question.isLocked);
    }
}

} // namespace velmorant::ui
