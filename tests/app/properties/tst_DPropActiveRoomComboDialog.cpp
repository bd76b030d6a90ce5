// The active-combination label's panel as the user takes it in the running
// main window: X and Width never shown, the separator written with its
// blank and shown between the room names, the side margin, the border width
// and both colours each one entry of Edit > Undo; Return without a change
// and a cancelled colour dialog record nothing.
#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "DPropActiveRoomComboDialog.h"
#include "UColorDialog.h"
#include "WActiveCombo.h"
#include "app/properties/RoomPanels.h"
#include "support/RoomNodes.h"

using RoomPanels::typeInto;

namespace {
QColor swatchColour(QWidget *panel, const char *name)
{
    return panel->findChild<QLabel *>(QLatin1String(name))->palette().color(QPalette::Window);
}

// The texts the label's line shows, one per room.
QString shownLine(WWidget *label)
{
    QString line;
    auto *root = qobject_cast<QQuickItem *>(label->rootItem());
    for (int i = 0; i < 8; ++i) {
        if (QQuickItem *name = WidgetTest::findItem(root, QStringLiteral("name%1").arg(i)))
            line += name->property("text").toString();
    }
    return line;
}
} // namespace

class tst_DPropActiveRoomComboDialog : public QObject
{
    Q_OBJECT
private slots:
    void panelHidesXAndWidth();
    void editUndoRedo_data();
    void editUndoRedo();
    void separatorKeepsItsBlankBetweenNames();
    void unchangedMarginRecordsNothing();
    void cancelledColourWritesNothing_data();
    void cancelledColourWritesNothing();
};

void tst_DPropActiveRoomComboDialog::panelHidesXAndWidth()
{
    PanelsFixture app(RoomPanels::fixture());
    QVERIFY(app.showPropertiesTab());
    QWidget *panel = app.select(QStringLiteral("Combined"));
    QVERIFY(panel);
    QCOMPARE(panel->metaObject()->className(), "DPropActiveRoomComboDialog");
    QCOMPARE(qobject_cast<DPropDialog *>(panel)->target(), app.widget("Combined"));
    QVERIFY(RoomPanels::hidesXAndWidth(panel));
    QCOMPARE(app.field<QLineEdit>("m_pSeparatorEdit")->text(), QStringLiteral("/"));
    QCOMPARE(app.field<QLineEdit>("m_pSideMarginEdit")->text(), QStringLiteral("10"));
    QCOMPARE(app.field<QComboBox>("m_pBorderWidth")->currentText(), QStringLiteral("1"));
    QCOMPARE(swatchColour(panel, "m_pTextColor"),
             app.widget("Combined")->propertyValue(PropertyIds::TextColor).value<QColor>());
    QCOMPARE(app.undoCount(), 0);
}

void tst_DPropActiveRoomComboDialog::editUndoRedo_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<int>("id");
    QTest::addColumn<QVariant>("expected");
    using namespace PropertyIds;
    const QColor colour(0x10, 0x20, 0x30, 0x80);
    QTest::newRow("separator") << "m_pSeparatorEdit" << QVariant(", ") << int(Separator)
                               << QVariant(", ");
    QTest::newRow("side margin") << "m_pSideMarginEdit" << QVariant("20") << int(SideMargins)
                                 << QVariant(20);
    QTest::newRow("border width 0")
        << "m_pBorderWidth" << QVariant("0") << int(BorderWidth) << QVariant(0.0);
    QTest::newRow("text colour") << "m_pTextColorSet" << QVariant(colour) << int(TextColor)
                                 << QVariant(colour);
    QTest::newRow("border colour")
        << "m_pBorderColorSet" << QVariant(colour) << int(BorderColor) << QVariant(colour);
    QTest::newRow("y") << "m_pYPosEdit" << QVariant("170") << int(Y) << QVariant(170);
    QTest::newRow("height") << "m_pHeightEdit" << QVariant("44") << int(Height) << QVariant(44);
}

