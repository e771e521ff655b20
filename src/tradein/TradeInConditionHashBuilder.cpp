/*
 * Turns intake answers into a fixed-order letter code whose layout depends on the device class.
 * schema picks the class from the model name or the catalogue product type; makeHash then demands
 * the answers that class needs and encodes each as one letter. Missing answers or an unrecognized
 * device are thrown as TradeInQuoteError.
 */
#include "tradein/TradeInConditionHashBuilder.h"

#include "core/StringArray.h"

namespace velmorant {

namespace {

QChar gradeLetter(TradeInConditionGrade grade)
{
    switch (grade) {
    case TradeInConditionGrade::excellent:
        return u'A';
    case TradeInConditionGrade::good:
        return u'B';
    case TradeInConditionGrade::fair:
        return u'C';
    case TradeInConditionGrade::poor:
        return u'D';
    }
    // Reached only for a value outside the enum; it encodes as the lowest grade.
    return u'D';
}

QChar yesNo(bool answer)
{
    return answer ? u'Y' : u'N';
}

QString joined(std::initializer_list<QChar> letters)
{
    // Letters are joined in the order listed, which fixes each answer's position in the code.
    return QString(letters.begin(), static_cast<qsizetype>(letters.size()));
}

template <typename T> T answered(const std::optional<T> &answer, const char *name)
{
    // The thrown error names the missing answer by its label.
    if (!answer)
        throw TradeInQuoteError::incompleteAnswers(QString::fromLatin1(name));
    return *answer;
}

} // namespace

TradeInHashSchema TradeInConditionHashBuilder::schema(
    const DeviceProfile &profile, const ComponentCatalogRecord &record) const
{
    const QString &model = profile.modelName;
    const QString type = record.productType.toLower();
    // Tested in this order; either a model-name or a lower-cased type match is enough.
    if (model.startsWith(u"MacBook") || type == u"macbook")
        return TradeInHashSchema::macBook;
    if (model == u"iMac" || model == u"iMac Pro" || type == u"imac")
        return TradeInHashSchema::allInOneDesktop;
    // Model names are compared case-sensitively; the type is lower-cased first, so "MacMini"
    // matches "macmini".
    if (stringArrayContains(model, QStringList { "Mac mini", "Mac Studio", "Mac Pro" })
        || stringArrayContains(type, QStringList { "macmini", "macstudio", "macpro" }))
        return TradeInHashSchema::headlessDesktop;
    throw TradeInQuoteError::unsupportedDevice(model);
}

TradeInConditionHash TradeInConditionHashBuilder::makeHash(
    const DeviceProfile &profile, const ComponentCatalogRecord &record, const TradeInIntakeAnswers &answers) const
{
    // The schema comes first, so an unsupported device throws before any answer is checked.
    const TradeInHashSchema hashSchema = schema(profile, record);
    const QChar body = gradeLetter(answered(answers.bodyCondition, "Body condition"));
    const QChar system = yesNo(answered(answers.systemFunctions, "System functionality"));
    // AppleCare is never required; absent counts as N.
    const QChar appleCare = yesNo(answers.appleCareValid.value_or(false));

    QString hash;
    switch (hashSchema) {
    case TradeInHashSchema::headlessDesktop:
        // Three letters, such as "BYN".
        hash = joined({ body, system, appleCare });
        break;
    case TradeInHashSchema::allInOneDesktop: {
        const QChar screen = gradeLetter(answered(answers.screenCondition, "Screen condition"));
        hash = joined({ body, screen, system, appleCare });
        break;
    }
    case TradeInHashSchema::macBook: {
        const QChar screen = gradeLetter(answered(answers.screenCondition, "Screen condition"));
        const auto battery = answers.batteryCondition;
        // Only good and bad are accepted; any other battery value counts as unanswered.
        if (battery != AutomaticBatteryGrade::good && battery != AutomaticBatteryGrade::bad)
            throw TradeInQuoteError::incompleteAnswers(QStringLiteral("Battery condition"));
        const QChar batteryLetter = battery == AutomaticBatteryGrade::good ? u'A' : u'B';
        const QChar keyboard = yesNo(answered(answers.keyboardWorks, "Keyboard functionality"));
        const QChar trackpad = yesNo(answered(answers.trackpadWorks, "Trackpad functionality"));
        // Seven letters: body B, screen A, battery good A, system Y, keyboard Y, trackpad N, no
        // AppleCare N gives "BAAYYNN".
        hash = joined({ body, screen, batteryLetter, system, keyboard, trackpad, appleCare });
        break;
    }
    }
    return { hashSchema, hash };
}

} // namespace velmorant
