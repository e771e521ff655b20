// The keyboard verdict of any raw value, and the layout-name normalisation it rests on.
#include "FuzzSupport.h"

#include "core/KeyboardLayoutDetection.h"

using namespace velmorant;

namespace {

// Rejects leading, trailing or doubled spaces and any upper-case letter. Other white space, such
// as tabs, is not tested here.
bool isNormalized(const QString &name)
{
    if (name.startsWith(u' ') || name.endsWith(u' ') || name.contains(QStringLiteral("  ")))
        return false;
    return name == name.toLower();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString raw = fuzz::textOf(data, size);
    const KeyboardLayoutVerdict verdict = keyboardLayoutVerdict(raw);
    // A second call on the same value must agree with the first, which exposes any hidden state
    // inside keyboardLayoutVerdict.
    fuzz::check(keyboardLayoutVerdict(raw) == verdict, "the verdict depends on the value only", raw);
    // Two spaces before the value and a newline after it must leave the verdict unchanged.
    fuzz::check(keyboardLayoutVerdict(QStringLiteral("  ") + raw + QStringLiteral("\n")) == verdict,
        "surrounding white space does not matter", raw);
    if (raw.trimmed().isEmpty())
        fuzz::check(verdict == KeyboardLayoutVerdict::unknown, "a blank value is unknown", raw);

    const QString name = normalizedLayoutName(raw);
    fuzz::check(isNormalized(name), "a normalised name is lower case with single spaces between words",
        raw + QStringLiteral(" -> ") + name);
    // Normalising is idempotent: an already normalised name comes back unchanged.
    fuzz::check(
        normalizedLayoutName(name) == name, "normalising twice changes nothing", raw + QStringLiteral(" -> ") + name);

    // The source is fixed at nvram, so only the verdict and the raw text vary in the coded record.
    const KeyboardLayoutDetection detection { verdict, KeyboardLayoutSource::nvram, raw };
    fuzz::check(decodeJson<KeyboardLayoutDetection>(encodeJson(detection)) == detection,
        "a detection record survives its coding", raw);
    return 0;
}