void tst_DPropActiveRoomComboDialog::editUndoRedo()
{
    QFETCH(QString, field);
    QFETCH(QVariant, input);
    QFETCH(int, id);
    QFETCH(QVariant, expected);
    UColorDialog::TestHook colours;
    PanelsFixture app(RoomPanels::fixture());
    QVERIFY(app.showPropertiesTab());
    QPointer<QWidget> panel = app.select(QStringLiteral("Combined"));
    QVERIFY(panel);
    WWidget *label = app.widget("Combined");
    const QVariant old = label->propertyValue(PropertyId(id));
    QVERIFY(old != expected);

    if (auto *edit = app.field<QLineEdit>(field)) {
        typeInto(edit, input.toString());
    } else if (auto *combo = app.field<QComboBox>(field)) {
        combo->setCurrentText(input.toString());
    } else {
        colours.answer(input.value<QColor>());
        QTest::mouseClick(app.field<QPushButton>(field), Qt::LeftButton);
        // One dialog per click, though the base has a slot of the same name.
        QCOMPARE(colours.shown().size(), 1);
    }
    QVERIFY(app.rebuilt(panel));
    const QVariant now = label->propertyValue(PropertyId(id));
    if (expected.metaType() == QMetaType::fromType<QColor>()) {
        QCOMPARE(now.value<QColor>(), expected.value<QColor>());
        const char *swatch = id == PropertyIds::TextColor ? "m_pTextColor" : "m_pBorderColor";
        QCOMPARE(swatchColour(app.shown(), swatch), expected.value<QColor>());
    } else if (expected.metaType() == QMetaType::fromType<double>()) {
        QCOMPARE(now.toDouble(), expected.toDouble());
        QCOMPARE(app.field<QComboBox>(field)->currentText(), input.toString());
    } else {
        QCOMPARE(now.toString(), expected.toString());
        QCOMPARE(app.field<QLineEdit>(field)->text(), input.toString());
    }
    QCOMPARE(app.undoCount(), 1);

    panel = app.shown();
    app.action(ActionUndo)->trigger();
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(label->propertyValue(PropertyId(id)), old);
    QCOMPARE(app.undoCount(), 0);
    panel = app.shown();
    app.action(ActionRedo)->trigger();
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(label->propertyValue(PropertyId(id)).toString(), now.toString());
}

void tst_DPropActiveRoomComboDialog::separatorKeepsItsBlankBetweenNames()
{
    PanelsFixture app(RoomPanels::fixture());
    QVERIFY(app.showPropertiesTab());
    QPointer<QWidget> panel = app.select(QStringLiteral("Combined"));
    QVERIFY(panel);
    auto *label = qobject_cast<WActiveCombo *>(app.widget("Combined"));
    QVERIFY(label);
    WidgetTest::FakeRoom room;
    room.names = QStringList{QStringLiteral("Hall-Room 2"), QStringLiteral("Hall-Room 3")};
    label->setNode(&room);
    emit room.queryResponseReady();
    QTRY_COMPARE(label->count(), 2);
    typeInto(app.field<QLineEdit>("m_pSeparatorEdit"), QStringLiteral(", "));
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(label->separator(), QStringLiteral(", "));
    QTRY_COMPARE(shownLine(label), QStringLiteral("Combined w/ Hall-Room 2, Hall-Room 3"));
    label->setNode(nullptr);
}

void tst_DPropActiveRoomComboDialog::unchangedMarginRecordsNothing()
{
    PanelsFixture app(RoomPanels::fixture());
    QVERIFY(app.showPropertiesTab());
    QPointer<QWidget> panel = app.select(QStringLiteral("Combined"));
    QVERIFY(panel);
    for (const char *name : {"m_pSideMarginEdit", "m_pSeparatorEdit"}) {
        auto *edit = app.field<QLineEdit>(QLatin1String(name));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
    }
    QCOMPARE(app.undoCount(), 0);
    QCOMPARE(app.shown(), panel.data());
}

void tst_DPropActiveRoomComboDialog::cancelledColourWritesNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("swatch");
    QTest::addColumn<int>("id");
    QTest::newRow("text") << "m_pTextColorSet"
                          << "m_pTextColor" << int(PropertyIds::TextColor);
    QTest::newRow("border") << "m_pBorderColorSet"
                            << "m_pBorderColor" << int(PropertyIds::BorderColor);
}

void tst_DPropActiveRoomComboDialog::cancelledColourWritesNothing()
{
    QFETCH(QString, button);
    QFETCH(QString, swatch);
    QFETCH(int, id);
    UColorDialog::TestHook colours;
    PanelsFixture app(RoomPanels::fixture());
    QVERIFY(app.showPropertiesTab());
    QPointer<QWidget> panel = app.select(QStringLiteral("Combined"));
    QVERIFY(panel);
    const QColor before = app.widget("Combined")->propertyValue(PropertyId(id)).value<QColor>();
    colours.cancel();
    QTest::mouseClick(app.field<QPushButton>(button), Qt::LeftButton);
    QCOMPARE(colours.shown().size(), 1);
    QCOMPARE(app.widget("Combined")->propertyValue(PropertyId(id)).value<QColor>(), before);
    QCOMPARE(swatchColour(panel, swatch.toLatin1().constData()), before);
    QCOMPARE(app.undoCount(), 0);
    QCOMPARE(app.shown(), panel.data());
}

QTEST_MAIN(tst_DPropActiveRoomComboDialog)
#include "tst_DPropActiveRoomComboDialog.moc"
