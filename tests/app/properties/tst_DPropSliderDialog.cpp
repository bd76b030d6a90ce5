// The fader panel in the running main window, on a gain control read from
// its template: the range checks against the block's limits and against the
// other end, the locked range of the compact processors, the control's label
// and the orientation.

#include <QtTest>

#include "BCommandProcessor.h"
#include "DPropSliderDialog.h"
#include "WSlider.h"
#include "app/properties/DevicePanelsFixture.h"

using namespace DeviceFields;

namespace {
// A path into the Qt resources, so the template must be built into the test program.
const QString kGain = QStringLiteral(":/data/NVA/Gain_0.xml");
const QPointF kPlace(200, 10);
} // namespace

class tst_DPropSliderDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void rangeChecks_data();
    void rangeChecks();
    void rangeTextsShowSixDigits();
    void chassisLocksRange_data();
    void chassisLocksRange();
    void textEditsTheControlsLabel();
    void orientationShownAndWritten();
    void colourPickerOpensOnceAndCancelKeepsSwatch();
    void screenshotFitsTheTab();

private:
    // Path of the project file that each test hands to its fixture, set by init().
    QString m_fixture;
};

// Qt Test calls this before every test function and again before every data row. QFINDTESTDATA
// searches relative to the source and build directories, so the tests do not depend on the working
// directory.
void tst_DPropSliderDialog::init()
{
    m_fixture = QFINDTESTDATA("data/graphics.cpf");
}

// "stored" is the value the property holds after typing. A refused row names the value the end
// started with, because bad input is dropped. For accepted rows "typed" and "stored" are the same
// text, which rangeChecks() uses to pick the starting value.
void tst_DPropSliderDialog::rangeChecks_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // The block's limits are -60.5 and 12; the range starts at -60.5 to 12.
    QTest::newRow("min below limit") << "m_pMinEdit"
                                     << "-70"
                                     << "-60.5";
    // A value equal to the block's limit is accepted. The minimum starts at -50 in this row, so
    // that the write can be seen.
    QTest::newRow("min at limit, after a raise") << "m_pMinEdit"
                                                 << "-60.5"
                                                 << "-60.5";
    QTest::newRow("min no number") << "m_pMinEdit"
                                   << "abc"
                                   << "-60.5";
    // The two ends may not meet: 12 lies within the block's limits but equals the maximum, so it
    // is refused.
    QTest::newRow("min at max") << "m_pMinEdit"
                                << "12"
                                << "-60.5";
    QTest::newRow("min just below max") << "m_pMinEdit"
                                        << "11"
                                        << "11";
    QTest::newRow("max at limit") << "m_pMaxEdit"
                                  << "12"
                                  << "12";
    QTest::newRow("max above limit") << "m_pMaxEdit"
                                     << "13"
                                     << "12";
    // The same rule from the other side: the maximum may not come down to the minimum.
    QTest::newRow("max at min") << "m_pMaxEdit"
                                << "-60.5"
                                << "12";
    // A failed number conversion in Qt also returns 0, so this row makes sure a typed zero is not
    // mistaken for text such as "abc".
    QTest::newRow("max lowered to 0") << "m_pMaxEdit"
                                      << "0"
                                      << "0";
}

