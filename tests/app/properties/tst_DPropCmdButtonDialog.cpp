// The command-button panel: the mode rule, Return without a change and a
// cancelled chooser record nothing, a chosen image is written.
#include <QtTest>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "BCommandProcessor.h"
#include "DPropCmdButtonDialog.h"
#include "UFileDialog.h"
#include "support/CanvasFixture.h"

// Builds the panel directly on the "Go" button of a CanvasFixture, so the panel isn't replaced
// after an edit and its field pointers stay usable throughout. Edits go through the panel's
// widgets and are checked on the button's properties, while the undo count comes from the
// BCommandProcessor instance. File choosers are answered by a test hook, which needs its answer
// before the button is pressed.
class tst_DPropCmdButtonDialog : public QObject
{
    Q_OBJECT
private slots:
    void imageModeDisablesText();
    void unchangedTextAndCancelledChooserRecordNothing();

private:
    int undoCount() const { return BCommandProcessor::instance()->undoCount(); }
};

void tst_DPropCmdButtonDialog::imageModeDisablesText()
{
    CanvasFixture app(QFINDTESTDATA("data/choice-controls.tpl"));
    QVERIFY(app.loaded);
    WWidget *button = app.widget("Go");
    DPropCmdButtonDialog panel(nullptr, button);
    panel.show();
    auto *text = panel.findChild<QLineEdit *>("m_pTextEdit");
    QCOMPARE(text->text(), QStringLiteral("Go"));
    QVERIFY(text->isEnabled());
    QVERIFY(!panel.findChild<QPushButton *>("m_pImageButton")->isEnabled());
    panel.findChild<QComboBox *>("m_pModeEdit")->setCurrentText(QStringLiteral("Image"));
    QCOMPARE(button->propertyValue(PropertyIds::DisplayMode).toString(), QStringLiteral("Image"));
    QVERIFY(!text->isEnabled());
    QVERIFY(panel.findChild<QPushButton *>("m_pImageButton")->isEnabled());
    // Undo takes back the mode choice, the one edit made in this panel.
    app.action(ActionUndo)->trigger();
    QCOMPARE(button->propertyValue(PropertyIds::DisplayMode).toString(), QStringLiteral("Text"));
}

void tst_DPropCmdButtonDialog::unchangedTextAndCancelledChooserRecordNothing()
{
    CanvasFixture app(QFINDTESTDATA("data/choice-controls.tpl"));
    WWidget *button = app.widget("Go");
    button->setPropertyValue(PropertyIds::DisplayMode, QStringLiteral("Image"));
    DPropCmdButtonDialog panel(nullptr, button);
    panel.show();
    auto *text = panel.findChild<QLineEdit *>("m_pTextEdit");
    // Image mode disables the text field; it is enabled by hand so that it can take the focus and
    // the Return key.
    text->setEnabled(true);
    text->setFocus();
    QTest::keyClick(text, Qt::Key_Return);
    UFileDialog::TestHook files;
    files.cancel();
    // A press without a release is enough, as the chooser opens on the press.
    QTest::mousePress(panel.findChild<QPushButton *>("m_pImageButton"), Qt::LeftButton);
    QCOMPARE(undoCount(), 0);
    // Any existing file will do, since the test compares the path and not a picture.
    const QString picture = QFINDTESTDATA("data/choice-controls.tpl");
    files.answer(picture);
    QTest::mousePress(panel.findChild<QPushButton *>("m_pImageButton"), Qt::LeftButton);
    QCOMPARE(undoCount(), 1);
    // The property holds a URL, so it is turned back into a local path before the comparison.
    QCOMPARE(QUrl(button->propertyValue(PropertyIds::ImagePath).toString()).toLocalFile(), picture);
}

QTEST_MAIN(tst_DPropCmdButtonDialog)
#include "tst_DPropCmdButtonDialog.moc"
