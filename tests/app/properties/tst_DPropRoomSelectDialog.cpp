// The room tile's panel as the user takes it in the running main window:
// the opacity sliders write on release only, position / 100, and show the
// same position again; the preview box writes both ways and the editor draws
// the tile combined; border width and colour go through the shared slots.
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <QStyleOptionSlider>

#include "DPropRoomSelectDialog.h"
#include "UColorDialog.h"
#include "WRoomSelection.h"
#include "app/properties/RoomPanels.h"

namespace {
// The style works out where the handle sits, so a press there grabs the handle under any style.
// The option is filled by hand because QSlider::initStyleOption() is protected. sliderPosition
// must be set, as it decides where along the groove the handle lies.
QPoint handleCentre(QSlider *slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.rect = slider->rect();
    return slider->style()
        ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
        .center();
}
} // namespace

// Each test builds its own fixture, so the undo counts start at 0 and no test depends on another
// having run.
class tst_DPropRoomSelectDialog : public QObject
{
    Q_OBJECT
private slots:
    void panelShowsTheTile();
    void releasedSliderWritesOnce_data();
    void releasedSliderWritesOnce();
    void dragWritesOnlyOnRelease();
    void previewWritesBothWays();
    void borderWidthAndColour();
};

void tst_DPropRoomSelectDialog::panelShowsTheTile()
{
    PanelsFixture app(RoomPanels::fixture());
    QVERIFY(app.showPropertiesTab());
    QWidget *panel = app.select(QStringLiteral("Tile"));
    QVERIFY(panel);
    // Compares the exact class name, which a cast would not do: qobject_cast also accepts a
    // subclass.
    QCOMPARE(panel->metaObject()->className(), "DPropRoomSelectDialog");
    QCOMPARE(qobject_cast<DPropDialog *>(panel)->target(), app.widget("Tile"));
    // A tile as the template makes it: both opacities 0.3.
    QCOMPARE(app.field<QSlider>("m_pSelectedOpacitySlider")->value(), 30);
    QCOMPARE(app.field<QSlider>("m_pUnselectedOpacitySlider")->value(), 30);
    QVERIFY(!app.field<QCheckBox>("m_pShowSelectedCheckBox")->isChecked());
    QCOMPARE(app.field<QComboBox>("m_pBorderWidth")->currentText(), QStringLiteral("4"));
    // isVisible() is true only when the parents are shown too, so this holds only with the
    // properties tab in front.
    for (const char *name : {"m_pXPosEdit", "m_pYPosEdit", "m_pWidthEdit", "m_pHeightEdit"})
        QVERIFY2(app.field<QLineEdit>(QLatin1String(name))->isVisible(), name);
    QCOMPARE(app.field<QLineEdit>("m_pXPosEdit")->text(),
             QString::number(app.widget("Tile")->propertyValue(PropertyIds::X).toInt()));
    // Filling the fields from the tile must not count as an edit.
    QCOMPARE(app.undoCount(), 0);
}

// The id travels as int, which a test column can hold without a metatype declaration, and is cast
// back to PropertyId where it is used.
void tst_DPropRoomSelectDialog::releasedSliderWritesOnce_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("position");
    // 29 catches a missing rounding: 0.29 stored as float is slightly too small, so times 100 in
    // double it gives 28.999999, which truncates to 28.
    QTest::newRow("selected at 29")
        << "m_pSelectedOpacitySlider" << int(PropertyIds::SelectedOpacity) << 29;
    QTest::newRow("unselected at 100")
        << "m_pUnselectedOpacitySlider" << int(PropertyIds::UnselectedOpacity) << 100;
    QTest::newRow("selected at 5")
        << "m_pSelectedOpacitySlider" << int(PropertyIds::SelectedOpacity) << 5;
}