void tst_DPropSliderDialog::rangeChecks()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    DevicePanelsFixture app(m_fixture);
    QVERIFY(app.showPropertiesTab());
    // The text given to block() sets the lower limit that the fader reports below.
    CControl *control = app.place(kGain, QStringLiteral("Level"),
                                  app.block("Rack", QStringLiteral("-60.5")), kPlace);
    auto *fader = app.widgetOf<WSlider>(control, QStringLiteral("slider"));
    QVERIFY(fader);
    // The rows are written for these two limits, so they are checked first. With other limits a
    // row could pass or fail for the wrong reason.
    QCOMPARE(fader->lowerLimit(), -60.5f);
    QCOMPARE(fader->upperLimit(), 12.0f);
    const bool minimum = field == QLatin1String("m_pMinEdit");
    const PropertyId id = minimum ? PropertyIds::Minimum : PropertyIds::Maximum;
    // Both ends at the limits; a row at the limit starts a step inside it.
    fader->setPropertyValue(PropertyIds::Minimum, QStringLiteral("-60.5"));
    fader->setPropertyValue(PropertyIds::Maximum, QStringLiteral("12"));
    // Rows that type the limit itself would change nothing from the start set above, so their end
    // is first moved inside: the minimum to -50, the maximum to 10. For "max at limit" the edit
    // then goes from 10 to 12. The rows typing 0 and 11 already differ from the start and need no
    // move.
    if (typed == stored && typed != QLatin1String("0") && typed != QLatin1String("11"))
        fader->setPropertyValue(id, minimum ? QStringLiteral("-50") : QStringLiteral("10"));
    // Read after all the set-up, because comparing it with "stored" decides below whether the row
    // counts as refused or written.
    const QString before = fader->propertyValue(id).toString();
    QPointer<QWidget> panel = app.selectWidget(fader);
    QVERIFY(qobject_cast<DPropSliderDialog *>(panel));
    // The edit is measured against this count, so only what the typing adds matters.
    const int entries = app.undoCount();
    typeInto(app.field<QLineEdit>(field), typed);
    QCOMPARE(fader->propertyValue(id).toString(), stored);
    if (stored == before) {
        // Refused: nothing written, the field shows the current value again.
        QCOMPARE(app.undoCount(), entries);
        // The same panel object is still in view, so a refusal does not rebuild it.
        QCOMPARE(app.shown(), panel.data());
        QCOMPARE(app.field<QLineEdit>(field)->text(), before);
    } else {
        // An accepted edit makes exactly one entry and replaces the panel, so the field is looked
        // up again before its text is read.
        QCOMPARE(app.undoCount(), entries + 1);
        QVERIFY(app.rebuilt(panel));
        QCOMPARE(app.field<QLineEdit>(field)->text(), stored);
    }
}

// The fields show at most six significant digits and no trailing zeros: 12.0 becomes "12", and
// 0.0001234567 is rounded to 0.000123457. Leading zeros do not count as digits.
void tst_DPropSliderDialog::rangeTextsShowSixDigits()
{
    DevicePanelsFixture app(m_fixture);
    QVERIFY(app.showPropertiesTab());
    CControl *control = app.place(kGain, QStringLiteral("Level"), app.block("Rack"), kPlace);
    auto *fader = app.widgetOf<WSlider>(control, QStringLiteral("slider"));
    QVERIFY(fader);
    fader->setPropertyValue(PropertyIds::Maximum, QStringLiteral("12.0"));
    QVERIFY(app.selectWidget(fader));
    QCOMPARE(app.field<QLineEdit>("m_pMaxEdit")->text(), QStringLiteral("12"));
    // Written straight to the fader, past the panel. Leaving the tab and entering it again below
    // has the panel show the new value. This needs the tab at index 0 to be another one than the
    // properties tab.
    fader->setPropertyValue(PropertyIds::Maximum, QStringLiteral("0.0001234567"));
    QTest::mouseClick(app.tabs->tabWidget()->tabBar(), Qt::LeftButton, {},
                      app.tabs->tabWidget()->tabBar()->tabRect(0).center());
    QVERIFY(app.showPropertiesTab());
    QCOMPARE(app.field<QLineEdit>("m_pMaxEdit")->text(), QStringLiteral("0.000123457"));
    // The unit labels stay "dB" in percent mode.
    fader->setPropertyValue(PropertyIds::Units, QStringLiteral("Percent"));
    QVERIFY(app.showPropertiesTab());
    QCOMPARE(app.field<QLabel>("maxdbLabel")->text(), QStringLiteral("dB"));
    QCOMPARE(app.field<QLabel>("mindbLabel")->text(), QStringLiteral("dB"));
}

// The range is locked by the chassis text as a whole. Upper and lower case make no difference, but
// additional characters do.
void tst_DPropSliderDialog::chassisLocksRange_data()
{
    QTest::addColumn<QString>("chassis"); // empty: the fader is bound to no node
    QTest::addColumn<bool>("locked");
    QTest::newRow("tkw-531") << "tkw-531" << true;
    QTest::newRow("TKW-2359") << "TKW-2359" << true;
    // The form with a zero in front locks the range as well.
    QTest::newRow("Tkw-0531") << "Tkw-0531" << true;
    // Starts with a locking name but has one more digit, so a comparison of the beginning alone
    // would lock it wrongly.
    QTest::newRow("TKW-5310") << "TKW-5310" << false;
    // The text is not trimmed before it is compared, so the blank at the end keeps the range open.
    QTest::newRow("trailing blank") << "TKW-531 " << false;
    QTest::newRow("unbound") << QString() << false;
}

