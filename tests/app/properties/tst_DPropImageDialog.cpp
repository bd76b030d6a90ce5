// The image panel in the running main window: what a new image shows, the
// background box and its mode list, the opacity slider's every position and
// the image chooser's folder.

#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

#include "DPropImageDialog.h"
#include "UFileDialog.h"
#include "USettingsStores.h"
#include "app/properties/PanelsFixture.h"

// Selects the image control in a PanelsFixture, edits it through the panel's fields and compares
// the stored property, what the panel shows afterwards and the undo count. An accepted edit
// replaces the panel, so the tests keep the old one in a QPointer, pass it to rebuilt() and then
// look the fields up again instead of reusing old pointers. The last test builds the panel alone,
// with no widget, to check its fixed form.
class tst_DPropImageDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void newImageAndBackgroundBox();
    void sliderPositionsComeBack_data();
    void sliderPositionsComeBack();
    void chosenFileAndItsFolder();
    void formAndLists();

private:
    QString m_fixture;
};

void tst_DPropImageDialog::init()
{
    m_fixture = QFINDTESTDATA("data/graphics.cpf");
    // The image folder is a stored setting and outlives a single test. With it removed, the first
    // chooser in chosenFileAndItsFolder() opens on an empty folder whatever ran before.
    USettingsStores::mainStore()->remove(QLatin1String(USettingsStores::PathImages));
}

void tst_DPropImageDialog::newImageAndBackgroundBox()
{
    PanelsFixture app(m_fixture);
    QVERIFY(app.showPropertiesTab());
    WWidget *image = app.widget(QStringLiteral("Picture"));
    QPointer<QWidget> panel = app.select(QStringLiteral("Picture"));
    QVERIFY(qobject_cast<DPropImageDialog *>(panel));
    QCOMPARE(app.field<QLineEdit>(QStringLiteral("m_pImageEdit"))->text(),
             QStringLiteral("../images/default.png"));
    auto *box = app.field<QCheckBox>(QStringLiteral("m_pUseAsBackgroundCheckbox"));
    auto *modes = app.field<QComboBox>(QStringLiteral("m_pBackgroundModeComboBox"));
    // An image that is no background leaves the mode list and its label disabled, but the list
    // still shows an entry, Stretch.
    QVERIFY(!box->isChecked());
    QVERIFY(!modes->isEnabled());
    QVERIFY(!app.field<QLabel>(QStringLiteral("modeLabel"))->isEnabled());
    QCOMPARE(modes->currentText(), QStringLiteral("Stretch"));
    QCOMPARE(app.field<QSlider>(QStringLiteral("m_pOpacitySlider"))->value(), 100);
    QCOMPARE(app.field<QComboBox>(QStringLiteral("m_pMaxCachedWidthComboBox"))->currentText(),
             QStringLiteral("2048"));

    // Checking writes Stretch, not any earlier mode; unchecking writes -1.
    image->setPropertyValue(PropertyIds::BackgroundFillMode, 3);
    // Ends at -1 with a 3 written before it, so a panel that remembered the earlier mode would
    // write 3 and fail the check for 0. These direct writes add nothing to the history, as the
    // final count of 3 shows.
    image->setPropertyValue(PropertyIds::BackgroundFillMode, -1);
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(image->propertyValue(PropertyIds::BackgroundFillMode).toInt(), 0);
    // The click replaced the panel and its children with it, so the old box pointer must not be
    // used any more.
    box = app.field<QCheckBox>(QStringLiteral("m_pUseAsBackgroundCheckbox"));
    QVERIFY(box->isChecked());
    QVERIFY(app.field<QComboBox>(QStringLiteral("m_pBackgroundModeComboBox"))->isEnabled());

    // Taken again before each edit, so that rebuilt() is asked about the panel which that edit
    // replaces.
    panel = app.shown();
    app.field<QComboBox>(QStringLiteral("m_pBackgroundModeComboBox"))
        ->setCurrentText(QStringLiteral("Tile"));
    QVERIFY(app.rebuilt(panel));
    // The stored mode is the entry's row: Stretch is 0, the two aspect modes are 1 and 2, and Tile
    // is 3.
    QCOMPARE(image->propertyValue(PropertyIds::BackgroundFillMode).toInt(), 3);
    QCOMPARE(app.field<QComboBox>(QStringLiteral("m_pBackgroundModeComboBox"))->currentText(),
             QStringLiteral("Tile"));

    panel = app.shown();
    QTest::mouseClick(app.field<QCheckBox>(QStringLiteral("m_pUseAsBackgroundCheckbox")),
                      Qt::LeftButton);
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(image->propertyValue(PropertyIds::BackgroundFillMode).toInt(), -1);
    QVERIFY(!app.field<QComboBox>(QStringLiteral("m_pBackgroundModeComboBox"))->isEnabled());
    QCOMPARE(app.field<QComboBox>(QStringLiteral("m_pBackgroundModeComboBox"))->currentText(),
             QStringLiteral("Stretch"));
    // Checking the box, choosing Tile and unchecking the box are one entry each.
    QCOMPARE(app.undoCount(), 3);
}

void tst_DPropImageDialog::sliderPositionsComeBack_data()
{
    QTest::addColumn<int>("position");
    // Both ends of the slider and values between them that suffer from binary fractions. For 29
    // the opacity is 0.29, and 0.29 * 100 in double is 28.999999999999996, which a plain cast
    // would turn into 28; 57 and 58 behave alike.
    for (int position : {5, 6, 7, 13, 14, 28, 29, 33, 50, 57, 58, 67, 99, 100})
        QTest::addRow("%d", position) << position;
}

