// The dialer panel in the running main window: the Call and End box by the
// bound block's name, colour values written once an edit is finished, the
// key colour list, the sample, and every edit undone and redone.
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

#include "DPropDialerDialog.h"
#include "WDialer.h"
#include "app/properties/PanelsFixture.h"

// Opens the phones design with its panel file, selects a dialer and follows values both ways
// between the panel and the dialer's properties. Starting values are written with setPropertyValue
// before the selection, so the panel reads them as it opens and the undo count stays at 0. Edits,
// Undo and Redo each replace the panel: the tests take the shown panel before each step, wait on
// rebuilt() and then look the fields up again. The colour sample is judged by a pixel as drawn.
class tst_DPropDialerDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void callAndEndBoxByBlock_data();
    void callAndEndBoxByBlock();
    void colourValueWrittenWhenFinished_data();
    void colourValueWrittenWhenFinished();
    void keyColourAndSample();
    void sampleShowsEachValue_data();
    void sampleShowsEachValue();
    void unknownKeyColourWritesNothing();

private:
    QString m_design;
    QString m_panel;
};

// Runs before each test and data row; the tests need both paths, as the fixture loads the design
// and the panel file together.
void tst_DPropDialerDialog::init()
{
    m_design = QFINDTESTDATA("data/phones.tkw");
    m_panel = QFINDTESTDATA("data/phones.tpl");
}

void tst_DPropDialerDialog::callAndEndBoxByBlock_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("block");
    QTest::addColumn<bool>("boxShown");
    QTest::newRow("telephone line") << "Line"
                                    << "PSTN 1" << true;
    QTest::newRow("VoIP") << "Voice"
                          << "VoIP 1" << false;
    // The block's name is matched with its case: "PSTN 1" brings up the box and "pstn 1" does not.
    QTest::newRow("lower case") << "Lower"
                                << "pstn 1" << false;
}

void tst_DPropDialerDialog::callAndEndBoxByBlock()
{
    QFETCH(QString, control);
    QFETCH(QString, block);
    QFETCH(bool, boxShown);
    PanelsFixture app(m_design, m_panel);
    QVERIFY(app.showPropertiesTab());
    WWidget *dialer = app.widget(control);
    QVERIFY(qobject_cast<WDialer *>(dialer));
    QPointer<QWidget> panel = app.select(control);
    QVERIFY(qobject_cast<DPropDialerDialog *>(panel));
    QCOMPARE(app.field<QLabel>(QStringLiteral("m_pTypeName"))->text(), block);
    auto *box = app.field<QCheckBox>(QStringLiteral("m_pAlwaysShowCallAndEndCheckbox"));
    QCOMPARE(box->isVisible(), boxShown);
    QVERIFY(!box->isChecked());
    QCOMPARE(app.undoCount(), 0);

    // The rest clicks the box, so it applies to the telephone line row alone.
    if (!boxShown)
        return;
    // The box writes its state, undoably; the type stays as the block names it.
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(dialer->propertyValue(PropertyIds::AlwaysShowCallEnd).toBool(), true);
    QVERIFY(app.field<QCheckBox>(QStringLiteral("m_pAlwaysShowCallAndEndCheckbox"))->isChecked());
    QCOMPARE(app.undoCount(), 1);
    // Undo replaces the panel again, so rebuilt() needs the one shown just before it, not the one
    // from the start.
    panel = app.shown();
    app.action(ActionUndo)->trigger();
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(dialer->propertyValue(PropertyIds::AlwaysShowCallEnd).toBool(), false);
    QVERIFY(!app.field<QCheckBox>(QStringLiteral("m_pAlwaysShowCallAndEndCheckbox"))->isChecked());
    QCOMPARE(dialer->propertyValue(PropertyIds::DialerType).toString(), block);
}

void tst_DPropDialerDialog::colourValueWrittenWhenFinished_data()
{
    QTest::addColumn<QString>("spinner");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("byEnter");
    QTest::newRow("red, Enter") << "m_pRedSpinner" << int(PropertyIds::Red) << true;
    QTest::newRow("green, focus leaves") << "m_pGreenSpinner" << int(PropertyIds::Green) << false;
    QTest::newRow("blue, Enter") << "m_pBlueSpinner" << int(PropertyIds::Blue) << true;
}

void tst_DPropDialerDialog::colourValueWrittenWhenFinished()
{
    QFETCH(QString, spinner);
    QFETCH(int, id);
    QFETCH(bool, byEnter);
    PanelsFixture app(m_design, m_panel);
    QVERIFY(app.showPropertiesTab());
    WWidget *dialer = app.widget(QStringLiteral("Line"));
    QPointer<QWidget> panel = app.select(QStringLiteral("Line"));
    QVERIFY(panel);
    // A widget has the keyboard focus only in an active window, and the row that commits by
    // leaving the field depends on a real focus change.
    panel->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(panel->window()));
    auto *spin = app.field<QSpinBox>(spinner);
    QCOMPARE(spin->value(), 128);
    spin->setFocus();
    QTRY_VERIFY(spin->hasFocus());
    // The digits replace the stored 128 instead of being added to it.
    spin->selectAll();
    QTest::keyClicks(spin, QStringLiteral("200"));
    // The value passes through 2 and 20 on its way to 200. Writing on each change would leave
    // three entries, where the next check wants none.
    QCOMPARE(spin->value(), 200);
    // Nothing while typing.
    QCOMPARE(app.undoCount(), 0);
    QCOMPARE(dialer->propertyValue(PropertyId(id)).toInt(), 128);
    // Return and loss of focus both finish the edit, and either way it must be written once.
    if (byEnter)
        QTest::keyClick(spin, Qt::Key_Return);
    else
        app.field<QLineEdit>(QStringLiteral("m_pXPosEdit"))->setFocus();
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(dialer->propertyValue(PropertyId(id)).toInt(), 200);
    QCOMPARE(app.undoCount(), 1);
    QCOMPARE(app.field<QSpinBox>(spinner)->value(), 200);

    panel = app.shown();
    app.action(ActionUndo)->trigger();
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(dialer->propertyValue(PropertyId(id)).toInt(), 128);
    QCOMPARE(app.field<QSpinBox>(spinner)->value(), 128);
    panel = app.shown();
    app.action(ActionRedo)->trigger();
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(dialer->propertyValue(PropertyId(id)).toInt(), 200);
    // Redo puts back the entry that Undo took off, so the count is 1 again and not 2.
    QCOMPARE(app.undoCount(), 1);
}

