// The text-link panel: the mode and its enable rule, the text, the border
// box and the On image, each write one undoable edit.
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "BCommandProcessor.h"
#include "DPropTextLinkDialog.h"
#include "UFileDialog.h"
#include "support/CanvasFixture.h"

// Each test builds its own fixture and panel on the "Link" widget, then compares the widget's
// property with the number of recorded edits. Values a test sets straight on the widget are not
// recorded, so the count starts at 0.
class tst_DPropTextLinkDialog : public QObject
{
    Q_OBJECT
private slots:
    void imageModeSwapsEnabledFields();
    void borderBoxWritesBothWays();
    void chosenImageShowsOnLink_data();
    void chosenImageShowsOnLink();
    void unchangedTextRecordsNothing();

private:
    int undoCount() const { return BCommandProcessor::instance()->undoCount(); }
};

void tst_DPropTextLinkDialog::imageModeSwapsEnabledFields()
{
    CanvasFixture app(QFINDTESTDATA("data/choice-controls.tpl"));
    QVERIFY(app.loaded);
    WWidget *link = app.widget("Link");
    DPropTextLinkDialog panel(nullptr, link);
    panel.show();
    auto *mode = panel.findChild<QComboBox *>("m_pModeEdit");
    auto *text = panel.findChild<QLineEdit *>("m_pTextEdit");
    auto *onButton = panel.findChild<QPushButton *>("m_pImageOnButton");
    QCOMPARE(mode->currentText(), QStringLiteral("Text"));
    QVERIFY(text->isEnabled());
    QVERIFY(!onButton->isEnabled());
    mode->setCurrentText(QStringLiteral("Image"));
    // The choice reaches the widget as soon as the combo changes; the panel needs no confirming
    // step.
    QCOMPARE(link->propertyValue(PropertyIds::DisplayMode).toString(), QStringLiteral("Image"));
    QVERIFY(!text->isEnabled());
    QVERIFY(onButton->isEnabled());
    QVERIFY(panel.findChild<QLineEdit *>("m_pImageOffEdit")->isEnabled());
    // One choice makes one edit, although it also swaps which fields are enabled. A second entry
    // here would make the single Undo below stop halfway.
    QCOMPARE(undoCount(), 1);
    app.action(ActionUndo)->trigger();
    QCOMPARE(link->propertyValue(PropertyIds::DisplayMode).toString(), QStringLiteral("Text"));
    app.action(ActionRedo)->trigger();
    QCOMPARE(link->propertyValue(PropertyIds::DisplayMode).toString(), QStringLiteral("Image"));

    // Text and image both shown reads "Text+Image": the list stays, the text is disabled.
    link->setPropertyValue(PropertyIds::DisplayMode, QStringLiteral("Text+Image"));
    // The mode was set on the widget itself, so a new panel is built to read it.
    DPropTextLinkDialog again(nullptr, link);
    again.show();
    QCOMPARE(again.findChild<QComboBox *>("m_pModeEdit")->currentText(), QStringLiteral("Text"));
    QVERIFY(!again.findChild<QLineEdit *>("m_pTextEdit")->isEnabled());
}

void tst_DPropTextLinkDialog::borderBoxWritesBothWays()
{
    CanvasFixture app(QFINDTESTDATA("data/choice-controls.tpl"));
    WWidget *link = app.widget("Link");
    DPropTextLinkDialog panel(nullptr, link);
    panel.show();
    auto *border = panel.findChild<QCheckBox *>("m_pBorder");
    // The link must start with its border on. Otherwise the first setChecked(false) would change
    // nothing, emit no signal and leave the count one short.
    QVERIFY(border->isChecked());
    border->setChecked(false);
    QCOMPARE(link->propertyValue(PropertyIds::BorderOn).toBool(), false);
    border->setChecked(true);
    QCOMPARE(link->propertyValue(PropertyIds::BorderOn).toBool(), true);
    QCOMPARE(undoCount(), 2);
}

void tst_DPropTextLinkDialog::chosenImageShowsOnLink_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    // The ids travel as plain int columns and are cast back to PropertyId in the test.
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("otherId"); // the other image, which stays
    QTest::newRow("on") << "m_pImageOnButton"
                        << "m_pImageOnEdit" << int(PropertyIds::OnImage)
                        << int(PropertyIds::OffImage);
    QTest::newRow("off") << "m_pImageOffButton"
                         << "m_pImageOffEdit" << int(PropertyIds::OffImage)
                         << int(PropertyIds::OnImage);
}

void tst_DPropTextLinkDialog::chosenImageShowsOnLink()
{
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(int, id);
    QFETCH(int, otherId);
    CanvasFixture app(QFINDTESTDATA("data/choice-controls.tpl"));
    WWidget *link = app.widget("Link");
    // Image mode has to be set before the panel is built, because the image buttons are disabled
    // in Text mode.
    link->setPropertyValue(PropertyIds::DisplayMode, QStringLiteral("Image"));
    const QString other = link->propertyValue(PropertyId(otherId)).toString();
    // The chosen file is a text file. That is enough here, since the test compares the stored path
    // and does not check that a picture loads.
    const QString picture = QFINDTESTDATA("../widgets/data/droplist-lines.txt");
    DPropTextLinkDialog panel(nullptr, link);
    panel.show();
    auto *chooser = panel.findChild<QPushButton *>(button);
    QVERIFY(chooser->isEnabled());
    UFileDialog::TestHook files;
    files.cancel();
    // A press is sent without a release, so the chooser has to open on the press itself. The
    // cancelled one must leave no edit behind.
    QTest::mousePress(chooser, Qt::LeftButton);
    QCOMPARE(undoCount(), 0);
    files.answer(picture);
    QTest::mousePress(chooser, Qt::LeftButton);
    QCOMPARE(undoCount(), 1);
    const QString shown = link->propertyValue(PropertyId(id)).toString();
    // The property holds a URL, so it is turned back into a local path before it is compared with
    // the chosen file. The panel's field shows the URL form unchanged.
    QCOMPARE(QUrl(shown).toLocalFile(), picture);
    QCOMPARE(panel.findChild<QLineEdit *>(field)->text(), shown);
    // This catches a button wired to the wrong image: the property it does not belong to must keep
    // its earlier value.
    QCOMPARE(link->propertyValue(PropertyId(otherId)).toString(), other);
}

void tst_DPropTextLinkDialog::unchangedTextRecordsNothing()
{
    CanvasFixture app(QFINDTESTDATA("data/choice-controls.tpl"));
    WWidget *link = app.widget("Link");
    link->setPropertyValue(PropertyIds::LabelText, QStringLiteral("Day"));
    DPropTextLinkDialog panel(nullptr, link);
    panel.show();
    auto *text = panel.findChild<QLineEdit *>("m_pTextEdit");
    text->setFocus();
    // Return commits the field even though it still reads "Day". The panel has to notice that
    // nothing changed and record no edit.
    QTest::keyClick(text, Qt::Key_Return);
    QCOMPARE(undoCount(), 0);
    // Selecting first makes the typing replace the old text; without it the field would end up
    // holding both words.
    text->selectAll();
    QTest::keyClicks(text, "Night");
    QTest::keyClick(text, Qt::Key_Return);
    QCOMPARE(link->propertyValue(PropertyIds::LabelText).toString(), QStringLiteral("Night"));
    // Five typed letters and one Return make one edit, so the text is recorded on commit and not
    // per key.
    QCOMPARE(undoCount(), 1);
}

QTEST_MAIN(tst_DPropTextLinkDialog)
#include "tst_DPropTextLinkDialog.moc"
