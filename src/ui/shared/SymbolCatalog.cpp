/*
 * Maps the app's symbol names to icons on a freedesktop icon theme. Each name in a fixed table
 * resolves either to a theme icon, recoloured by TintedIconEngine, or to a short glyph that
 * GlyphIconEngine draws in a ring or on a disc. Both engines take an Ink that picks the colour for
 * each icon mode, from the application palette at paint time or from a fixed colour. makeIcon sets
 * up the icon theme once, looks the name up and returns a null QIcon for names not listed. The
 * SymbolCatalog functions answer lookups from the same table and set icons on buttons and labels,
 * tagging each widget with a symbolName property.
 */
#include "ui/shared/SymbolCatalog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIconEngine>
#include <QLabel>
#include <QPainter>

#include <optional>

namespace velmorant::ui {

namespace {

// One table row: the name callers use, and either a theme icon name or, when that is null, a glyph
// to draw.
struct SymbolEntry
{
    // This is the lookup key. find returns the first match, so a later row with the same name
    // would never be reached.
    const char *symbol;
    const char *themeName; // null: drawn
    const char16_t *glyph; // drawn when themeName is null
    bool filled = false; // a drawn glyph in white on a disc of the ink, not in a thin circle
};

// Add symbols here as screens need them; a test resolves every entry in the installed theme.
// Question marks are drawn: the themes' question icon is a diamond that reads as "\ufffd" when small.
constexpr SymbolEntry entries[] = {
    { "arrow.clockwise", "view-refresh-symbolic", nullptr },
    { "gearshape", "emblem-system-symbolic", nullptr },
    { "doc.on.doc", "edit-copy-symbolic", nullptr },
    { "sterlingsign.circle", nullptr, u"\u00a3" },
    // Dashboard sidebar and shared status views.
    { "macbook.and.iphone", "view-grid-symbolic", nullptr },
    { "macbook", "computer-symbolic", nullptr },
    { "battery.100percent", "battery-level-100-symbolic", nullptr },
    { "hammer", "applications-engineering-symbolic", nullptr },
    { "checkmark.seal", "emblem-ok-symbolic", nullptr },
    { "shippingbox", "package-x-generic-symbolic", nullptr },
    { "bell.badge", "preferences-system-notifications-symbolic", nullptr },
    { "arrow.triangle.2.circlepath", "media-playlist-repeat-symbolic", nullptr },
    { "bubble.left.and.text.bubble.right", "chat-message-new-symbolic", nullptr },
    { "externaldrive.badge.checkmark", "drive-harddisk-symbolic", nullptr },
    { "clock", "document-open-recent-symbolic", nullptr },
    { "tray", "folder-symbolic", nullptr },
    { "exclamationmark.triangle", "dialog-warning-symbolic", nullptr },
    { "exclamationmark.triangle.fill", "dialog-warning-symbolic", nullptr },
    { "shield", "security-high-symbolic", nullptr },
    { "shield.fill", "security-high-symbolic", nullptr },
    { "checkmark.seal.fill", "emblem-ok-symbolic", nullptr },
    { "clock.badge.exclamationmark.fill", "alarm-symbolic", nullptr },
    { "questionmark.circle.fill", nullptr, u"?", true },
    { "xmark.seal.fill", "process-stop-symbolic", nullptr },
    { "arrow.up.right", "send-to-symbolic", nullptr },
    // Tray panel
    { "macwindow", "window-new-symbolic", nullptr },
    { "exclamationmark.circle.fill", "dialog-warning-symbolic", nullptr },
    { "chevron.right", "go-next-symbolic", nullptr },
    // Battery screen.
    { "battery.0percent", "battery-level-0-symbolic", nullptr },
    { "battery.25percent", "battery-level-20-symbolic", nullptr },
    { "battery.50percent", "battery-level-50-symbolic", nullptr },
    { "battery.75percent", "battery-level-70-symbolic", nullptr },
    { "battery.100percent.bolt", "battery-level-100-charged-symbolic", nullptr },
    { "clock.arrow.circlepath", "document-open-recent-symbolic", nullptr },
    { "checkmark.circle.fill", "emblem-ok-symbolic", nullptr },
    { "exclamationmark.octagon.fill", "dialog-error-symbolic", nullptr },
    { "questionmark.circle", nullptr, u"?" },
    { "thermometer.medium", nullptr, u"\u2103" },
    { "hourglass", nullptr, u"1h" },
    { "heart.text.clipboard", nullptr, u"\u2665" },
    { "chart.xyaxis.line", nullptr, u"\u2197" },
    { "list.bullet.clipboard", "view-list-bullet-symbolic", nullptr },
    { "play.fill", "media-playback-start-symbolic", nullptr },
    { "waveform.path.ecg", "media-playback-start-symbolic", nullptr },
    { "arrow.right", "go-next-symbolic", nullptr },
    { "bell.slash", "notifications-disabled-symbolic", nullptr },
    { "lock", "changes-prevent-symbolic", nullptr },
    // Overview and My Mac; "cpu" is a square within a square, "tag.slash" a slashed circle.
    { "battery.100", "battery-level-100-symbolic", nullptr },
    { "display", "video-display-symbolic", nullptr },
    { "person.crop.circle.badge.questionmark", "avatar-default-symbolic", nullptr },
    { "arrow.right.circle", "go-next-symbolic", nullptr },
    { "checkmark.circle", "object-select-symbolic", nullptr },
    { "desktopcomputer", "computer-symbolic", nullptr },
    { "macmini", "computer-symbolic", nullptr },
    { "number", "input-dialpad-symbolic", nullptr },
    { "questionmark.app", nullptr, u"?" },
    { "shield.slash", "security-low-symbolic", nullptr },
    { "memorychip", "media-flash-symbolic", nullptr },
    { "internaldrive", "drive-harddisk-symbolic", nullptr },
    { "gear", "emblem-system-symbolic", nullptr },
    { "lock.shield", "security-high-symbolic", nullptr },
    { "envelope", "mail-unread-symbolic", nullptr },
    { "phone", "call-start-symbolic", nullptr },
    { "safari", "web-browser-symbolic", nullptr },
    { "checklist", "view-list-bullet-symbolic", nullptr },
    { "cpu", nullptr, u"\u25a3" },
    { "tag.slash", nullptr, u"\u2205" },
    // Account, orders, notifications, settings and support screens.
    { "mappin.and.ellipse", "mark-location-symbolic", nullptr },
    { "envelope.badge.shield.half.filled", "mail-read-symbolic", nullptr },
    { "pencil", "document-edit-symbolic", nullptr },
    { "pencil.and.outline", "document-edit-symbolic", nullptr },
    { "checkmark.shield", "security-high-symbolic", nullptr },
    { "creditcard", "auth-smartcard-symbolic", nullptr },
    { "star.fill", "starred-symbolic", nullptr },
    { "laptopcomputer", "computer-symbolic", nullptr },
    { "arrow.uturn.backward", "edit-undo-symbolic", nullptr },
    { "arrow.uturn.left", "edit-undo-symbolic", nullptr },
    { "externaldrive", "drive-removable-media-symbolic", nullptr },
    { "scalemass", "accessories-dictionary-symbolic", nullptr },
    { "doc.text", "text-x-generic-symbolic", nullptr },
    { "person.crop.circle.badge.xmark", "avatar-default-symbolic", nullptr },
    { "externaldrive.badge.xmark", "edit-clear-all-symbolic", nullptr },
    { "checklist.unchecked", "view-list-bullet-symbolic", nullptr },
    { "trash", "user-trash-symbolic", nullptr },
    { "moon", "weather-clear-night-symbolic", nullptr },
    { "bubble.left.and.bubble.right", "chat-message-new-symbolic", nullptr },
    { "link", "insert-link-symbolic", nullptr },
    { "questionmark.bubble", "help-faq-symbolic", nullptr },
    // The mode cards: a basket and a price tag.
    { "cart", nullptr, u"\u2302" },
    { "tag", nullptr, u"\u00a3" },
    // Questionnaire and trade-in screens.
    { "info.circle", "help-about-symbolic", nullptr },
    { "exclamationmark.circle", "emblem-important-symbolic", nullptr },
    { "lock.fill", "changes-prevent-symbolic", nullptr },
    { "rectangle.3.group", "view-app-grid-symbolic", nullptr },
    { "paintpalette", "preferences-color-symbolic", nullptr },
    { "square.grid.2x2", "view-grid-symbolic", nullptr },
    { "gauge.with.dots.needle.67percent", "power-profile-balanced-symbolic", nullptr },
    { "gearshape.2", "emblem-system-symbolic", nullptr },
    { "hand.tap", "input-mouse-symbolic", nullptr },
    { "hand.point.up.left", "input-touchpad-symbolic", nullptr },
    { "keyboard", "input-keyboard-symbolic", nullptr },
    { "flag", "emoji-flags-symbolic", nullptr },
    { "powerplug", "ac-adapter-symbolic", nullptr },
    { "arrow.left", "go-previous-symbolic", nullptr },
    { "sidebar.right", "sidebar-show-right-symbolic", nullptr },
    { "externaldrive.badge.icloud", "folder-remote-symbolic", nullptr },
    { "person.crop.circle.badge.minus", "system-log-out-symbolic", nullptr },
    { "location.slash", "location-services-disabled-symbolic", nullptr },
    { "eraser", "edit-clear-symbolic", nullptr },
    { "sterlingsign.circle.fill", nullptr, u"\u00a3", true },
    // Admin panel; a cross in a circle also closes a panel.
    { "arrow.counterclockwise.circle", "object-rotate-left-symbolic", nullptr },
    { "paperplane", "mail-send-symbolic", nullptr },
    { "xmark.circle", "window-close-symbolic", nullptr },
    { "xmark.circle.fill", "window-close-symbolic", nullptr },
};

// Scans the table in order, comparing each name as Latin-1. It returns a pointer into the static
// table, which stays valid for the whole program, or null for a name that is not listed.
const SymbolEntry *find(const QString &symbol)
{
    for (const SymbolEntry &entry : entries) {
        if (symbol == QLatin1String(entry.symbol))
            return &entry;
    }
    return nullptr;
}

// What an icon is painted in: a palette role, or a fixed colour that a disabled icon fades.
struct Ink
{
    // The palette role used when no fixed colour is set.
    QPalette::ColorRole role = QPalette::WindowText;
    // When set, this replaces the palette colour in every mode.
    std::optional<QColor> fixed;

