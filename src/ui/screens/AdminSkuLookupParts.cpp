/*
 * Provides two widgets for the SKU lookup section of the admin panel: a table that sets verified
 * catalogue IDs beside local detection, and a collapsible list of resolved catalogue components.
 * Both are fed the plain structs built by the presentation code and update their existing child
 * widgets in place. The table adds rows on demand and hides surplus ones instead of deleting them.
 * The components group ties its list's visibility to a checkable header, which opens again each
 * time the application hides the group.
 */
#include "ui/screens/AdminSkuLookupParts.h"

#include "ui/screens/AdminItemList.h"
#include "ui/screens/ScreenWidgets.h"
#include "ui/shared/Colours.h"
#include "ui/shared/Typography.h"
#include "ui/shared/ViewStyle.h"
#include "ui/shared/WidgetText.h"

#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmorant::ui {

AdminComparisonTable::AdminComparisonTable(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AdminSpecificationAccuracyComparison"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(10);
    auto *header = new QHBoxLayout;
    header->addWidget(new SymbolTextLabel(QStringLiteral("No-Lookup Specification Check"),
        QStringLiteral("checkmark.circle"), TextStyle::headline, QFont::DemiBold, this));
    header->addStretch(1);
    m_source = AdminParts::secondaryText(QString(), TextStyle::caption, this);
    m_source->setWordWrap(false);
    header->addWidget(m_source);
    column->addLayout(header);
    auto *gridHolder = new QWidget(this);
    m_grid = new QGridLayout(gridHolder);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(14);
    m_grid->setVerticalSpacing(9);
    m_grid->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    // These widths match the ones addRow gives each cell, so the titles stay over their columns.
    const int widths[] = { 112, 230, 210, 44 };
    const char *titles[] = { "Field", "Verified ID / Name", "Local Detection", "Match" };
    for (int index = 0; index < 4; ++index) {
        QLabel *title
            = ViewStyle::label(QString::fromLatin1(titles[index]), TextStyle::caption, QFont::DemiBold, gridHolder);
        ViewStyle::applySecondary(title);
        Typography::setFixedWidth(title, widths[index]);
        m_grid->addWidget(title, 0, index, Qt::AlignLeading | Qt::AlignTop);
    }
    // Grid row 0 holds the titles and row 1 a divider, so data rows start at grid row 2.
    m_grid->addWidget(AdminParts::divider(gridHolder), 1, 0, 1, 4);
    column->addWidget(gridHolder);
}

void AdminComparisonTable::setComparison(const AdminComparison &comparison)
{
    setTextIfChanged(m_source, comparison.sourceName);
    // Rows are only ever added; when the comparison shrinks, the surplus rows are hidden and kept
    // for reuse.
    while (m_rows.size() < comparison.rows.size())
        addRow();
    for (std::size_t index = 0; index < m_rows.size(); ++index) {
        Row &row = m_rows[index];
        const bool shown = index < comparison.rows.size();
        // verifiedID and verifiedName live inside row.verified, so hiding that container hides
        // them too.
        for (QWidget *widget :
            std::initializer_list<QWidget *> { row.field, row.verified, row.local, row.match, row.line })
            widget->setVisible(shown);
        if (!shown)
            continue;
        const AdminComparisonRow &entry = comparison.rows[index];
        setTextIfChanged(row.field, entry.field);
        setTextIfChanged(row.verifiedID, entry.verifiedID);
        setTextIfChanged(row.verifiedName, entry.verifiedName);
        setTextIfChanged(row.local, entry.locallyDetectedValue);
        const QString symbol
            = entry.isMatch ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("xmark.circle.fill");
        const QColor colour = entry.isMatch ? Colours::green : Colours::red;
        // The match state is shown only as a coloured symbol, so the accessible name carries it as
        // text.
        row.match->setPixmap(ViewStyle::symbolPixmap(symbol, 20, colour));
        row.match->setAccessibleName(entry.isMatch ? QStringLiteral("Matched verified source")
                                                   : QStringLiteral("Did not match verified source"));
    }
}

