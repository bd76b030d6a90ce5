/*
 * Builds the device records from three sources: a text list in the application's resources, two
 * settings for the user-defined aspect and the TAB-separated lines of the user's own devices.
 * assemble joins them in a fixed order and hands the records over to the caller. A source that is
 * absent or unreadable adds nothing and raises no error. The number helpers at the end format
 * values for display in the system locale.
 */
#include "DDeviceList.h"

#include "CCanvasRecord.h"
#include "UFileNumbers.h"
#include "USettingsStores.h"

#include <QCollator>
#include <QFile>
#include <QLocale>

#include <algorithm>

namespace {
const QString kBuiltInList = QStringLiteral(":/data/Meridyn/Devices.txt");

// Unreadable numbers of stored lines give 0; the record is still listed.
float readOrZero(const QString &text)
{
    return UFileNumbers::finiteFloat(text).value_or(0.0f);
}
} // namespace

// The user-defined record is at index 0 even when both other sources are empty. Records are held
// by unique_ptr, so they are moved into the list rather than copied.
DDeviceList::Records DDeviceList::assemble()
{
    Records records = builtInDevices();
    records.insert(records.begin(), userDefinedDevice());
    for (auto &record : customDevices())
        records.push_back(std::move(record));
    return records;
}

DDeviceList::Records DDeviceList::builtInDevices()
{
    Records records;
    QFile file(kBuiltInList);
    // Without the list the result is empty, and the other sources still work.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return records;
    while (!file.atEnd()) {
        auto record = std::make_unique<CCanvasRecord>();
        record->parseLine(file.readLine());
        records.push_back(std::move(record));
    }
    // The C locale's collation compares code points and ignores the numeric
    // mode; names would sort 10 before 7 there.
    QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(records.begin(), records.end(), [&collator](const auto &a, const auto &b) {
        return collator.compare(a->name().toLower(), b->name().toLower()) < 0;
    });
    return records;
}

std::unique_ptr<CCanvasRecord> DDeviceList::userDefinedDevice()
{
    const auto settings = USettingsStores::mainStore();
    auto record = std::make_unique<CCanvasRecord>();
    record->setName(QStringLiteral("User Defined"));
    // Below MinDiagonal, so this is no real size; the device has only an aspect of its own.
    record->setDiagonal(0.0f);
    // The two defaults belong together: 16 / 9 is 1.778 to three decimals. Change one only with
    // the other.
    record->setAspect(
        settings->value(QLatin1String(USettingsStores::UserAspectRatio), 1.778).toFloat());
    record->setAspectText(
        settings->value(QLatin1String(USettingsStores::UserAspectText), QStringLiteral("16:9"))
            .toString());
    return record;
}

QList<QStringList> DDeviceList::customDeviceFields()
{
    const QString stored = USettingsStores::mainStore()
                               ->value(QLatin1String(USettingsStores::CustomDevices))
                               .toString();
    QList<QStringList> lines;
    for (const QString &piece : stored.split(QLatin1Char('\n'), Qt::KeepEmptyParts)) {
        const QStringList fields = piece.split(QLatin1Char('\t'), Qt::KeepEmptyParts);
        // Drops the empty piece after the last line break, and also the single empty piece that
        // splitting an absent setting gives.
        if (fields.size() == 4)
            lines << fields;
    }
    return lines;
}

DDeviceList::Records DDeviceList::customDevices()
{
    Records records;
    for (const QStringList &fields : customDeviceFields()) {
        auto record = std::make_unique<CCanvasRecord>();
        // The four indexes exist because customDeviceFields passes on only lines of four fields.
        record->setName(fields.at(0));
        record->setDiagonal(readOrZero(fields.at(1)));
        record->setAspect(readOrZero(fields.at(2)));
        record->setAspectText(fields.at(3));
        records.push_back(std::move(record));
    }
    return records;
}

// With three decimals 1.77778 gives "1.778" and 16 gives "16.000", which is trimmed to "16".
QString DDeviceList::formatNumber(double value, int decimals)
{
    const QString text = QLocale::system().toString(value, 'f', decimals);
    // Without decimals there is no fraction to trim: 1920 stays 1920.
    return decimals > 0 ? trimTrailingZeros(text) : text;
}

// The text must have a fraction, since zeros are cut from the end whatever they mean: "1920" would
// become "192". "0.000" is cut to "0." and then to "0", as the loop stops at the separator. Point
// and comma are both handled because the separator depends on the locale.
QString DDeviceList::trimTrailingZeros(const QString &text)
{
    QString trimmed = text;
    while (trimmed.endsWith(QLatin1Char('0')))
        trimmed.chop(1);
    if (trimmed.endsWith(QLatin1Char('.')) || trimmed.endsWith(QLatin1Char(',')))
        trimmed.chop(1);
    return trimmed;
}