    QColor colour(QIcon::Mode mode) const
    {
        if (!fixed) {
            // The application palette is read at paint time, so a palette-following icon picks up
            // a new palette without being rebuilt. A widget's own palette is not consulted.
            const QPalette palette = QApplication::palette();
            // A selected row lies on the highlight: its icon takes the highlighted text's colour.
            if (mode == QIcon::Selected)
                return palette.color(QPalette::Active, QPalette::HighlightedText);
            // Disabled mode reads the disabled colour group; Normal and Active read the active
            // group.
            return palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active, role);
        }
        QColor colour = *fixed;
        // A fixed colour has no disabled variant, so it is faded to 40% of its alpha: an opaque
        // 1.0 becomes 0.4.
        if (mode == QIcon::Disabled)
            colour.setAlphaF(colour.alphaF() * 0.4f);
        return colour;
    }
};

// Paints the theme's icon in one colour at every size and mode.
class TintedIconEngine : public QIconEngine
{
public:
    TintedIconEngine(QIcon source, Ink ink)
        : m_source(std::move(source))
        , m_ink(std::move(ink))
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The pixmap is asked for in device pixels, so the tint stays sharp on high-density
        // screens; drawPixmap then fits it into rect.
        painter->drawPixmap(rect, pixmap(rect.size() * painter->device()->devicePixelRatioF(), mode, state));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // The source is always fetched in Normal mode. The mode only chooses the ink colour, so
        // the theme's own disabled dimming is never added on top of the faded ink.
        QPixmap pixmap = m_source.pixmap(size, QIcon::Normal, state);
        // A name the theme cannot supply gives a null pixmap, which is returned without painting.
        if (pixmap.isNull())
            return pixmap;
        QPainter painter(&pixmap);
        // SourceIn keeps each pixel's alpha and replaces its colour with the ink, so a multi-toned
        // symbolic icon becomes one flat tint.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), m_ink.colour(mode));
        return pixmap;
    }

