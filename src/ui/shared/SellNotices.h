#pragma once

#include <QColor>
#include <QFrame>

class QLabel;

namespace velmorant::ui {

// A wrapped notice beside its symbol on a faint wash of its colour (0.08), 16 in from a rounded
// rectangle of radius 10.
class SellNotice : public QFrame
{
    Q_OBJECT
public:
    SellNotice(const QString &symbol, const QColor &colour, const QString &text, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    QString symbolName() const { return m_symbol; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    QColor m_colour;
    QLabel *m_icon;
    QLabel *m_text;
};

// The questionnaire's information text, in blue.
class SellInformationBanner : public SellNotice
{
    Q_OBJECT
public:
    explicit SellInformationBanner(const QString &text, QWidget *parent = nullptr);
};

// The fixed warning that the Mac is assessed on delivery, in red.
class SellAssessmentNotice : public SellNotice
{
    Q_OBJECT
public:
    static const QString fixedText;

    explicit SellAssessmentNotice(QWidget *parent = nullptr);
};

} // namespace velmorant::ui