void tst_DPropSliderDialog::chassisLocksRange()
{
    QFETCH(QString, chassis);
    QFETCH(bool, locked);
    DevicePanelsFixture app(m_fixture);
    QVERIFY(app.showPropertiesTab());
    // An empty chassis column stands for a fader without a node; place() then gets a null pointer.
    HNode *node = chassis.isEmpty() ? nullptr : app.block(chassis);
    CControl *control = app.place(kGain, QStringLiteral("Level"), node, kPlace);
    auto *fader = app.widgetOf<WSlider>(control, QStringLiteral("slider"));
    QVERIFY(fader);
    // Makes sure the fader reports the text exactly as given, with its case and its trailing
    // blank. If it were altered on the way, the rows would no longer test the comparison.
    QCOMPARE(fader->chassisText(), chassis);
    QVERIFY(app.selectWidget(fader));
    // Locked fields are read-only, not disabled, so this state is checked and not isEnabled().
    QCOMPARE(app.field<QLineEdit>("m_pMinEdit")->isReadOnly(), locked);
    QCOMPARE(app.field<QLineEdit>("m_pMaxEdit")->isReadOnly(), locked);
    // Still locked after the tab was left and entered again.
    QTest::mouseClick(app.tabs->tabWidget()->tabBar(), Qt::LeftButton, {},
                      app.tabs->tabWidget()->tabBar()->tabRect(0).center());
    QVERIFY(app.showPropertiesTab());
    QCOMPARE(app.field<QLineEdit>("m_pMinEdit")->isReadOnly(), locked);
}

// The text field in the fader's panel edits another widget, the label of the same control. The
// fader has a LabelText property of its own, which must stay as it was.
void tst_DPropSliderDialog::textEditsTheControlsLabel()
{
    DevicePanelsFixture app(m_fixture);
    QVERIFY(app.showPropertiesTab());
    CControl *control = app.place(kGain, QStringLiteral("Level"), app.block("Rack"), kPlace);
    auto *fader = app.widgetOf<WSlider>(control, QStringLiteral("slider"));
    WWidget *label = app.widgetOf(control, QStringLiteral("label"));
    QVERIFY(fader);
    QVERIFY(label);
    // Kept to show after the edit that the text went to the label and not to the fader.
    const QString faderText = fader->propertyValue(PropertyIds::LabelText).toString();
    const QString old = label->propertyValue(PropertyIds::LabelText).toString();
    QPointer<QWidget> panel = app.selectWidget(fader);
    QVERIFY(panel);
    auto *text = app.field<QLineEdit>("m_pLabelEdit");
    QVERIFY(text->isEnabled());
    QCOMPARE(text->text(), old);
    typeInto(text, QStringLiteral("Lectern"));
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(label->propertyValue(PropertyIds::LabelText).toString(), QStringLiteral("Lectern"));
    // Checks the drawn item as well as the stored property, since one could change without the
    // other.
    QCOMPARE(label->rootProperty("text").toString(), QStringLiteral("Lectern"));
    QCOMPARE(fader->propertyValue(PropertyIds::LabelText).toString(), faderText);
    // The undo entry carries the label's text from before the edit, not the newly typed one.
    QCOMPARE(app.undoText(), QStringLiteral("Edit: ") + old);
    QCOMPARE(app.field<QLineEdit>("m_pLabelEdit")->text(), QStringLiteral("Lectern"));
    panel = app.shown();
    app.action(ActionUndo)->trigger();
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(label->propertyValue(PropertyIds::LabelText).toString(), old);

    // A fader control without a label: the field is disabled and writes nothing.
    CControl *bare = app.place(QFINDTESTDATA("data/fader-without-label.xml"), QString(),
                               app.block("Rack"), QPointF(300, 10));
    auto *bareFader = app.widgetOf<WSlider>(bare, QStringLiteral("slider"));
    QVERIFY(bareFader);
    // The rest of this test relies on the control having no widget of that name.
    QVERIFY(!bare->findWidget(QStringLiteral("label")));
    auto *barePanel = qobject_cast<DPropSliderDialog *>(app.selectWidget(bareFader));
    QVERIFY(barePanel);
    QVERIFY(!app.field<QLineEdit>("m_pLabelEdit")->isEnabled());
    const int entries = app.undoCount();
    // The slot is called directly because a disabled field cannot be typed into. It has to cope
    // with the missing label and leave the undo stack alone.
    barePanel->labelChanged();
    QCOMPARE(app.undoCount(), entries);
}

