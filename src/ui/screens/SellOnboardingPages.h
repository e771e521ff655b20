#pragma once

#include "ui/screens/SellOnboardingPresentation.h"

#include <QWidget>

#include <vector>

class QLabel;
class QVBoxLayout;

namespace velmorant::ui {

class LockedBatteryTile;
class LockedSpecificationTile;
class SellBinaryQuestionRow;
class SellInformationBanner;
class SellSelectionTile;
class StateMessage;

// The page of one questionnaire step, built once for its shape; apply() shows a presentation of
// the same shape by changing texts and states only, so focus stays where it is. Focus given to the
// page goes to its title, at its top; the page and its controls move in the focus chain together
// (QWidget::setTabOrder), and Tab never stops on the page itself.
class SellOnboardingPage : public QWidget
{
    Q_OBJECT
public:
    explicit SellOnboardingPage(const SellPagePresentation &presentation, QWidget *parent = nullptr);

    void apply(const SellPagePresentation &presentation);
    const SellPagePresentation &presentation() const { return m_presentation; }

signals:
    // The owner picked an answer; it shows once the store has saved it.
    void answerChosen(const velmorant::SellAnswer &answer);

private:
    void buildSpecification(QVBoxLayout *column);
    void buildReadings(QVBoxLayout *column);
    void buildTiles(QVBoxLayout *column);
    void buildQuestions(QVBoxLayout *column);

    SellPagePresentation m_presentation;
    QLabel *m_title = nullptr;
    SellInformationBanner *m_banner = nullptr;
    std::vector<QWidget *> m_readingItems;
    std::vector<QLabel *> m_readingValues;
    std::vector<SellSelectionTile *> m_selectionTiles;
    std::vector<LockedBatteryTile *> m_lockedTiles;
    std::vector<SellBinaryQuestionRow *> m_questions;
};

} // namespace velmorant::ui
