// The questionnaire's tiles, yes/no rows, notices and the "My Mac" summary widget: how a choice
// looks, what a click does (it asks, it never selects by itself), identifiers and texts.
#include "support/ui/Screenshot.h"
#include "ui/shared/Colours.h"
#include "ui/shared/SellBinaryQuestionRow.h"
#include "ui/shared/SellNotices.h"
#include "ui/shared/SellOnboardingSummaryView.h"
#include "ui/shared/SellTiles.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velmorant::ui {

namespace sell_questionnaire_components_test {
namespace {

// The table covers each pairing of no answer, this answer or the other answer with locked or
// unlocked. Selected and accent are set only when the selection equals the button's value. A
// locked button is never enabled. Only an unlocked button keeps opacity 1.0 whatever the
// selection, while a locked one dims to 0.5 unless it holds the answer. For example, selection
// false, value false, locked gives { true, true, 1.0, false }.
TEST(SellQuestionnaireComponentsTest, ChoiceButtonLooks)
{
    struct Case
    {
        const char *name;
        // nullopt stands for an unanswered question; value is the answer this particular button
        // represents.
        std::optional<bool> selection;
        bool value;
        bool locked;
        SellChoiceLook look; // selected, accent, opacity, enabled
    };
    const Case cases[] = {
        { "no answer", std::nullopt, true, false, { false, false, 1.0, true } },
        { "no answer, locked", std::nullopt, false, true, { false, false, 0.5, false } },
        { "this answer", true, true, false, { true, true, 1.0, true } },
        { "this answer, locked", false, false, true, { true, true, 1.0, false } },
        { "the other answer", false, true, false, { false, false, 1.0, true } },
        { "the other answer, locked", true, false, true, { false, false, 0.5, false } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(sellBinaryChoiceLook(c.selection, c.value, c.locked), c.look) << c.name;

    // A locked battery tile stays enabled whether selected or not. Unselected, it dims to 0.55,
    // not the 0.5 that a locked yes/no button uses.
    EXPECT_EQ(lockedBatteryTileLook(true), (SellChoiceLook { true, true, 1.0, true }));
    EXPECT_EQ(lockedBatteryTileLook(false), (SellChoiceLook { false, false, 0.55, true }));

    QPalette palette;
    palette.setColor(QPalette::Highlight, QColor(10, 20, 30));
    palette.setColor(QPalette::WindowText, QColor(200, 200, 200));
    // An unselected battery look takes the palette's WindowText and uses its opacity as alpha,
    // here 200,200,200 at 0.55. A selected one returns the Highlight colour unchanged, at full
    // alpha.
    EXPECT_EQ(lockedBatteryTileLook(false).foregroundColour(palette),
        QColor::fromRgbF(200 / 255.f, 200 / 255.f, 200 / 255.f, 0.55f));
    EXPECT_EQ(lockedBatteryTileLook(true).foregroundColour(palette), QColor(10, 20, 30));
    // The outline follows the two flags, not the first number. With the second flag set it is
    // Highlight at 0.8 alpha. With only the third set it is WindowText at 0.08 alpha.
    EXPECT_EQ((SellChoiceTileStyle { 14, true, false }).outlineColour(palette),
        QColor::fromRgbF(10 / 255.f, 20 / 255.f, 30 / 255.f, 0.8f));
    EXPECT_EQ((SellChoiceTileStyle { 24, false, true }).outlineColour(palette),
        QColor::fromRgbF(200 / 255.f, 200 / 255.f, 200 / 255.f, 0.08f));
}

// The accessible name always appends ", locked" and adds ", selected" for a selected option. The
// identifier is "SpecificationOption-" plus the id exactly as given. The third case shows that
// spaces and a slash are neither trimmed nor stripped.
TEST(SellQuestionnaireComponentsTest, SpecificationOptionNamesAndIdentifiers)
{
    struct Case
    {
        LockedSpecificationOption option;
        const char *accessibleName;
        const char *identifier;
    };
    const Case cases[] = {
        { { "812", "M1 Pro", {}, {}, true, false }, "M1 Pro, locked, selected", "SpecificationOption-812" },
        { { "811", "M1 Max", {}, {}, false, false }, "M1 Max, locked", "SpecificationOption-811" },
        { { " a/b ", "Unknown option (ID a/b)", {}, {}, true, true }, "Unknown option (ID a/b), locked, selected",
            "SpecificationOption- a/b " },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(lockedSpecificationAccessibleName(c.option), QLatin1String(c.accessibleName));
        EXPECT_EQ(specificationOptionIdentifier(c.option), QLatin1String(c.identifier));
        // The tile must apply the same two helpers to its own objectName and accessibleName, so
        // widget lookups by identifier find it.
        const LockedSpecificationTile tile(c.option);
        EXPECT_EQ(tile.objectName(), QLatin1String(c.identifier));
        EXPECT_EQ(tile.accessibleName(), QLatin1String(c.accessibleName));
        // The second line only for an option this computer added itself.
        EXPECT_EQ(tile.findChild<QLabel *>(QStringLiteral("LockedSpecificationDetected"))->isVisibleTo(&tile),
            c.option.wasInjected);
    }
    // Condition identifiers keep the label's space, unlike summary-row identifiers, which keep
    // only letters.
    EXPECT_EQ(
        sellConditionIdentifier(QStringLiteral("Poor condition")), QStringLiteral("SellCondition-Poor condition"));

    // Catalogue names are shown as delivered, never as markup.
    const LockedSpecificationTile marked({ "9", "<b>M2</b> &amp;", {}, {}, false, false });
    // PlainText keeps the tags and the entity literal. Under rich text, "<b>M2</b> &amp;" would
    // render as a bold "M2 &" and this comparison on the shown text would lose its point.
    const auto *name = marked.findChild<QLabel *>(QStringLiteral("LockedSpecificationName"));
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    EXPECT_EQ(name->text(), QStringLiteral("<b>M2</b> &amp;"));
}

TEST(SellQuestionnaireComponentsTest, ATileAsksAndShowsSelectionOnlyWhenTold)
{
    SellSelectionTile tile(QStringLiteral("Good condition"), QStringLiteral("Minor scratches."));
    // The 200x150 size keeps both click points below inside the tile, one near the top and one in
    // the bottom-left corner, over the labels.
    tile.resize(200, 150);
    tile.show();
    // The clicks below need a mapped, exposed window to be delivered, so the test stops here
    // rather than counting clicks that never arrived.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tile));
    EXPECT_EQ(tile.objectName(), QStringLiteral("SellCondition-Good condition"));
    EXPECT_EQ(tile.accessibleName(), QStringLiteral("Good condition"));
    EXPECT_EQ(tile.accessibleDescription(), QStringLiteral("Minor scratches."));
    EXPECT_TRUE(tile.isCheckable());
    int asked = 0;
    // The clicked signal is the tile's only way of asking, so counting it measures every request.
    QObject::connect(&tile, &QAbstractButton::clicked, [&] { ++asked; });

    // A click anywhere in the tile, the labels included, asks; selection waits for the answer.
    QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(100, 20));
    QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(4, 140));
    EXPECT_EQ(asked, 2);
    // Although checkable, the tile must not toggle itself on click. Only setSelected changes the
    // checked state.
    EXPECT_FALSE(tile.isChecked());
    tile.setSelected(true);
    EXPECT_TRUE(tile.isChecked());
    // The selected tile asks again and stays selected.
    tile.click();
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(tile.isChecked());
    // Space is the keyboard form of a click. It must emit clicked as well and, like the mouse,
    // leave the selected tile checked.
    QTest::keyClick(&tile, Qt::Key_Space);
    EXPECT_EQ(asked, 4);
    EXPECT_TRUE(tile.isChecked());
}

TEST(SellQuestionnaireComponentsTest, QuestionRowChoicesAndLocks)
{
    SellBinaryQuestionRow row(QStringLiteral("British Keyboard Layout?"), QStringLiteral("flag"));
    row.resize(500, 120);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    std::vector<bool> asked;
    // selected(bool) carries the value of the pressed choice. The values are recorded in order, so
    // both repeats and order are checked.
    QObject::connect(&row, &SellBinaryQuestionRow::selected, [&](bool value) { asked.push_back(value); });
    SellChoiceButton *yes = row.yesButton();
    SellChoiceButton *no = row.noButton();
    EXPECT_EQ(yes->accessibleName(), QStringLiteral("Yes"));
    EXPECT_EQ(no->accessibleName(), QStringLiteral("No"));
    EXPECT_EQ(yes->accessibleDescription(), QStringLiteral("British Keyboard Layout?"));
    EXPECT_EQ(no->accessibleDescription(), QStringLiteral("British Keyboard Layout?"));
    // The badge stays hidden until setState supplies a text.
    EXPECT_FALSE(row.badge()->isVisible());

    QTest::mouseClick(no, Qt::LeftButton);
    EXPECT_EQ(asked, std::vector<bool> { false });
    EXPECT_FALSE(no->isChecked());
    // The arguments are used here as the answer, an optional badge text and the lock flag. Only
    // this call, not the earlier click, checks "No" and leaves "Yes" unchecked.
    row.setState(false, std::nullopt, false);
    EXPECT_TRUE(no->isChecked());
    EXPECT_FALSE(yes->isChecked());
    // Pressing the already-selected "No" still asks, which is why false appears twice in the
    // expected list.
    QTest::mouseClick(no, Qt::LeftButton);
    QTest::mouseClick(yes, Qt::LeftButton);
    EXPECT_EQ(asked, (std::vector<bool> { false, false, true }));

    // A badge alone does not lock.
    row.setState(true, QStringLiteral("Detected"), false);
    EXPECT_TRUE(row.badge()->isVisible());
    EXPECT_EQ(row.badgeText(), QStringLiteral("Detected"));
    QTest::mouseClick(no, Qt::LeftButton);
    // A fourth entry means the unlocked click went through even with the badge showing.
    EXPECT_EQ(asked.size(), 4u);

    // Locked: neither choice can be pressed, by mouse or key; the answer stays at full strength.
    row.setState(true, QStringLiteral("Detected"), true);
    // Clearing here means any emission from the locked presses below would make the list
    // non-empty.
    asked.clear();
    QTest::mouseClick(no, Qt::LeftButton);
    QTest::mouseClick(yes, Qt::LeftButton);
    QTest::keyClick(no, Qt::Key_Space);
    EXPECT_TRUE(asked.empty());
    // These looks match the "this answer, locked" and "the other answer, locked" rows of the look
    // table, so the row feeds its state into sellBinaryChoiceLook.
    EXPECT_EQ(yes->look(), (SellChoiceLook { true, true, 1.0, false }));
    EXPECT_EQ(no->look(), (SellChoiceLook { false, false, 0.5, false }));
    EXPECT_TRUE(yes->isChecked());
    // Inside a 500-wide row, each button is still capped in width and kept at least its minimum
    // height.
    EXPECT_LE(yes->width(), SellChoiceButton::maximumButtonWidth);
    EXPECT_GE(yes->height(), SellChoiceButton::minimumButtonHeight);
}

TEST(SellQuestionnaireComponentsTest, LockedBatteryTilesAndNotices)
{
    // A freshly built tile is unselected, so it starts at the dimmed 0.55.
    LockedBatteryTile tile(QStringLiteral("Bad"), QStringLiteral("Over 1000 cycles or below 80% original capacity."));
    EXPECT_EQ(tile.look().opacity, 0.55);
    tile.setSelected(true);
    EXPECT_EQ(tile.look(), (SellChoiceLook { true, true, 1.0, true }));
    // The selected title takes accentColour of the tile's own palette, so a palette change reaches
    // the title.
    EXPECT_EQ(tile.findChild<QLabel *>(QStringLiteral("LockedBatteryTitle"))->palette().color(QPalette::WindowText),
        accentColour(tile.palette()));

    const SellAssessmentNotice notice;
    EXPECT_EQ(notice.text(),
        QStringLiteral("Upon delivery, we'll assess your Mac. If the details you've provided are inaccurate, you'll "
                       "receive a new offer. If you decline, we'll ship your Mac back to you free of charge."));
    // The assessment notice has fixed text and the exclamation symbol. The banner takes the
    // caller's text and uses the info symbol.
    EXPECT_EQ(notice.symbolName(), QStringLiteral("exclamationmark.circle"));
    const SellInformationBanner banner(QStringLiteral("<b>as typed</b>"));
    EXPECT_EQ(banner.symbolName(), QStringLiteral("info.circle"));
    EXPECT_EQ(banner.text(), QStringLiteral("<b>as typed</b>"));
    // The banner's text label is plain text, so the tags the caller typed stay visible as written.
    EXPECT_EQ(banner.findChild<QLabel *>(QStringLiteral("SellNoticeText"))->textFormat(), Qt::PlainText);

    // Long texts wrap: every tile and notice grows rather than cutting its text.
    const QString longText = QString(QStringLiteral("Screen coating wear and keyboard marks. ")).repeated(8);
    SellSelectionTile selection(QStringLiteral("Fair condition"), longText);
    SellNotice wrapped(QStringLiteral("info.circle"), Qt::blue, longText);
    // At width 180 the tile needs more than its minimum height, and the notice is taller at 300
    // than at 900. Both therefore wrap rather than clip.
    EXPECT_GT(selection.heightForWidth(180), SellSelectionTile::minimumTileHeight);
    EXPECT_GT(wrapped.heightForWidth(300), wrapped.heightForWidth(900));
}

// A summary with the PC's own lines; the view shows exactly the rows, each read as its value.
TEST(SellQuestionnaireComponentsTest, SummaryViewShowsTheRows)
{
    SellOnboardingSummaryView summary;
    EXPECT_EQ(summary.objectName(), QStringLiteral("SellOnboardingSummary"));
    DeviceProfile profile;
    profile.modelName = QStringLiteral("iMac");
    profile.modelIdentifier = QStringLiteral("iMac21,1");
    profile.chipName = QStringLiteral("Apple M1");
    SellOnboardingDraft draft;
    draft.answers.chargerIncluded = true;
    draft.answers.bodyCondition = TradeInConditionGrade::fair;
    // The steps include no battery step, so no battery line can appear, whatever furthestStep
    // holds.
    summary.setInputs(profile, { SellOnboardingStep::body, SellOnboardingStep::info }, draft);

    QStringList shown;
    // A row widget exists for every label in sellSummaryLabels order even when it is hidden. That
    // is why visibility, not presence, decides whether a line is shown.
    for (const QString &label : sellSummaryLabels()) {
        auto *row = summary.findChild<QWidget *>(sellSummaryRowIdentifier(label));
        ASSERT_TRUE(row) << label.toStdString();
        if (row->isVisibleTo(&summary))
            shown << row->objectName() + QLatin1Char('=') + row->accessibleName();
    }
    // Without a catalogue record there are no Screen Size or Year lines. The processor line drops
    // "Apple " from "Apple M1". The unset memory, graphics and storage read "Unknown …", and the
    // Model line is "name (identifier)".
    EXPECT_EQ(shown,
        QStringList({ "SellSummary-ProductRange=iMac", "SellSummary-Model=iMac (iMac21,1)",
            "SellSummary-Processor=M1 Processor", "SellSummary-MemoryRAM=Unknown Memory",
            "SellSummary-Graphics=Unknown Graphics", "SellSummary-Storage=Unknown SSD Storage",
            "SellSummary-BodyCondition=Fair Condition", "SellSummary-PowerCableCharger=Yes" }));
    // After the later rename to lower-case "imac", the symbol becomes "macbook", so the desktop
    // symbol depends on the exact model name.
    EXPECT_EQ(summary.symbolName(), QStringLiteral("desktopcomputer"));
    auto *value = summary.findChild<QWidget *>(QStringLiteral("SellSummary-Model"))
                      ->findChild<QLabel *>(QStringLiteral("SellSummaryValue"));
    EXPECT_EQ(value->text(), QStringLiteral("iMac (iMac21,1)"));
    EXPECT_EQ(value->textFormat(), Qt::PlainText);
    // Values are plain text and selectable with the mouse, so a reader can copy a model
    // identifier.
    EXPECT_TRUE(value->textInteractionFlags() & Qt::TextSelectableByMouse);

    // New inputs hide lines that went and show new ones, on the same widgets.
    draft.answers.chargerIncluded.reset();
    profile.modelName = QStringLiteral("imac");
    summary.setInputs(profile, { SellOnboardingStep::body, SellOnboardingStep::info }, draft);
    EXPECT_FALSE(summary.findChild<QWidget *>(QStringLiteral("SellSummary-PowerCableCharger"))->isVisibleTo(&summary));
    EXPECT_EQ(summary.findChild<QWidget *>(QStringLiteral("SellSummary-ProductRange"))->accessibleName(),
        QStringLiteral("imac"));
    EXPECT_EQ(summary.symbolName(), QStringLiteral("macbook"));
    summary.resize(340, 600);
    // The resize sets a fixed layout before the screenshot is saved at the same 340x600 size.
    test::saveScreenshot(summary, QStringLiteral("sell-summary"), QSize(340, 600));
}

} // namespace
} // namespace sell_questionnaire_components_test

} // namespace velmorant::ui