void tst_DPropRoomSelectDialog::releasedSliderWritesOnce()
{
    QFETCH(QString, slider);
    QFETCH(int, id);
    QFETCH(int, position);
    PanelsFixture app(RoomPanels::fixture());
    QVERIFY(app.showPropertiesTab());
    QPointer<QWidget> panel = app.select(QStringLiteral("Tile"));
    QVERIFY(panel);
    auto *tile = qobject_cast<WRoomSelection *>(app.widget("Tile"));
    QVERIFY(tile);
    QSlider *s = app.field<QSlider>(slider);
    // The slider is held, moved and let go through its own API, which emits the press, move and
    // release signals without depending on pixel positions.
    s->setSliderDown(true);
    s->setSliderPosition(position);
    // The slider is still held here, so the new position must not have reached the tile.
    QCOMPARE(app.undoCount(), 0);
    s->setSliderDown(false);
    // The write replaces the panel, and s belongs to the old one. From here on the slider is
    // looked up by name again.
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(tile->propertyValue(PropertyId(id)).toFloat(), float(position / 100.0));
    QCOMPARE(app.field<QSlider>(slider)->value(), position);
    QCOMPARE(app.undoCount(), 1);
    // The item draws with it.
    const char *qmlName =
        id == PropertyIds::SelectedOpacity ? "selectedOpacity" : "unselectedOpacity";
    QCOMPARE(qRound(tile->property(qmlName).toDouble() * 100), position);

    // The panel now in view is taken before each step that rebuilds it. Otherwise rebuilt() would
    // be asked about a panel that was already replaced.
    panel = app.shown();
    app.action(ActionUndo)->trigger();
    QVERIFY(app.rebuilt(panel));
    // The opacity is held as float. 0.3f widened to double is about 0.300000012, too far from the
    // double 0.3 for QCOMPARE to accept, so the expected value takes the same detour.
    QCOMPARE(tile->propertyValue(PropertyId(id)).toDouble(), double(0.3f));
    QCOMPARE(app.field<QSlider>(slider)->value(), 30);
    panel = app.shown();
    app.action(ActionRedo)->trigger();
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(app.field<QSlider>(slider)->value(), position);
}

// The release rule again, this time with real mouse events, so that the slider's own handling of
// press, move and release is covered as well.
void tst_DPropRoomSelectDialog::dragWritesOnlyOnRelease()
{
    PanelsFixture app(RoomPanels::fixture());
    QVERIFY(app.showPropertiesTab());
    QPointer<QWidget> panel = app.select(QStringLiteral("Tile"));
    QVERIFY(panel);
    QSlider *slider = app.field<QSlider>("m_pSelectedOpacitySlider");
    QSignalSpy moved(slider, &QSlider::sliderMoved);
    const QPoint start = handleCentre(slider);
    // The press has to hit the handle: on the groove it would not start a drag, and isSliderDown()
    // would stay false.
    QTest::mousePress(slider, Qt::LeftButton, {}, start);
    QVERIFY(slider->isSliderDown());
    // Through the positions on the way, as a hand drags it.
    QPoint at = start;
    // The width check ends the loop if the slider never follows the mouse, so the test fails at
    // the next comparison instead of hanging. One pixel per step reaches exactly 80 only while a
    // pixel is worth no more than one position.
    while (slider->sliderPosition() < 80 && at.x() < slider->width()) {
        at.rx() += 1;
        QTest::mouseMove(slider, at);
    }
    QCOMPARE(slider->sliderPosition(), 80);
    // Going from 30 to 80 passes many positions. Several signals show that the handle really
    // travelled, so the undo count of 0 below means something.
    QVERIFY(moved.count() > 5);
    QCOMPARE(app.undoCount(), 0);
    // Released where the last move ended, so the release itself does not shift the position. The
    // whole drag makes one undo entry.
    QTest::mouseRelease(slider, Qt::LeftButton, {}, at);
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(app.widget("Tile")->propertyValue(PropertyIds::SelectedOpacity).toFloat(), 0.8f);
    QCOMPARE(app.undoCount(), 1);
    QCOMPARE(app.field<QSlider>("m_pSelectedOpacitySlider")->value(), 80);
}