    // A clone carries the same source icon and ink, so a copied QIcon paints the same.
    QIconEngine *clone() const override { return new TintedIconEngine(m_source, m_ink); }

private:
    QIcon m_source;
    Ink m_ink;
};

// A glyph in a thin circle, for symbols the theme has no counterpart for.
class GlyphIconEngine : public QIconEngine
{
public:
    GlyphIconEngine(QString glyph, bool filled, Ink ink)
        : m_glyph(std::move(glyph))
        , m_filled(filled)
        , m_ink(std::move(ink))
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        const QColor colour = m_ink.colour(mode);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The stroke width is one sixteenth of the icon width and never under one pixel: 16 px
        // gives 1 and 32 px gives 2.
        const qreal pen = std::max<qreal>(1, rect.width() / 16.0);
        if (m_filled) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(colour);
            // The disc is inset by half a pen and the ring below by a full pen. A ring of width p
            // centred p inside the edge spans p/2 to 3p/2, so its stroke stays within rect.
            painter->drawEllipse(QRectF(rect).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2));
            // On a filled disc the glyph is always white, whatever the ink.
            painter->setPen(QColor(Qt::white));
        } else {
            painter->setPen(QPen(colour, pen));
            painter->drawEllipse(QRectF(rect).adjusted(pen, pen, -pen, -pen));
        }
        QFont font = painter->font();
        // The glyph is nine sixteenths of the height and at least one pixel: a 16 px icon gets a 9
        // px bold glyph, centred below.
        font.setPixelSize(std::max(1, rect.height() * 9 / 16));
        font.setBold(true);
        painter->setFont(font);
        painter->drawText(rect, Qt::AlignCenter, m_glyph);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // The pixmap starts transparent, so only the circle and glyph show.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, pixmap.rect(), mode, state);
        return pixmap;
    }

    QIconEngine *clone() const override { return new GlyphIconEngine(m_glyph, m_filled, m_ink); }

