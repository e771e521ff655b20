// The battery screen's own widgets: the help button, the monitor chart and the save chooser.
#include "support/Await.h"
#include "support/FakeSaveFileChooser.h"
#include "support/ui/Contrast.h"
#include "support/ui/Palettes.h"
#include "support/ui/Screenshot.h"
#include "ui/screens/BatteryChartView.h"
#include "ui/screens/BatteryHelpButton.h"
#include "ui/screens/DialogSaveFileChooser.h"
#include "ui/shared/Colours.h"

#include <QApplication>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>

#include <gtest/gtest.h>

namespace velmorant::ui {

namespace battery_widgets_test {
namespace {

const QTimeZone london("Europe/London");

// Parses a fixed ISO-8601 literal and dereferences the parse result without checking it, so only
// well-formed literals are passed here.
Date at(const char *iso)
{
    return *iso8601::parse(QString::fromLatin1(iso));
}

// Each button owns its popup. Opening one leaves the other closed. The popup's label has a fixed
// width and grows downward, is inset from the popup's contents, and opens below the button.
TEST(BatteryHelpButtonTest, TogglesItsOwnPopupAndAPressOnItClosesWithoutReopening)
{
    QWidget window;
    auto *first
        = new BatteryHelpButton(QStringLiteral("Maximum capacity compares how much charge your battery can "
                                               "hold now with when it was new. The kernel provides the official "
                                               "battery condition."),
            QStringLiteral("About maximum capacity"), &window);
    auto *second = new BatteryHelpButton(QStringLiteral("Other"), QStringLiteral("About Charge Limit"), &window);
    second->move(100, 0);
    window.resize(300, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(first->accessibleName(), QStringLiteral("About maximum capacity"));
    EXPECT_EQ(first->property("symbolName").toString(), QStringLiteral("questionmark.circle"));
    EXPECT_FALSE(first->isPresented());

    QTest::mouseClick(first, Qt::LeftButton);
    ASSERT_TRUE(first->isPresented());
    EXPECT_FALSE(second->isPresented());
    const QLabel *text = first->popup()->findChild<QLabel *>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->width(), BatteryHelpButton::textWidth);
    // The help text is long enough that, at the fixed width, it must wrap onto more than two
    // lines.
    EXPECT_GT(text->height(), 2 * text->fontMetrics().height()) << "a long text wraps: it grows in height, not width";
    // The label sits 14 pixels in from the popup's contents rect on both axes.
    EXPECT_EQ(text->geometry().topLeft(), first->popup()->contentsRect().topLeft() + QPoint(14, 14));
    // In global coordinates, the popup's top edge is at or below the button's bottom edge, so the
    // popup never covers the button.
    EXPECT_GE(first->popup()->mapToGlobal(QPoint(0, 0)).y(), first->mapToGlobal(QPoint(0, first->height())).y());

    // The press on the button reaches the open popup, which closes and keeps the press to itself;
    // a press passed on would make the release a click that opens it again.
    const QPoint onButton = first->popup()->mapFromGlobal(first->mapToGlobal(first->rect().center()));
    QTest::mousePress(first->popup(), Qt::LeftButton, {}, onButton);
    QApplication::processEvents();
    EXPECT_FALSE(first->isPresented());
    // The release goes to the button itself, as it would if the popup had passed the press on; the
    // popup must stay closed.
    QTest::mouseRelease(first, Qt::LeftButton, {}, first->rect().center());
    QApplication::processEvents();
    EXPECT_FALSE(first->isPresented()) << "the closing press does not reopen it";

    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_TRUE(first->isPresented()) << "the next press opens it again";
    // The point (-50, -50) lies outside the popup's own rect, so the click counts as outside.
    QTest::mouseClick(first->popup(), Qt::LeftButton, {}, QPoint(-50, -50));
    QApplication::processEvents();
    EXPECT_FALSE(first->isPresented()) << "a click outside closes it";
}

// Builds 73 samples five minutes apart, from six hours before end to end inclusive. The percentage
// is 100 - minute / 4 with integer division: minute 0 gives 100, minute 200 gives 50, and minute
// 360 gives 10.
std::vector<BatteryMonitorSample> sixHours(Date end)
{
    std::vector<BatteryMonitorSample> samples;
    for (int minute = 0; minute <= 360; minute += 5)
        samples.push_back({ end.addingSeconds(-21600 + minute * 60.0), 100 - minute / 4, std::nullopt, false, {} });
    return samples;
}

class BatteryChartViewTest : public testing::Test
{
protected:
    // The domain is derived from the samples and the fixed end, and the view gets a definite size
    // so that view positions map to times and percentages.
    void SetUp() override
    {
        chart.setSamples(samples, BatteryChartGeometry::domain(samples, end), london);
        chart.resize(600, 240);
        chart.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    }

