#pragma once

#include "ui/screens/MyMacPresentation.h"
#include "ui/screens/ScreenWidgets.h"

#include <QCoroTask>

#include <memory>
#include <vector>

class QLabel;
class QPushButton;

namespace velmorant {
class AppStore;
}

namespace velmorant::ui {

class CopyableInfoRow;
class ExternalLinkService;
class InfoRow;

// A verdict: its symbol and text in the callout font, green, orange or secondary by level.
class StatusLabel : public SymbolTextLabel
{
    Q_OBJECT
public:
    explicit StatusLabel(QWidget *parent = nullptr);

    void setStatus(const StatusText &status);
    const StatusText &status() const { return m_status; }

private:
    StatusText m_status;
};

// The My Mac section: what this computer reported about itself, with warnings for missing
// identifiers, battery and storage verdicts and the support actions.
class MyMacView : public ScreenScrollView
{
    Q_OBJECT
public:
    MyMacView(
        std::shared_ptr<AppStore> store, std::shared_ptr<const ExternalLinkService> links, QWidget *parent = nullptr);
    ~MyMacView() override;

    void refresh() override;
    const MyMacPresentation &presentation() const { return m_presentation; }

    // Re-reads the device; outside selling mode also starts a forced battery health read.
    void refreshDeviceInfo();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Reads the battery health (cached answers allowed) when the computer has a battery and the
    // selling mode is off.
    QCoro::Task<void> appear();
    QWidget *buildHeader();
    QWidget *buildDeviceCard();
    QWidget *buildDetails();

    std::shared_ptr<AppStore> m_store;
    std::shared_ptr<const ExternalLinkService> m_links;
    MyMacPresentation m_presentation;

    QLabel *m_headerSymbol = nullptr;
    QLabel *m_name = nullptr;
    MessageGrid *m_warnings = nullptr;
    QLabel *m_cardSymbol = nullptr;
    QLabel *m_modelName = nullptr;
    QLabel *m_modelIdentifier = nullptr;
    std::vector<QLabel *> m_specSymbols;
    std::vector<QLabel *> m_specValues;
    std::vector<CopyableInfoRow *> m_identifiers;
    std::vector<InfoRow *> m_batteryRows;
    StatusLabel *m_batteryVerdict = nullptr;
    QLabel *m_batteryNote = nullptr;
    std::vector<InfoRow *> m_storageRows;
    StatusLabel *m_storageVerdict = nullptr;
};

} // namespace velmorant::ui
