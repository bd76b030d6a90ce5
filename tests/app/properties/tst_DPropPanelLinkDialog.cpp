// The panel-link and region panels in the running main window: the target
// panel chosen in the panel select dialog, the link's text and image modes,
// and the jump a press makes outside edit mode.

#include <QtTest>

#include <QComboBox>
#include <QPushButton>

#include "DPropPanelLinkDialog.h"
#include "DPropRegionDialog.h"
#include "UMessageBox.h"
#include "app/properties/PanelsFixture.h"

class tst_DPropPanelLinkDialog : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_fixture = QFINDTESTDATA("data/graphics.cpf"); }
    void modeSwitchesTextAndImage();
    void chosenPathLeadsThereOutsideEditMode_data();
    void chosenPathLeadsThereOutsideEditMode();
    void emptyPathIsNotRefused();

private:
    QString m_fixture;
};

void tst_DPropPanelLinkDialog::modeSwitchesTextAndImage()
{
    PanelsFixture app(m_fixture);
    QVERIFY(app.showPropertiesTab());
    WWidget *link = app.widget(QStringLiteral("Jump"));
    QPointer<QWidget> panel = app.select(QStringLiteral("Jump"));
    QVERIFY(qobject_cast<DPropPanelLinkDialog *>(panel));
    QCOMPARE(app.field<QComboBox>(QStringLiteral("m_pModeEdit"))->currentText(),
             QStringLiteral("Text"));
    QVERIFY(app.field<QLineEdit>(QStringLiteral("m_pTextEdit"))->isEnabled());
    QVERIFY(!app.field<QLineEdit>(QStringLiteral("m_pImageEdit"))->isEnabled());
    QVERIFY(!app.field<QPushButton>(QStringLiteral("m_pImageButton"))->isEnabled());

    app.field<QComboBox>(QStringLiteral("m_pModeEdit"))->setCurrentText(QStringLiteral("Image"));
    QCOMPARE(link->propertyValue(PropertyIds::DisplayMode).toString(), QStringLiteral("Image"));
    // The old panel switched its fields before it went.
    QVERIFY(!panel->findChild<QLineEdit *>(QStringLiteral("m_pTextEdit"))->isEnabled());
    QVERIFY(app.rebuilt(panel));
    QVERIFY(!app.field<QLineEdit>(QStringLiteral("m_pTextEdit"))->isEnabled());
    QVERIFY(app.field<QLineEdit>(QStringLiteral("m_pImageEdit"))->isEnabled());
    QVERIFY(app.field<QPushButton>(QStringLiteral("m_pImageButton"))->isEnabled());

    panel = app.shown();
    app.field<QComboBox>(QStringLiteral("m_pModeEdit"))->setCurrentText(QStringLiteral("Text"));
    QVERIFY(app.rebuilt(panel));
    QVERIFY(app.field<QLineEdit>(QStringLiteral("m_pTextEdit"))->isEnabled());
    QVERIFY(!app.field<QPushButton>(QStringLiteral("m_pImageButton"))->isEnabled());
    QCOMPARE(app.undoCount(), 2);

    // Return again without a change records nothing more.
    panel = app.shown();
    auto *text = app.field<QLineEdit>(QStringLiteral("m_pTextEdit"));
    text->selectAll();
    QTest::keyClicks(text, QStringLiteral("Away"));
    QTest::keyClick(text, Qt::Key_Return);
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(app.undoCount(), 3);
    QTest::keyClick(app.field<QLineEdit>(QStringLiteral("m_pTextEdit")), Qt::Key_Return);
    QCOMPARE(app.undoCount(), 3);
}

void tst_DPropPanelLinkDialog::chosenPathLeadsThereOutsideEditMode_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("region") << "Zone";
    QTest::newRow("panel link") << "Jump";
}

void tst_DPropPanelLinkDialog::chosenPathLeadsThereOutsideEditMode()
{
    QFETCH(QString, control);
    UMessageBox::TestHook boxes;
    PanelsFixture app(m_fixture);
    QVERIFY(app.showPropertiesTab());
    WWidget *widget = app.widget(control);
    const QString text = widget->propertyValue(PropertyIds::LabelText).toString();
    QPointer<QWidget> panel = app.select(control);
    QVERIFY(panel);
    QCOMPARE(app.field<QLineEdit>(QStringLiteral("m_pPathEdit"))->text(), QString());
    QString preselected = QStringLiteral("unset");
    PanelsFixture::pickPanel(QStringLiteral("Main"), QStringLiteral("Home"), &preselected);
    QTest::mouseClick(app.field<QPushButton>(QStringLiteral("m_pPathButton")), Qt::LeftButton);
    // Nothing was preselected for an empty path.
    QCOMPARE(preselected, QString());
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(widget->propertyValue(PropertyIds::TargetPanelPath).toString(),
             QStringLiteral("..\\Main\\Home"));
    QCOMPARE(app.field<QLineEdit>(QStringLiteral("m_pPathEdit"))->text(),
             QStringLiteral("..\\Main\\Home"));
    // Only the path changed.
    QCOMPARE(widget->propertyValue(PropertyIds::LabelText).toString(), text);
    QCOMPARE(app.undoCount(), 1);

    // Outside edit mode a press on the control shows the chosen panel.
    CComposite *lobby = app.panel();
    app.model->setEditMode(false);
    // The frames go at the next turn of the event loop, before any press.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app.click(control);
    QTRY_COMPARE(app.model->currentPanel()->name(), QStringLiteral("Home"));
    QVERIFY(app.model->currentPanel() != lobby);
    QCOMPARE(boxes.shown().size(), 0);
}

void tst_DPropPanelLinkDialog::emptyPathIsNotRefused()
{
    UMessageBox::TestHook boxes;
    PanelsFixture app(m_fixture);
    QVERIFY(app.showPropertiesTab());
    // Accepted with no panel chosen: nothing is written, nothing refused.
    QVERIFY(app.select(QStringLiteral("Zone")));
    ModalDriver::whenAnyOpen([](QDialog *dialog) { dialog->accept(); });
    QTest::mouseClick(app.field<QPushButton>(QStringLiteral("m_pPathButton")), Qt::LeftButton);
    QCOMPARE(app.undoCount(), 0);
    QCOMPARE(boxes.shown().size(), 0);
    QCOMPARE(app.widget(QStringLiteral("Zone"))->propertyValue(PropertyIds::TargetPanelPath),
             QVariant(QString()));
}

QTEST_MAIN(tst_DPropPanelLinkDialog)
#include "tst_DPropPanelLinkDialog.moc"
