#pragma once

#include "ui/dashboard/MenuBarPresentation.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;

namespace velmorant {
class AppStore;
}

namespace velmorant::ui {

class CoverageStatusContent;
class WindowFunctions;

// One notice of the tray panel: a flat button over its whole rectangle, warning symbol, title,
// message and chevron, on an orange-tinted panel. objectName is the notice's identifier.
class MenuBarNotice : public QAbstractButton
{
    Q_OBJECT
public:
    explicit MenuBarNotice(QWidget *parent = nullptr);

    void setContent(const MenuNoticeContent &content);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title;
    QLabel *m_message;
};

// The tray panel's content, 340 wide: the setup notice and one open button while setup is
// incomplete; otherwise the header, at most one notice, the estimate (selling) or coverage (buying)
// summary and the open, support and settings buttons. The host shows it in its popup.
class MenuBarContentView : public QWidget
{
    Q_OBJECT
public:
    // At the reference body font; it grows with the desktop's font.
    static constexpr int panelWidth = 340;

    MenuBarContentView(std::shared_ptr<AppStore> store, WindowFunctions &windows, QWidget *parent = nullptr);

    // Re-presents from the store as it is now.
    void refresh();
    const MenuBarPresentation &presentation() const { return m_presentation; }
    // The coverage summary (buying mode) and the card inside it.
    QWidget *coverageSummary() const { return m_coverageSummary; }
    CoverageStatusContent *coverageCard() const { return m_coverageCard; }

    // The panel's actions; each records its "Menu" event first.
    void openMainWindow();
    void openPrimarySection();
    void openDashboardSection(const QString &message, const QString &section);
    void openQuoteReview();
    void openSettingsWindow();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Reads the notification state, then refreshes the quote in selling mode; started at each showing.
    QCoro::Task<void> appear(quint64 showing);
    void noticePressed();
    void openShortcutPressed();

    std::shared_ptr<AppStore> m_store;
    WindowFunctions &m_windows;
    MenuBarPresentation m_presentation;
    quint64 m_showing = 0;

    QWidget *m_setupLayout;
    MenuBarNotice *m_setupNotice;
    QWidget *m_mainLayout;
    QWidget *m_header;
    QLabel *m_headerSymbol;
    QLabel *m_modeText;
    MenuBarNotice *m_notice;
    QWidget *m_estimateSummary;
    QLabel *m_cashValue;
    QLabel *m_storeCreditValue;
    QWidget *m_coverageSummary;
    CoverageStatusContent *m_coverageCard;
};

} // namespace velmorant::ui