void tst_DPropSliderDialog::orientationShownAndWritten()
{
    DevicePanelsFixture app(m_fixture);
    QVERIFY(app.showPropertiesTab());
    CControl *control = app.place(kGain, QStringLiteral("Level"), app.block("Rack"), kPlace);
    auto *fader = app.widgetOf<WSlider>(control, QStringLiteral("slider"));
    QVERIFY(fader);
    // An angle between the two orientations. The panel has only two buttons to show it with, and
    // marks it as horizontal.
    fader->setPropertyValue(PropertyIds::Rotation, 45);
    QPointer<QWidget> panel = app.selectWidget(fader);
    QVERIFY(panel);
    QVERIFY(app.field<QRadioButton>("m_pHorizontalRadioButton")->isChecked());
    // Showing 45 as horizontal must not write a rounded angle back. The count also shows that
    // setting a property directly makes no undo entry.
    QCOMPARE(app.undoCount(), 0);
    // Clicked near the left edge, on the indicator: a radio button ignores clicks beyond its text,
    // where the middle of a wide button may lie.
    QTest::mouseClick(app.field<QRadioButton>("m_pVerticalRadioButton"), Qt::LeftButton, {},
                      QPoint(6, 6));
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(fader->propertyValue(PropertyIds::Rotation).toInt(), 0);
    QCOMPARE(app.undoCount(), 1);
    QVERIFY(app.field<QRadioButton>("m_pVerticalRadioButton")->isChecked());
}

// If showing the panel connected the button anew each time, a single click after a second showing
// would open two dialogs. The tab is therefore left and entered again before the click, and
// exactly one dialog is expected.
void tst_DPropSliderDialog::colourPickerOpensOnceAndCancelKeepsSwatch()
{
    DevicePanelsFixture app(m_fixture);
    QVERIFY(app.showPropertiesTab());
    CControl *control = app.place(kGain, QStringLiteral("Level"), app.block("Rack"), kPlace);
    auto *fader = app.widgetOf<WSlider>(control, QStringLiteral("slider"));
    QVERIFY(fader);
    const QColor before = fader->propertyValue(PropertyIds::KnobColor).value<QColor>();
    QVERIFY(app.selectWidget(fader));
    // Shown twice: the tab left and entered again.
    QTest::mouseClick(app.tabs->tabWidget()->tabBar(), Qt::LeftButton, {},
                      app.tabs->tabWidget()->tabBar()->tabRect(0).center());
    QVERIFY(app.showPropertiesTab());
    // The hook must be in place with its outcome set before the click, otherwise the click would
    // open a dialog waiting for the user.
    UColorDialog::TestHook colours;
    colours.cancel();
    QTest::mouseClick(app.field<QPushButton>("m_pKnobColorSet"), Qt::LeftButton);
    QCOMPARE(colours.shown().size(), 1);
    // The picker starts from the knob's current colour, so the user adjusts that one instead of
    // starting from a default.
    QCOMPARE(colours.shown().first().initial, before);
    QCOMPARE(colours.shown().first().title, QStringLiteral("Select Color"));
    QCOMPARE(app.undoCount(), 0);
    // After the cancel, both the swatch in the panel and the fader itself must still hold the old
    // colour.
    QCOMPARE(shownValue(app.shown(), QStringLiteral("m_pKnobColor")).value<QColor>(), before);
    QCOMPARE(fader->propertyValue(PropertyIds::KnobColor).value<QColor>(), before);
}

void tst_DPropSliderDialog::screenshotFitsTheTab()
{
    DevicePanelsFixture app(m_fixture);
    QVERIFY(app.showPropertiesTab());
    CControl *control = app.place(kGain, QStringLiteral("Level"), app.block("Rack"), kPlace);
    auto *fader = app.widgetOf<WSlider>(control, QStringLiteral("slider"));
    QVERIFY(fader);
    // The fader is bound to a block and selected first, so the check sees a panel filled as in
    // normal use.
    app.fitsTheTab(app.selectWidget(fader), QStringLiteral("fader"));
}

QTEST_MAIN(tst_DPropSliderDialog)
#include "tst_DPropSliderDialog.moc"