void tst_DPropImageDialog::sliderPositionsComeBack()
{
    QFETCH(int, position);
    PanelsFixture app(m_fixture);
    QVERIFY(app.showPropertiesTab());
    WWidget *image = app.widget(QStringLiteral("Picture"));
    // Start elsewhere, so that every position is a change.
    image->setPropertyValue(PropertyIds::Opacity, position == 50 ? 0.4 : 0.5);
    QPointer<QWidget> panel = app.select(QStringLiteral("Picture"));
    QVERIFY(panel);
    // Even with tracking off, setValue() emits valueChanged once, so this counts as a single
    // finished edit and not as a drag.
    app.field<QSlider>(QStringLiteral("m_pOpacitySlider"))->setValue(position);
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(app.field<QSlider>(QStringLiteral("m_pOpacitySlider"))->value(), position);
    QCOMPARE(app.undoCount(), 1);
    // The rebuilt panel writes nothing back.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(app.undoCount(), 1);
    // Matters for position 5, the slider's minimum: an opacity that came out just under 0.05 would
    // fail here.
    QVERIFY(image->propertyValue(PropertyIds::Opacity).toDouble() >= 0.05);
}

void tst_DPropImageDialog::chosenFileAndItsFolder()
{
    // Answers in place of the file dialog: answer() sets the path for the next one and shown()
    // keeps the requests, with the folder each was opened on.
    UFileDialog::TestHook files;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("wall.png"));
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    QVERIFY(picture.save(path));
    PanelsFixture app(m_fixture);
    QVERIFY(app.showPropertiesTab());
    WWidget *image = app.widget(QStringLiteral("Picture"));
    QPointer<QWidget> panel = app.select(QStringLiteral("Picture"));
    files.answer(path);
    QTest::mouseClick(app.field<QPushButton>(QStringLiteral("m_pImageButton")), Qt::LeftButton);
    QVERIFY(app.rebuilt(panel));
    // The chooser gives a plain path while the property holds a file URL, so the expected text has
    // to go through QUrl.
    const QString url = QUrl::fromLocalFile(path).toString();
    QCOMPARE(image->propertyValue(PropertyIds::ImagePath).toString(), url);
    QCOMPARE(app.field<QLineEdit>(QStringLiteral("m_pImageEdit"))->text(), url);
    // Only the folder is remembered, with its closing slash and without the file name.
    QCOMPARE(
        USettingsStores::mainStore()->value(QLatin1String(USettingsStores::PathImages)).toString(),
        folder.path() + QLatin1Char('/'));
    QCOMPARE(app.undoCount(), 1);

    // The same file again: the chosen path and the stored file URL differ as
    // texts, so this is one more entry without a visible change.
    panel = app.shown();
    files.answer(path);
    QTest::mouseClick(app.field<QPushButton>(QStringLiteral("m_pImageButton")), Qt::LeftButton);
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(app.undoCount(), 2);
    QCOMPARE(image->propertyValue(PropertyIds::ImagePath).toString(), url);
    QCOMPARE(files.shown().size(), 2);
    // The first chooser found no stored folder; the second starts in the folder the first one left
    // behind.
    QCOMPARE(files.shown().at(0).folder, QString());
    QCOMPARE(files.shown().at(1).folder, folder.path() + QLatin1Char('/'));
}

void tst_DPropImageDialog::formAndLists()
{
    // Neither a parent nor a widget is given, so what follows is the bare form with nothing loaded
    // into it.
    DPropImageDialog panel(nullptr, nullptr);
    QCOMPARE(panel.objectName(), QStringLiteral("DPropImageDialog"));
    QCOMPARE(panel.windowTitle(), QStringLiteral("Form"));
    QCOMPARE(panel.minimumSize(), QSize(245, 200));
    QCOMPARE(panel.maximumSize(), QSize(245, 250));
    auto *modes = panel.findChild<QComboBox *>(QStringLiteral("m_pBackgroundModeComboBox"));
    QStringList texts;
    for (int i = 0; i < modes->count(); ++i) {
        texts << modes->itemText(i);
        // The data equals the row, and this number is what goes into the fill mode. Moving or
        // inserting an entry would change what the stored numbers mean.
        QCOMPARE(modes->itemData(i).toInt(), i);
    }
    QCOMPARE(texts, QStringList({"Stretch", "Preserve aspect and fit", "Preserve aspect and crop",
                                 "Tile", "Tile Vertically", "Tile Horizontally", "Pad"}));
    auto *widths = panel.findChild<QComboBox *>(QStringLiteral("m_pMaxCachedWidthComboBox"));
    QCOMPARE(widths->count(), 7);
    QCOMPARE(widths->itemText(0), QStringLiteral("64"));
    QCOMPARE(widths->itemText(6), QStringLiteral("4096"));
    auto *slider = panel.findChild<QSlider *>(QStringLiteral("m_pOpacitySlider"));
    QCOMPARE(slider->minimum(), 5);
    QCOMPARE(slider->maximum(), 100);
    // Without tracking a drag reports its value on release, so it makes one edit instead of one
    // for each step on the way.
    QVERIFY(!slider->hasTracking());
    // In an input mask # takes a digit or a sign, so X can be typed as a negative number.
    QVERIFY(panel.findChild<QLineEdit *>(QStringLiteral("m_pXPosEdit"))
                ->inputMask()
                .startsWith(QLatin1String("#000")));
    // Without a widget the panel shows empty texts.
    panel.show();
    QCOMPARE(panel.findChild<QLineEdit *>(QStringLiteral("m_pImageEdit"))->text(), QString());
}

QTEST_MAIN(tst_DPropImageDialog)
#include "tst_DPropImageDialog.moc"