void tst_DPropDialerDialog::keyColourAndSample()
{
    PanelsFixture app(m_design, m_panel);
    QVERIFY(app.showPropertiesTab());
    auto *dialer = qobject_cast<WDialer *>(app.widget(QStringLiteral("Line")));
    // The three parts are separate properties; 255, 0 and 0 make the pure red expected in the
    // sample.
    dialer->setPropertyValue(PropertyIds::Red, 255);
    dialer->setPropertyValue(PropertyIds::Green, 0);
    dialer->setPropertyValue(PropertyIds::Blue, 0);
    QPointer<QWidget> panel = app.select(QStringLiteral("Line"));
    QVERIFY(panel);
    auto *colours = app.field<QComboBox>(QStringLiteral("m_pPrimaryColorComboBox"));
    QStringList names;
    for (int i = 0; i < colours->count(); ++i)
        names << colours->itemText(i);
    // Fixes both the names and their alphabetical order.
    QCOMPARE(names, QStringList({"black", "blue", "green", "pink", "red", "white", "yellow"}));
    QCOMPARE(colours->currentText(), QStringLiteral("black"));

    // The sample as it is drawn: pure red.
    auto *sample = app.field<QLabel>(QStringLiteral("m_pSecondaryColorSample"));
    // Grabbing renders the label, so this tests the drawing and not just a stored colour. The
    // centre pixel keeps clear of any frame.
    const QImage drawn = sample->grab().toImage();
    QCOMPARE(drawn.pixelColor(drawn.rect().center()), QColor(255, 0, 0));

    colours->setCurrentText(QStringLiteral("pink"));
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(dialer->primaryColor(), QStringLiteral("pink"));
    QCOMPARE(app.field<QComboBox>(QStringLiteral("m_pPrimaryColorComboBox"))->currentText(),
             QStringLiteral("pink"));
    QCOMPARE(app.undoCount(), 1);
    panel = app.shown();
    app.action(ActionUndo)->trigger();
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(dialer->primaryColor(), QStringLiteral("black"));
    panel = app.shown();
    app.action(ActionRedo)->trigger();
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(dialer->primaryColor(), QStringLiteral("pink"));
}

void tst_DPropDialerDialog::sampleShowsEachValue_data()
{
    QTest::addColumn<QColor>("colour"); // stored as red, green and blue
    QTest::newRow("green alone") << QColor(0, 255, 0);
    QTest::newRow("blue alone") << QColor(0, 0, 255);
    // Three different values show up a swap: with red and green exchanged, the sample would be
    // (200, 10, 60).
    QTest::newRow("three values apart") << QColor(10, 200, 60);
}

// Each of the three stored values is its own part of the sample.
void tst_DPropDialerDialog::sampleShowsEachValue()
{
    QFETCH(QColor, colour);
    PanelsFixture app(m_design, m_panel);
    QVERIFY(app.showPropertiesTab());
    WWidget *dialer = app.widget(QStringLiteral("Line"));
    dialer->setPropertyValue(PropertyIds::Red, colour.red());
    dialer->setPropertyValue(PropertyIds::Green, colour.green());
    dialer->setPropertyValue(PropertyIds::Blue, colour.blue());
    // Selected after the three writes, so the spinners and the sample have to come from the stored
    // values.
    QVERIFY(app.select(QStringLiteral("Line")));
    QCOMPARE(app.field<QSpinBox>(QStringLiteral("m_pRedSpinner"))->value(), colour.red());
    QCOMPARE(app.field<QSpinBox>(QStringLiteral("m_pGreenSpinner"))->value(), colour.green());
    QCOMPARE(app.field<QSpinBox>(QStringLiteral("m_pBlueSpinner"))->value(), colour.blue());
    auto *sample = app.field<QLabel>(QStringLiteral("m_pSecondaryColorSample"));
    const QImage drawn = sample->grab().toImage();
    QCOMPARE(drawn.pixelColor(drawn.rect().center()), colour);
    QCOMPARE(app.undoCount(), 0);
}

void tst_DPropDialerDialog::unknownKeyColourWritesNothing()
{
    PanelsFixture app(m_design, m_panel);
    QVERIFY(app.showPropertiesTab());
    WWidget *dialer = app.widget(QStringLiteral("Voice"));
    // "purple" isn't among the seven names in the list.
    dialer->setPropertyValue(PropertyIds::PrimaryColor, QStringLiteral("purple"));
    QVERIFY(app.select(QStringLiteral("Voice")));
    // The list falls back to "black" for display. That must not be written back, or merely opening
    // the panel would change the dialer's stored colour.
    QCOMPARE(app.field<QComboBox>(QStringLiteral("m_pPrimaryColorComboBox"))->currentText(),
             QStringLiteral("black"));
    QCOMPARE(dialer->propertyValue(PropertyIds::PrimaryColor).toString(), QStringLiteral("purple"));
    QCOMPARE(app.undoCount(), 0);
}

QTEST_MAIN(tst_DPropDialerDialog)
#include "tst_DPropDialerDialog.moc"
