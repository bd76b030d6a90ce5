// The active-combination label's panel as the user takes it in the running
// main window: X and Width never shown, the separator written with its
// blank and shown between the room names; Return without a change and a
// cancelled colour dialog record nothing. Each field's edit, Undo and Redo
// is a row of the field table in tst_DPropDialogFields.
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
// Each test builds its own PanelsFixture on the rooms file, brings the Properties tab to the
// front, selects "Combined" and then compares the panel's fields, the label's stored properties
// and the undo count. That order matters, because the fields are looked up in the panel the
// selection opened. A test that writes waits on rebuilt() before reading results, while one that
// expects no write checks that the same panel is still shown. The two helpers read what a user
// sees: a swatch's palette colour and the label's joined texts.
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
        // Indexes without an item add nothing, so two rooms give name0 followed by name1. Nothing
        // is put between them here: the lead-in and the separator have to be part of the items'
        // own texts.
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
    // Opening the panel fills its fields, and filling them must not count as an edit.
    QCOMPARE(app.undoCount(), 0);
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
    // The names are set before the signal, so they are in place when the label hears of the
    // response. The count is polled, as the label may take them up later.
    emit room.queryResponseReady();
    QTRY_COMPARE(label->count(), 2);
    // The trailing blank is the point: a trimmed separator would end in "Hall-Room 2,Hall-Room 3"
    // below.
    typeInto(app.field<QLineEdit>("m_pSeparatorEdit"), QStringLiteral(", "));
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(label->separator(), QStringLiteral(", "));
    QTRY_COMPARE(shownLine(label), QStringLiteral("Combined w/ Hall-Room 2, Hall-Room 3"));
    // The room is a local declared after the fixture, so it is destroyed first. Detaching it here
    // keeps the label from pointing at a dead node.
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
    // A write would be followed by a rebuilt panel, so the unchanged pointer is a second sign that
    // Return wrote nothing.
    QCOMPARE(app.shown(), panel.data());
}

void tst_DPropActiveRoomComboDialog::cancelledColourWritesNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("swatch");
    // The id travels as an int and is turned back into a PropertyId where it is used.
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
    // The answer has to be set before the click, which opens the dialog.
    colours.cancel();
    QTest::mouseClick(app.field<QPushButton>(button), Qt::LeftButton);
    // One dialog was shown, so the unchanged colour below comes from cancelling and not from a
    // click that missed.
    QCOMPARE(colours.shown().size(), 1);
    QCOMPARE(app.widget("Combined")->propertyValue(PropertyId(id)).value<QColor>(), before);
    QCOMPARE(swatchColour(panel, swatch.toLatin1().constData()), before);
    QCOMPARE(app.undoCount(), 0);
    QCOMPARE(app.shown(), panel.data());
}

QTEST_MAIN(tst_DPropActiveRoomComboDialog)
#include "tst_DPropActiveRoomComboDialog.moc"