void tst_DPropRoomSelectDialog::previewWritesBothWays()
{
    PanelsFixture app(RoomPanels::fixture());
    QVERIFY(app.showPropertiesTab());
    QPointer<QWidget> panel = app.select(QStringLiteral("Tile"));
    QVERIFY(panel);
    WWidget *tile = app.widget("Tile");
    // Ticks the box, then clears it again. The box is fetched anew in each pass because the first
    // click has replaced the panel it was on.
    for (bool on : {true, false}) {
        auto *box = app.field<QCheckBox>("m_pShowSelectedCheckBox");
        QCOMPARE(box->isChecked(), !on);
        // On the box itself: a click beyond the text misses it.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        QVERIFY(app.rebuilt(panel));
        panel = app.shown();
        QCOMPARE(tile->propertyValue(PropertyIds::ShowSelected).toBool(), on);
        QCOMPARE(app.field<QCheckBox>("m_pShowSelectedCheckBox")->isChecked(), on);
        // The editor draws the tile in its combined look while previewed.
        QCOMPARE(tile->rootProperty("fieldColor").value<QColor>(),
                 QColor(on ? "crimson" : "lightgrey"));
    }
    QCOMPARE(app.undoCount(), 2);
    // Takes back only the second click, the one that cleared the box, so the preview is on again.
    app.action(ActionUndo)->trigger();
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(tile->propertyValue(PropertyIds::ShowSelected).toBool(), true);
    QCOMPARE(tile->rootProperty("fieldColor").value<QColor>(), QColor("crimson"));
}

void tst_DPropRoomSelectDialog::borderWidthAndColour()
{
    // Decides how the colour dialog ends. cancel() or answer() has to be called before the click
    // that opens the dialog.
    UColorDialog::TestHook colours;
    PanelsFixture app(RoomPanels::fixture());
    QVERIFY(app.showPropertiesTab());
    QPointer<QWidget> panel = app.select(QStringLiteral("Tile"));
    QVERIFY(panel);
    WWidget *tile = app.widget("Tile");
    app.field<QComboBox>("m_pBorderWidth")->setCurrentText(QStringLiteral("2"));
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(tile->rootProperty("borderWidth").toDouble(), 2.0);
    QCOMPARE(app.field<QComboBox>("m_pBorderWidth")->currentText(), QStringLiteral("2"));
    // The polygon draws no line thinner than 1: "0.25" is written and reads back as 1.
    panel = app.shown();
    app.field<QComboBox>("m_pBorderWidth")->setCurrentText(QStringLiteral("0.25"));
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(tile->rootProperty("borderWidth").toDouble(), 1.0);
    QCOMPARE(app.field<QComboBox>("m_pBorderWidth")->currentText(), QStringLiteral("1"));
    // The width that reads back as 1 is still an entry of its own, so the undo below goes from 1
    // to 2 and not back to the tile's first width, 4.
    QCOMPARE(app.undoCount(), 2);
    panel = app.shown();
    app.action(ActionUndo)->trigger();
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(tile->rootProperty("borderWidth").toDouble(), 2.0);

    panel = app.shown();
    colours.cancel();
    QTest::mouseClick(app.field<QPushButton>("m_pBorderColorSet"), Qt::LeftButton);
    // One entry was left after the undo, and a cancelled dialog adds none. It does not rebuild the
    // panel either, so the pointer taken above still serves for the next click.
    QCOMPARE(app.undoCount(), 1);
    const QColor colour(0x10, 0x20, 0x30);
    colours.answer(colour);
    QTest::mouseClick(app.field<QPushButton>("m_pBorderColorSet"), Qt::LeftButton);
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(tile->propertyValue(PropertyIds::BorderColor).value<QColor>(), colour);
    // Two clicks, two dialogs: the cancelled one counts too, and neither click opened a second
    // one.
    QCOMPARE(colours.shown().size(), 2);
    QCOMPARE(app.undoCount(), 2);
}

// Q_OBJECT is used in a .cpp file here, so the moc output has to be included below, under this
// file's own name.
QTEST_MAIN(tst_DPropRoomSelectDialog)
#include "tst_DPropRoomSelectDialog.moc"