    const Date end = at("2026-07-01T09:30:00Z");
    const std::vector<BatteryMonitorSample> samples = sixHours(end);
    BatteryChartView chart;
};

TEST_F(BatteryChartViewTest, HoverSelectsTheNearestSampleAndLeavingClears)
{
    EXPECT_EQ(chart.accessibleName(), QStringLiteral("Battery charge over the last six hours"));
    EXPECT_EQ(chart.hourMarks().size(), 6u) << "04:30 to 10:30 local: 05:00 to 10:00";

    const BatteryMonitorSample &target = samples[40];
    // One minute after sample 40 at 50% height. Its neighbours are five minutes away, so sample 40
    // is still the nearest.
    QTest::mouseMove(chart.viewport(), chart.viewPosition(target.capturedAt.addingSeconds(60), 50));
    ASSERT_TRUE(chart.selectedSample());
    EXPECT_EQ(*chart.selectedSample(), target);
    // Sample 40 is minute 200: 50%, captured 160 minutes before 09:30Z, which is 06:50Z and 07:50
    // in London summer time.
    EXPECT_EQ(chart.readoutText(), QStringLiteral("50% \u00b7 07:50:00"));
    chart.setEmptyTextVisible(false);
    test::saveScreenshot(chart, QStringLiteral("battery-chart-readout"));

    // (2, 2) lies in the view's margin, outside the plot area, so no sample is selected.
    QTest::mouseMove(chart.viewport(), QPoint(2, 2));
    EXPECT_FALSE(chart.selectedSample()) << "outside the plot area";
    QTest::mouseMove(chart.viewport(), chart.viewPosition(target.capturedAt, 50));
    EXPECT_TRUE(chart.selectedSample());
    // A Leave event sent straight to the viewport clears the selection, even though the pointer
    // was last over a sample.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(chart.viewport(), &leave);
    EXPECT_FALSE(chart.selectedSample());
}

TEST_F(BatteryChartViewTest, ASelectionNoLongerPlottedMarksNothing)
{
    // One minute before the last sample, so the last sample is the nearest.
    QTest::mouseMove(chart.viewport(), chart.viewPosition(samples.back().capturedAt.addingSeconds(-60), 50));
    ASSERT_EQ(chart.selectedSample(), samples.back());

    // Drops the last sample, which is the selected one, and recomputes the domain for the shorter
    // series.
    const std::vector later(samples.begin(), samples.end() - 1);
    chart.setSamples(later, BatteryChartGeometry::domain(later, end), london);
    EXPECT_TRUE(chart.selectedSample()) << "kept until the pointer moves";
    // The readout stays empty because the selected sample is no longer among the plotted ones.
    EXPECT_TRUE(chart.readoutText().isEmpty());
}

// Hour labels thin out rather than run together, and the value axis and the empty chart's text
// read on the card in the light palette and both dark ones.
TEST(BatteryChartLayoutTest, LabelsStayApartAndReadOnTheCardInEveryPalette)
{
    const Date now = at("2026-07-01T09:30:00Z");
    for (const auto &[name, palette] : test::testPalettes()) {
        QApplication::setPalette(palette);
        // Three card widths: 280 is narrow enough that labels must thin out, and at 700 every hour
        // keeps its label.
        for (const int width : { 280, 400, 700 }) {
            SCOPED_TRACE(name.toStdString() + " " + std::to_string(width));
            QWidget card;
            auto *chart = new BatteryChartView(&card);
            // With no samples, the domain still ends at now, so hour marks and labels exist on the
            // empty chart.
            chart->setSamples({}, BatteryChartGeometry::domain({}, now), london);
            chart->setEmptyTextVisible(true);
            chart->resize(width, 200);
            card.resize(chart->size());
            card.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
            // Lets pending events run before label and plot geometry are read.
            QApplication::processEvents();

            const std::vector<QRectF> labels = chart->hourLabelRects();
            ASSERT_FALSE(labels.empty());
            if (width == 700)
                EXPECT_EQ(labels.size(), chart->hourMarks().size()) << "room for every hour";
            // A strict comparison: each label's left edge must lie beyond the previous label's
            // right edge, so labels that merely touch fail.
            for (std::size_t i = 1; i < labels.size(); ++i)
                EXPECT_GT(labels[i].left(), labels[i - 1].right()) << "labels " << i - 1 << " and " << i << " touch";
            for (const QRectF &label : labels)
                EXPECT_TRUE(QRectF(chart->rect()).contains(label));

            // Against the card the chart lies on: axis labels 3:1, the empty chart's text 4.5:1 on
            // its own plate of the card's colour, inside the plot, clear of the axis labels.
            const QColor cardColour = glassColour(palette);
            // Contrast is measured on the label colour as it shows over the card colour, not on
            // the raw colour.
            const QColor axisLabels = test::over(chart->valueAxis()->labelsColor(), cardColour);
            EXPECT_GE(test::contrastRatio(axisLabels, cardColour), 3.0) << axisLabels.name().toStdString();
            // rgb() returns the colour as opaque, so the grid line only has to match WindowText in
            // hue, ignoring any transparency.
            EXPECT_EQ(chart->valueAxis()->gridLineColor().rgb(), palette.color(QPalette::WindowText).rgb());
            const QLabel *empty = chart->emptyText();
            ASSERT_TRUE(empty->isVisible());
            // Auto-filling with the card's Window colour gives the empty text an opaque plate, so
            // anything drawn beneath it cannot lower its contrast.
            EXPECT_TRUE(empty->autoFillBackground());
            EXPECT_EQ(empty->palette().color(QPalette::Window), cardColour);
            const QColor emptyText = test::over(empty->palette().color(QPalette::WindowText), cardColour);
            EXPECT_GE(test::contrastRatio(emptyText, cardColour), 4.5) << emptyText.name().toStdString();
            // The plot area is mapped from chart to scene to view coordinates, so it can be
            // compared with the label's widget geometry.
            const QRect plot
                = chart->mapFromScene(chart->chart()->mapRectToScene(chart->chart()->plotArea())).boundingRect();
            EXPECT_TRUE(plot.contains(empty->geometry())) << "the text stays inside the plot";
            // A height below heightForWidth would cut off the last wrapped lines of the text.
            EXPECT_GE(empty->height(), empty->heightForWidth(empty->width())) << "the text is whole";
            if (width == 280)
                test::saveScreenshot(card, QStringLiteral("battery-chart-empty-280-") + name);
        }
    }
    // Restores the default palette so that later tests do not inherit the last test palette.
    QApplication::setPalette(QPalette());
}

class DialogSaveFileChooserTest : public testing::Test
{
protected:
    // Awaits the chooser's answer to one fixed export request. The name
    // "Velmorant-Battery-Report.txt" is what the fallback dialog must propose.
    SaveFileChoice choose()
    {
        return test::await(chooser.chooseSaveLocation(
            { "Export Battery Report", "Velmorant-Battery-Report.txt", "text/plain", "*.txt", "Plain text" }));
    }

