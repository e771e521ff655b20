#pragma once

#include "ui/shared/SellSummaryRows.h"

#include <QWidget>

#include <vector>

class QLabel;

namespace velmorant::ui {

// The "My Mac" panel of selling mode: a heading with the kind of Mac, then a label/value line for
// every known fact of the draft, each with a divider below. Built once; a new set of inputs shows
// and hides the lines.
class SellOnboardingSummaryView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int labelColumnWidth = 118;

    explicit SellOnboardingSummaryView(QWidget *parent = nullptr);

    void setInputs(const DeviceProfile &profile, const std::vector<SellOnboardingStep> &steps,
        const SellOnboardingDraft &draft);
    const std::vector<SellSummaryRow> &rows() const { return m_rows; }
    QString symbolName() const { return m_symbol; }

protected:
    void changeEvent(QEvent *event) override;

private:
    struct Line
    {
        QWidget *row;
        QLabel *value;
        QWidget *divider;
    };

    void applySymbol();

    std::vector<SellSummaryRow> m_rows;
    QString m_symbol;
    QLabel *m_headingIcon;
    QLabel *m_heading;
    std::vector<Line> m_lines;
};

} // namespace velmorant::ui
