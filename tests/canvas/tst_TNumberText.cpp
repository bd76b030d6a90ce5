/*
 * Checks how the two number transforms turn values into text for display and for the wire. Format
 * and units from the attributes shape the display alone, while the wire text keeps a fixed form
 * for each kind. Attributes have to be complete, with their decimals computed, before a transform
 * takes them and is initialized. Value, display and reply are held apart, so setting one must not
 * alter the others.
 */
#include <QtTest>

#include "CAttributes.h"
#include "TGrpV.h"
#include "TStrV.h"

#include <memory>

namespace {
// Any kind other than grpV gives a TStrV.
std::unique_ptr<TTransform> makeKind(const QString &kind)
{
    if (kind == QLatin1String("grpV"))
        return std::make_unique<TGrpV>();
    return std::make_unique<TStrV>();
}
} // namespace

class tst_TNumberText : public QObject
{
    Q_OBJECT
private slots:
    void displayFollowsFormatAndUnits_data();
    void displayFollowsFormatAndUnits();
    void displayKeptWithoutAttributes();
    void wireNumbersIgnoreDecimalCommaLocale();
};

void tst_TNumberText::displayFollowsFormatAndUnits_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("units");
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("shown");
    // Both kinds run through the same rows, because their display text must be identical even
    // though their wire text differs.
    for (const char *kind : {"grpV", "strV"}) {
        const QString k = QString::fromLatin1(kind);
        // The digits after the point in the format set the decimals, and the units pct add a
        // percent sign. The dB rows below show that other units add nothing.
        QTest::addRow("%s one digit, percent", kind) << k << "nn.n"
                                                     << "pct" << 42.5f << "42.5%";
        QTest::addRow("%s whole number", kind) << k << "nn"
                                               << "" << 42.0f << "42";
        QTest::addRow("%s whole number rounds", kind) << k << "nn"
                                                      << "dB" << 41.6f << "42";
        QTest::addRow("%s two digits, negative", kind) << k << "nn.nn"
                                                       << "dB" << -3.14159f << "-3.14";
        // "Pct" is not "pct", so no percent sign is added.
        QTest::addRow("%s units are case-sensitive", kind) << k << "nn.n"
                                                           << "Pct" << 1.0f << "1.0";
    }
}

void tst_TNumberText::displayFollowsFormatAndUnits()
{
    QFETCH(QString, kind);
    QFETCH(QString, format);
    QFETCH(QString, units);
    QFETCH(float, value);
    QFETCH(QString, shown);
    CAttributes attributes;
    attributes.setAttribute(QStringLiteral("range"), QStringLiteral("format"), format);
    attributes.setAttribute(QStringLiteral("range"), QStringLiteral("units"), units);
    attributes.computeDecimals();
    std::unique_ptr<TTransform> transform = makeKind(kind);
    transform->setAttributes(&attributes);
    transform->initialize();
    // The value differs from every displayed number in the rows, so a mix-up of the two would
    // show.
    transform->setValue(2.0f);
    transform->setDisplayValue(value);
    QCOMPARE(transform->displayText(), shown);

    // Neither the display nor a reply touches the value.
    transform->setReplyText(QStringLiteral("7"));
    QString text;
    transform->valueText(text);
    // The strV text has one decimal whatever the display format says. The grpV text is
    // hexadecimal: 2.0 becomes 7c, which is 124, or 120 plus twice the value.
    QCOMPARE(text, kind == QLatin1String("grpV") ? QStringLiteral("7c") : QStringLiteral("2.0"));
    QCOMPARE(transform->displayText(), shown);
}

void tst_TNumberText::displayKeptWithoutAttributes()
{
    CAttributes attributes;
    attributes.setAttribute(QStringLiteral("range"), QStringLiteral("format"),
                            QStringLiteral("n.nn"));
    attributes.setAttribute(QStringLiteral("range"), QStringLiteral("units"),
                            QStringLiteral("pct"));
    attributes.computeDecimals();
    TStrV transform;
    transform.setAttributes(&attributes);
    transform.initialize();
    // Initializing without attributes must keep the decimals and units taken earlier: 0.5 still
    // shows two digits and a percent sign, not a default format.
    transform.setAttributes(nullptr);
    transform.initialize();
    transform.setDisplayValue(0.5f);
    QCOMPARE(transform.displayText(), QStringLiteral("0.50%"));
}

void tst_TNumberText::wireNumbersIgnoreDecimalCommaLocale()
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // A failed comparison returns from the test at once, so the guard, not a last line, puts the
    // default locale back for the tests that follow.
    auto restore = qScopeGuard([previous] { QLocale::setDefault(previous); });
    // Without a decimal comma in force the checks below would pass for the wrong reason.
    QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));

    CAttributes attributes;
    attributes.setAttribute(QStringLiteral("range"), QStringLiteral("format"),
                            QStringLiteral("nnnn.n"));
    attributes.setAttribute(QStringLiteral("range"), QStringLiteral("units"),
                            QStringLiteral("pct"));
    attributes.computeDecimals();
    TStrV decimal;
    decimal.setAttributes(&attributes);
    decimal.initialize();
    // Large enough for a grouping mark as well: German text would be 1.234,5, while the wire needs
    // 1234.5.
    decimal.setValue(1234.5f);
    QString text;
    decimal.valueText(text);
    QCOMPARE(text, QStringLiteral("1234.5"));
    decimal.setDisplayValue(-1234.5f);
    QCOMPARE(decimal.displayText(), QStringLiteral("-1234.5%"));
    decimal.setReplyText(QStringLiteral("12.5"));
    float f = 0;
    decimal.replyFloat(f);
    QCOMPARE(f, 12.5f);
    // A comma is no decimal point on the wire. The text does not parse, and the 12.5 left in f
    // from the reply before is overwritten with 0.
    decimal.setReplyText(QStringLiteral("12,5"));
    decimal.replyFloat(f);
    QCOMPARE(f, 0.0f);

    // Works without attributes or initializing. The same rule runs both ways: -0.5 gives 120 - 1 =
    // 119, hex 77, and hex 91 is 145, where (145 - 120) / 2 = 12.5.
    TGrpV level;
    level.setValue(-0.5f);
    level.valueText(text);
    QCOMPARE(text, QStringLiteral("77"));
    level.setReplyText(QStringLiteral("91"));
    level.replyFloat(f);
    QCOMPARE(f, 12.5f);
}

// The transforms draw nothing, so the test runs with a core application and needs no display.
QTEST_GUILESS_MAIN(tst_TNumberText)
#include "tst_TNumberText.moc"