void AdminComparisonTable::addRow()
{
    QWidget *holder = m_grid->parentWidget();
    // Each comparison row takes two grid rows, cells then divider: the first row uses grid rows 2
    // and 3, the second 4 and 5.
    const int gridRow = 2 + 2 * static_cast<int>(m_rows.size());
    Row row {};
    row.field = ViewStyle::label(QString(), TextStyle::callout, QFont::DemiBold, holder);
    row.field->setTextFormat(Qt::PlainText);
    ViewStyle::applySecondary(row.field);
    row.field->setWordWrap(true); // "product_id (Model)" is wider than its column in some fonts
    Typography::setFixedWidth(row.field, 112);
    row.verified = new QWidget(holder);
    Typography::setFixedWidth(row.verified, 230);
    auto *verified = new QVBoxLayout(row.verified);
    verified->setContentsMargins(0, 0, 0, 0);
    verified->setSpacing(2);
    row.verifiedID = new QLabel(row.verified);
    // IDs use the system fixed-width font and can be selected with the mouse.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setWeight(QFont::DemiBold);
    row.verifiedID->setFont(fixed);
    row.verifiedID->setTextFormat(Qt::PlainText);
    row.verifiedID->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row.verifiedName = AdminParts::secondaryText(QString(), TextStyle::caption, row.verified);
    verified->addWidget(row.verifiedID);
    verified->addWidget(row.verifiedName);
    row.local = ViewStyle::label(QString(), TextStyle::callout, holder);
    row.local->setTextFormat(Qt::PlainText);
    row.local->setWordWrap(true);
    Typography::setFixedWidth(row.local, 210);
    row.match = new QLabel(holder);
    Typography::setFixedWidth(row.match, 44);
    row.match->setAlignment(Qt::AlignCenter);
    row.line = AdminParts::divider(holder);
    // Top alignment only, so the wrapped cells are as high as their lines at the column's width.
    m_grid->addWidget(row.field, gridRow, 0, Qt::AlignTop);
    m_grid->addWidget(row.verified, gridRow, 1, Qt::AlignTop);
    m_grid->addWidget(row.local, gridRow, 2, Qt::AlignTop);
    m_grid->addWidget(row.match, gridRow, 3, Qt::AlignHCenter | Qt::AlignTop);
    m_grid->addWidget(row.line, gridRow + 1, 0, 1, 4);
    m_rows.push_back(row);
}

AdminComponentsGroup::AdminComponentsGroup(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AdminResolvedCatalogueComponents"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_header = new QPushButton(this);
    m_header->setObjectName(QStringLiteral("AdminResolvedCatalogueComponentsHeader"));
    m_header->setCheckable(true);
    m_header->setChecked(true);
    m_header->setFlat(true);
    m_header->setAutoDefault(false);
    Typography::setFont(m_header, { TextStyle::headline, QFont::DemiBold });
    m_header->setIcon(ViewStyle::symbolPixmap(QStringLiteral("shippingbox"), 16, palette().color(QPalette::Text)));
    m_list = new AdminItemList(this);
    column->addWidget(m_header, 0, Qt::AlignLeading);
    column->addWidget(m_list);
    // Toggling the header shows or hides the list directly.
    connect(m_header, &QPushButton::toggled, m_list, &QWidget::setVisible);
}

void AdminComponentsGroup::setComponents(const AdminComponents &components)
{
    setButtonTitle(m_header, components.title);
    m_list->setItems(components.rows);
    // Reapplies the header's state after loading new items, so a collapsed group stays collapsed
    // across updates.
    m_list->setVisible(m_header->isChecked());
}

void AdminComponentsGroup::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The group is new each time it is shown again.
    if (!event->spontaneous())
        m_header->setChecked(true);
}

} // namespace velmorant::ui