private:
    QString m_glyph;
    bool m_filled;
    Ink m_ink;
};

QIcon makeIcon(const QString &symbol, Ink ink)
{
    // The function-local static runs setUpIconTheme exactly once, on the first icon request. C++
    // static initialisation guarantees this even when several threads arrive at once.
    static const bool themeReady = (SymbolCatalog::setUpIconTheme(), true);
    Q_UNUSED(themeReady);
    const SymbolEntry *entry = find(symbol);
    // A name not in the table gives a null QIcon, which draws nothing.
    if (!entry)
        return {};
    // A null theme name means a drawn glyph; the entry's filled flag picks a disc or a ring.
    if (!entry->themeName)
        return QIcon(new GlyphIconEngine(QString::fromUtf16(entry->glyph), entry->filled, std::move(ink)));
    // QIcon::fromTheme resolves against the theme set up above. If the theme lacks the name, the
    // tint engine later returns null pixmaps.
    return QIcon(new TintedIconEngine(QIcon::fromTheme(QLatin1String(entry->themeName)), std::move(ink)));
}

} // namespace

QStringList SymbolCatalog::symbols()
{
    // Names come in table order, one per row.
    QStringList names;
    for (const SymbolEntry &entry : entries)
        names.append(QLatin1String(entry.symbol));
    return names;
}

bool SymbolCatalog::contains(const QString &symbol)
{
    return find(symbol) != nullptr;
}

QString SymbolCatalog::themeName(const QString &symbol)
{
    const SymbolEntry *entry = find(symbol);
    // Empty for a name not in the table and for a drawn symbol, whose theme name is null.
    return entry && entry->themeName ? QLatin1String(entry->themeName) : QString();
}

QString SymbolCatalog::drawnGlyph(const QString &symbol)
{
    const SymbolEntry *entry = find(symbol);
    // Empty for a name not in the table and for a themed symbol, whose glyph is null.
    return entry && entry->glyph ? QString::fromUtf16(entry->glyph) : QString();
}

void SymbolCatalog::setUpIconTheme()
{
    // Extends Qt's current search paths rather than replacing them.
    QStringList paths = QIcon::themeSearchPaths();
    // XDG_DATA_DIRS lists data folders separated by colons. When it is not set, the default
    // /usr/local/share and /usr/share are searched.
    const QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    for (const QString &folder : dataDirs.split(u':', Qt::SkipEmptyParts)) {
        const QString icons = folder + QStringLiteral("/icons");
        // Each folder's icons subfolder is added once, skipping paths already listed, so calling
        // this again adds nothing new.
        if (!paths.contains(icons))
            paths.append(icons);
    }
    QIcon::setThemeSearchPaths(paths);
    // Only an unset theme or the bare hicolor fallback is replaced by Adwaita; a theme already
    // chosen is left alone.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
}

QIcon SymbolCatalog::icon(const QString &symbol, QPalette::ColorRole role)
{
    // This ink follows the palette: the colour is read from the application palette each time the
    // icon paints.
    return makeIcon(symbol, Ink { role, std::nullopt });
}

QIcon SymbolCatalog::icon(const QString &symbol, const QColor &colour)
{
    // This ink has a fixed colour. The role stays WindowText but is never read while the colour is
    // set.
    return makeIcon(symbol, Ink { QPalette::WindowText, colour });
}

void SymbolCatalog::apply(QAbstractButton *button, const QString &symbol, QPalette::ColorRole role)
{
    button->setIcon(icon(symbol, role));
    // The symbolName property records which symbol the widget shows, as StateMessage and
    // StatusPill also do for their labels.
    button->setProperty("symbolName", symbol);
}

void SymbolCatalog::apply(QLabel *label, const QString &symbol, int size, QPalette::ColorRole role)
{
    // The label gets a pixmap taken once at size × size in the current colours. Unlike a button's
    // icon, it does not follow later palette changes unless it is applied again.
    label->setPixmap(icon(symbol, role).pixmap(size, size));
    label->setProperty("symbolName", symbol);
}

void SymbolCatalog::apply(QLabel *label, const QString &symbol, int size, const QColor &colour)
{
    // The same as above with a fixed colour, so the pixmap is fixed too until it is applied again.
    label->setPixmap(icon(symbol, colour).pixmap(size, size));
    label->setProperty("symbolName", symbol);
}

} // namespace velmorant::ui
