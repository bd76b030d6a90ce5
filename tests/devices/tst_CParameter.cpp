/*
 * Checks which attribute names CParameter::setAttribute stores and which icon resource iconPath
 * derives from the stored type. Every test function runs once per row of the table filled by its
 * _data twin. It builds a fresh parameter for each row, so no row depends on another.
 */
#include <QtTest>

#include "CParameter.h"

class tst_CParameter : public QObject
{
    Q_OBJECT
private slots:
    void setsTextAndTypeOnly_data();
    void setsTextAndTypeOnly();
    void iconForType_data();
    void iconForType();
};

void tst_CParameter::setsTextAndTypeOnly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("type");
    QTest::newRow("text") << "text"
                          << "Level"
                          << "";
    QTest::newRow("type") << "type"
                          << ""
                          << "Level";
    // Names are matched with their case: "Text" leaves both the text and the type empty.
    QTest::newRow("capitals ignored") << "Text"
                                      << ""
                                      << "";
    QTest::newRow("other name ignored") << "name"
                                        << ""
                                        << "";
}

void tst_CParameter::setsTextAndTypeOnly()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, type);
    CParameter parameter;
    // The result is true for ignored names as well, so only the two getters show whether "Level"
    // was stored and where.
    QVERIFY(parameter.setAttribute(name, "Level"));
    QCOMPARE(parameter.text(), text);
    QCOMPARE(parameter.type(), type);
}

void tst_CParameter::iconForType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("icon");
    QTest::newRow("Button") << "Button"
                            << ":/images/ButtonIcon.png";
    QTest::newRow("DropList") << "DropList"
                              << ":/images/DropListIcon.png";
    QTest::newRow("Slider") << "Slider"
                            << ":/images/SliderIcon.png";
    QTest::newRow("ParameterSet") << "ParameterSet"
                                  << ":/images/ParameterSetIcon.png";
    QTest::newRow("Dialer") << "Dialer"
                            << ":/images/Dialer.png";
    QTest::newRow("Label") << "Label"
                           << ":/images/AddLabel.png";
    QTest::newRow("RoomSelector") << "RoomSelector"
                                  << ":/images/polygon.png";
    QTest::newRow("ActiveRoomCombo") << "ActiveRoomCombo"
                                     << ":/images/AddLabel.png";
    QTest::newRow("ComboSelector") << "ComboSelector"
                                   << ":/images/AddCSC.png";
    // Two types may share one picture: this row expects the slider's file again.
    QTest::newRow("LevelButton") << "LevelButton"
                                 << ":/images/SliderIcon.png";
    QTest::newRow("Meter") << "Meter"
                           << ":/images/meterBlack.png";
    // An empty icon stands for a type without a picture and also makes the test expect the debug
    // message.
    QTest::newRow("MeterImage has none") << "MeterImage"
                                         << "";
    QTest::newRow("lower-case button has none") << "button"
                                                << "";
}

void tst_CParameter::iconForType()
{
    QFETCH(QString, type);
    QFETCH(QString, icon);
    CParameter parameter;
    parameter.setAttribute("type", type);
    // Has to be registered before iconPath is called. It is an expectation too: Qt Test fails the
    // row if the message never comes, for "button" the text "Icon path for button not found".
    if (icon.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, qPrintable("Icon path for " + type + " not found"));
    QCOMPARE(parameter.iconPath(), icon);
}

QTEST_GUILESS_MAIN(tst_CParameter)
#include "tst_CParameter.moc"
