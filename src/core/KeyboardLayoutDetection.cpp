/*
 * Sorts a raw keyboard layout value into british, nonBritish or unknown. The value is first read
 * as a language code, the part before any colon, and checked against two locale sets. Failing
 * that, it is reduced to a lowercase, space-separated name and checked against two name sets. All
 * four sets are built once and shared.
 */
#include "core/KeyboardLayoutDetection.h"

#include "core/UnicodeText.h"

#include <QSet>
#include <QStringList>

namespace velmorant {

namespace {

struct LayoutTables
{
    QSet<QString> britishLocales;
    QSet<QString> nonBritishLocales;
    QSet<QString> britishNames;
    QSet<QString> nonBritishNames;
};

QSet<QString> setOf(std::initializer_list<const char *> texts)
{
    QSet<QString> set;
    for (const char *text : texts)
        set.insert(QString::fromUtf8(text));
    return set;
}

// A function-local static, so the sets are built on the first call and reused after that.
const LayoutTables &tables()
{
    static const LayoutTables instance {
        setOf({ "en-gb", "en-ie" }),
        setOf({ "ar", "ar-001", "ar-dz", "ar-ma", "bg", "cs", "da", "de", "de-at", "de-ch", "el", "en-au", "en-ca",
            "en-in", "en-jp", "en-sg", "en-us", "es", "es-419", "es-es", "es-mx", "fi", "fr", "fr-be", "fr-ca", "fr-ch",
            "he", "hr", "hu", "is", "it", "ja", "ja-jp", "ko", "ko-kr", "nl", "no", "pt", "pt-br", "pt-pt", "ro", "ru",
            "ru-ru", "sk", "sl", "sv", "th", "tr", "zh", "zh-hans", "zh-hant" }),
        setOf({ "british", "british irish", "british pc", "irish", "irish extended", "uk british english",
            "uk english" }),
        setOf({ "abc", "american", "american english", "arabic", "arabic azerty", "arabic north africa", "arabic pc",
            "arabic qwerty", "belgian", "bulgarian", "canadian french", "cangjie keyboard", "chinese pinyin",
            "chinese zhuyin", "croatian", "croatian slovenian", "czech", "danish", "dutch", "finnish", "french",
            "french belgian", "german", "german austrian", "greek", "hebrew", "hungarian", "icelandic",
            "international english", "italian", "japanese", "korean", "norwegian", "portuguese", "romanian", "russian",
            "slovak", "slovenian", "spanish", "spanish latin america", "swedish", "swedish finnish", "swiss",
            "swiss french", "swiss german", "thai", "turkish f", "turkish q", "u s", "u s extended",
            "u s international pc", "us", "us english", "us extended", "us international pc", "usinternational pc",
            "zhuyin bopomofo" }),
    };
    return instance;
}

} // namespace

QString normalizedLayoutName(const QString &name)
{
    const QString lowered = name.toLower();
    QStringList pieces;
    QString current;
    // Walks code points rather than UTF-16 units, so a character outside the basic plane is tested
    // as one unit.
    const auto codePoints = lowered.toUcs4();
    for (char32_t c : codePoints) {
        if (isAlphanumeric(c)) {
            current += QString::fromUcs4(&c, 1);
        } else if (!current.isEmpty()) {
            pieces.append(current);
            current.clear();
        }
    }
    if (!current.isEmpty())
        pieces.append(current);
    return pieces.join(QLatin1Char(' '));
}

KeyboardLayoutVerdict keyboardLayoutVerdict(const std::optional<QString> &rawLayoutValue)
{
    if (!rawLayoutValue)
        return KeyboardLayoutVerdict::unknown;
    const QString trimmed = rawLayoutValue->trimmed();
    if (trimmed.isEmpty())
        return KeyboardLayoutVerdict::unknown;

    const QString lowered = trimmed.toLower();
    const QStringList parts
        = QString(lowered).replace(QLatin1Char('_'), QLatin1Char('-')).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    const QString language = parts.isEmpty() ? QString() : parts.first();
    const LayoutTables &t = tables();

    // The bare language en is in neither locale set. Only the exact texts en:2 and en:0 settle it
    // here; plain en goes on to the name tables.
    if (lowered == QLatin1String("en:2") || (!language.isEmpty() && t.britishLocales.contains(language)))
        return KeyboardLayoutVerdict::british;
    if (lowered == QLatin1String("en:0") || (!language.isEmpty() && t.nonBritishLocales.contains(language)))
        return KeyboardLayoutVerdict::nonBritish;

    // Names are built from the trimmed original text, not from the hyphenated form; normalising
    // lowercases it anyway.
    const QString name = normalizedLayoutName(trimmed);
    if (t.britishNames.contains(name))
        return KeyboardLayoutVerdict::british;
    if (t.nonBritishNames.contains(name))
        return KeyboardLayoutVerdict::nonBritish;
    return KeyboardLayoutVerdict::unknown;
}

} // namespace velmorant