    // Waits for the fallback dialog, then answers it.
    void answerDialog(std::function<void(QFileDialog *)> answer)
    {
        // answerDialog is called before choose(). The zero timer fires only once the await inside
        // choose() runs the event loop, and it then polls the top-level widgets until a visible
        // QFileDialog appears.
        QTimer::singleShot(0, [answer] {
            QFileDialog *dialog = nullptr;
            test::processEventsUntil([&] {
                for (QWidget *widget : QApplication::topLevelWidgets()) {
                    if (auto *found = qobject_cast<QFileDialog *>(widget); found && found->isVisible())
                        dialog = found;
                }
                return dialog != nullptr;
            });
            // answer runs only if a visible dialog was found.
            if (dialog)
                answer(dialog);
        });
    }

    // The fake portal's answer field decides what the chooser hears first in each test.
    std::shared_ptr<test::FakeSaveFileChooser> portal = std::make_shared<test::FakeSaveFileChooser>();
    QWidget window;
    // The chooser gets the portal and a function that returns the window meant as the dialog's
    // parent.
    DialogSaveFileChooser chooser { portal, [this] { return &window; } };
};

TEST_F(DialogSaveFileChooserTest, ThePortalsAnswerStandsUnlessItIsUnavailable)
{
    // Both a cancellation and a chosen remote URL pass through unchanged.
    for (const SaveFileChoice &answer :
        { SaveFileChoice::cancelled(), SaveFileChoice::chosen(QUrl("sftp://host/report.txt")) }) {
        portal->answer = answer;
        EXPECT_EQ(choose(), answer);
    }
    // No QFileDialog exists among the top-level widgets, so the fallback never ran.
    for (QWidget *widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QFileDialog *>(widget)) << "no second dialog";
}

TEST_F(DialogSaveFileChooserTest, WithoutAPortalQtsOwnDialogAsksWindowModally)
{
    QTemporaryDir folder;
    portal->answer = SaveFileChoice::unavailable();
    window.show();
    const QString target = folder.filePath("Copy.txt");
    // Starts as NonModal, so the later check proves the dialog itself was made window-modal.
    Qt::WindowModality modality = Qt::NonModal;
    QString proposed;
    answerDialog([&](QFileDialog *dialog) {
        modality = dialog->windowModality();
        // The dialog's first QLineEdit child holds the file name it proposes.
        proposed = dialog->findChild<QLineEdit *>()->text();
        dialog->selectFile(target);
        // QFileDialog::accept is protected. Calling through QDialog's public accept still
        // dispatches virtually to the file dialog's override.
        static_cast<QDialog *>(dialog)->accept();
    });
    // A file picked in Qt's dialog comes back as a local file URL.
    EXPECT_EQ(choose(), SaveFileChoice::chosen(QUrl::fromLocalFile(target)));
    EXPECT_EQ(modality, Qt::WindowModal);
    EXPECT_EQ(proposed, QStringLiteral("Velmorant-Battery-Report.txt"));

    // Rejecting the fallback dialog reports a cancellation, not an unavailable chooser.
    answerDialog([](QFileDialog *dialog) { dialog->reject(); });
    EXPECT_EQ(choose(), SaveFileChoice::cancelled());
}

} // namespace
} // namespace battery_widgets_test

} // namespace velmorant::ui
