// The property panels of the label, frame, image, region and panel link as
// the user takes them in the running main window: a click on the control
// shows its panel in the "Properties" tab, a value left as it was records
// nothing, and the panel follows the selection, the tab and the control's
// removal. Each field's edit, Undo and Redo is a row of the field table in
// tst_DPropDialogFields.

#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "DPanelSetupDialog.h"
#include "HNode.h"
#include "DPropFrameDialog.h"
#include "DPropImageDialog.h"
#include "DPropLabelDialog.h"
#include "DPropPanelLinkDialog.h"
#include "DPropPanelMaker.h"
#include "DPropRegionDialog.h"
#include "MainWindow.h"
#include "UColorDialog.h"
#include "UFileDialog.h"
#include "UMessageBox.h"
#include "USettingsStores.h"
#include "app/properties/DevicePanelsFixture.h"
#include "support/WidgetTestEnv.h"

using DeviceFields::same;
using DeviceFields::shownValue;
using DeviceFields::typeInto;

// Clicks controls in a PanelsFixture and checks which panel the Properties tab then holds, which
// widget it is bound to and what reaches the undo history. An edit replaces the panel, while
// leaving the tab and coming back keeps the same one and reloads it. Most tests therefore hold the
// panel in a QPointer, which turns null once the object is gone. Old panels are deleted through
// deferred events, so the tests deliver these by hand before they count widgets or undo entries.
class tst_DPropPanelMaker : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void makerAnswersEachKind_data();
    void makerAnswersEachKind();
    void everyWidgetKeyMakesItsPanel_data();
    void everyWidgetKeyMakesItsPanel();
    void unchangedValuesRecordNothing_data();
    void unchangedValuesRecordNothing();
    void geometryFollowsUserAndSelection();
    void leavingTabReloadsAndConnectsOnce();
    void panelOfDeletedControlIsReplaced();
    void titleIsPlainText();
    void thousandEditsLeaveOnePanel();
    void screenshotsFitTheTab();

private:
    QString m_fixture;
};

void tst_DPropPanelMaker::init()
{
    m_fixture = QFINDTESTDATA("data/graphics.cpf");
    // Clears the remembered image folder, so the choosers start alike in each test.
    USettingsStores::mainStore()->remove(QLatin1String(USettingsStores::PathImages));
}

void tst_DPropPanelMaker::makerAnswersEachKind_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("panel");
    QTest::newRow("label") << "Caption"
                           << "DPropLabelDialog";
    QTest::newRow("frame") << "Box"
                           << "DPropFrameDialog";
    QTest::newRow("image") << "Picture"
                           << "DPropImageDialog";
    QTest::newRow("region") << "Zone"
                            << "DPropRegionDialog";
    QTest::newRow("panel link") << "Jump"
                                << "DPropPanelLinkDialog";
}

void tst_DPropPanelMaker::makerAnswersEachKind()
{
    QFETCH(QString, control);
    QFETCH(QString, panel);
    PanelsFixture app(m_fixture);
    QVERIFY(app.showPropertiesTab());
    QWidget *shown = app.select(control);
    QVERIFY(shown);
    // The class name pins the exact type, where a qobject_cast would accept a derived class too.
    QCOMPARE(shown->metaObject()->className(), panel.toLatin1());
    QCOMPARE(shown->objectName(), panel);
    QCOMPARE(shown->parentWidget(), app.properties->host());
    // The panel must be bound to the widget of the control that was clicked, not just be of the
    // right kind.
    QCOMPARE(qobject_cast<DPropDialog *>(shown)->target(), app.widget(control));
    // With no block bound, the title is the bare type. titleIsPlainText() shows the longer form.
    QCOMPARE(app.title(), app.control(control)->type());
    // Loading wrote nothing.
    QCOMPARE(app.undoCount(), 0);
}

void tst_DPropPanelMaker::everyWidgetKeyMakesItsPanel_data()
{
    QTest::addColumn<QString>("key");   // the factory's, also the XML element name
    QTest::addColumn<QString>("panel"); // empty: the kind has no panel
    // Two keys, frame and bounds, share one panel class. The last two kinds have none, and for
    // them the maker must say so and the widget must return null.
    const QList<QPair<QString, QString>> kinds = {
        {"label", "DPropLabelDialog"},
        {"frame", "DPropFrameDialog"},
        {"bounds", "DPropFrameDialog"},
        {"image", "DPropImageDialog"},
        {"region", "DPropRegionDialog"},
        {"panellink", "DPropPanelLinkDialog"},
        {"textlink", "DPropTextLinkDialog"},
        {"cmdbutton", "DPropCmdButtonDialog"},
        {"droplist", "DPropDropListDialog"},
        {"dialer", "DPropDialerDialog"},
        {"roomselector", "DPropRoomSelectDialog"},
        {"activeroomcombo", "DPropActiveRoomComboDialog"},
        {"comboselector", "DPropComboSelectionDialog"},
        {"slider", "DPropSliderDialog"},
        {"levelbutton", "DPropLevelButtonDialog"},
        {"button", "DPropButtonDialog"},
        {"meter", "DPropMeterDialog"},
        {"meterimage", "DPropMeterImageDialog"},
        {"textedit", ""},
        {"dropsite", ""},
    };
    for (const auto &kind : kinds)
        QTest::newRow(qPrintable(kind.first)) << kind.first << kind.second;
}

// Each widget kind the factory makes asks the running application for its
// panel: its own kind's, made on the given parent for that widget.
void tst_DPropPanelMaker::everyWidgetKeyMakesItsPanel()
{
    QFETCH(QString, key);
    QFETCH(QString, panel);
    PanelsFixture app(m_fixture);
    QVERIFY(app.loaded);
    CControl control;
    WWidget *widget = WidgetTest::feedWidget(control, key, {{"z", "1"}});
    QVERIFY(widget);
    QCOMPARE(widget->typeKey(), key);
    // The maker's answer for the key and the widget's own result below have to agree, for kinds
    // without a panel as well.
    QCOMPARE(DPropPanelMaker::hasPanel(key), !panel.isEmpty());
    // Declared after control, so it is destroyed first and takes the panel parented to it along
    // while control still exists.
    QWidget host;
    QWidget *made = widget->createPropertiesDialog(&host);
    if (panel.isEmpty()) {
        QVERIFY(!made);
        return;
    }
    QVERIFY(made);
    QCOMPARE(made->metaObject()->className(), panel.toLatin1());
    QCOMPARE(made->parentWidget(), &host);
    QCOMPARE(qobject_cast<DPropDialog *>(made)->target(), widget);
}

void tst_DPropPanelMaker::unchangedValuesRecordNothing_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("id");
    // The value stored before the selection. An invalid one leaves the fixture's value alone, and
    // in a colour row it also means that the chooser is cancelled.
    QTest::addColumn<QVariant>("preset");
    QTest::addColumn<QString>("field");
    // The text the field must show before the gesture; an empty one skips this check.
    QTest::addColumn<QString>("shown");
    using namespace PropertyIds;
    // x 12.6 shows 12; Return there keeps 12.6.
    QTest::newRow("x truncated") << "Caption" << int(X) << QVariant(12.6) << "m_pXPosEdit"
                                 << "12";
    // The chooser is accepted here, but with the red that is already stored, so accepting alone
    // must not make an entry.
    QTest::newRow("same colour") << "Box" << int(FillColor) << QVariant(QColor(Qt::red))
                                 << "m_pFieldColorSet"
                                 << "";
    QTest::newRow("cancelled colour")
        << "Zone" << int(BorderColor) << QVariant() << "m_pBorderColorSet"
        << "";
    QTest::newRow("alignment shown")
        << "Caption" << int(Alignment) << QVariant("Right") << "m_pAlignEdit"
        << "Right";
    // In this row and the two list rows that follow, the combo box has no entry for the stored
    // value and shows another one: 0.5 for 1.75, 0.25 for 1.5 and 64 for 300. The stored value has
    // to survive that, both on loading and when the shown entry is chosen again.
    QTest::newRow("scale the list lacks")
        << "Caption" << int(TextScale) << QVariant("1.75") << "m_pScaleEdit"
        << "0.5";
    QTest::newRow("border width the list lacks")
        << "Box" << int(BorderWidth) << QVariant(1.5) << "m_pBorderWidth"
        << "0.25";
    QTest::newRow("cached width the list lacks")
        << "Picture" << int(MaxCachedWidth) << QVariant(300) << "m_pMaxCachedWidthComboBox"
        << "64";
    QTest::newRow("cancelled image chooser")
        << "Picture" << int(ImagePath) << QVariant() << "m_pImageButton"
        << "../images/default.png";
    QTest::newRow("cancelled path")
        << "Jump" << int(TargetPanelPath) << QVariant("..\\Main\\Home") << "m_pPathButton"
        << "..\\Main\\Home";
    // Home is picked and accepted again, which gives the path that is already stored.
    QTest::newRow("same path accepted")
        << "Zone" << int(TargetPanelPath) << QVariant("..\\Main\\Home") << "m_pPathButton"
        << "..\\Main\\Home";
}

void tst_DPropPanelMaker::unchangedValuesRecordNothing()
{
    QFETCH(QString, control);
    QFETCH(int, id);
    QFETCH(QVariant, preset);
    QFETCH(QString, field);
    QFETCH(QString, shown);
    UColorDialog::TestHook colours;
    UFileDialog::TestHook files;
    PanelsFixture app(m_fixture);
    QVERIFY(app.showPropertiesTab());
    WWidget *widget = app.widget(control);
    // X goes in through the control's rectangle, which sets the position and the size together;
    // the preset in the table only repeats the 12.6.
    if (id == PropertyIds::X)
        app.control(control)->setRect(QRectF(12.6, 10, 160, 30));
    else if (preset.isValid())
        widget->setPropertyValue(PropertyId(id), preset);
    // Read back from the widget and not taken from preset, because some rows have no preset.
    const QVariant before = widget->propertyValue(PropertyId(id));
    QPointer<QWidget> panel = app.select(control);
    QVERIFY(panel);
    if (!shown.isEmpty())
        QCOMPARE(shownValue(panel, field).toString(), shown);

    QString preselected;
    // The type of the field picks the gesture: Return in a line edit, the shown entry again in a
    // combo box, a click on a button. This relies on field() giving null when the name belongs to
    // another type. Buttons are then told apart by their names.
    if (auto *edit = app.field<QLineEdit>(field)) {
        QTest::keyClick(edit, Qt::Key_Return);
    } else if (auto *combo = app.field<QComboBox>(field)) {
        // Choosing the entry already shown changes nothing.
        combo->setCurrentText(combo->currentText());
    } else if (field.contains(QLatin1String("Color"))) {
        if (preset.isValid())
            colours.answer(preset.value<QColor>());
        else
            colours.cancel();
        QTest::mouseClick(app.field<QPushButton>(field), Qt::LeftButton);
        // Shows that the chooser really opened. Without this, a button that did nothing would pass
        // as well.
        QCOMPARE(colours.shown().size(), 1);
    } else if (field == QLatin1String("m_pImageButton")) {
        files.cancel();
        QTest::mouseClick(app.field<QPushButton>(field), Qt::LeftButton);
        QCOMPARE(files.shown().size(), 1);
    } else {
        // Has to be arranged before the click, since the dialog opens within it. The last argument
        // is false only for the row that cancels. The QByteArray makes this a comparison of texts
        // and not of pointers.
        PanelsFixture::pickPanel(QStringLiteral("Main"), QStringLiteral("Home"), &preselected,
                                 QTest::currentDataTag() != QByteArray("cancelled path"));
        QTest::mouseClick(app.field<QPushButton>(field), Qt::LeftButton);
        // The dialog opened on the current target.
        QCOMPARE(preselected, QStringLiteral("Home"));
    }
    // Lets a replaced panel go before the count, so that anything it writes on its way out would
    // show up as an entry.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(app.undoCount(), 0);
    // The history alone is not enough: a value written past it would leave the count at 0 but fail
    // here.
    QVERIFY(same(widget->propertyValue(PropertyId(id)), before));
    // The tolerance allows for rounding in the stored geometry and is still far too small to let
    // the shown 12 pass for 12.6.
    if (id == PropertyIds::X)
        QVERIFY(qAbs(app.control(control)->bounds().x() - 12.6) < 1e-4);
}

void tst_DPropPanelMaker::geometryFollowsUserAndSelection()
{
    PanelsFixture app(m_fixture);
    QVERIFY(app.showPropertiesTab());
    QVERIFY(app.select(QStringLiteral("Box")));
    QPointer<QWidget> panel = app.shown();
    // A typed edit takes the whole way: the control moves, one entry is recorded and the new panel
    // shows the new value.
    typeInto(app.field<QLineEdit>(QStringLiteral("m_pXPosEdit")), QStringLiteral("13"));
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(app.control(QStringLiteral("Box"))->bounds().x(), 13.0);
    QCOMPARE(app.undoCount(), 1);
    QCOMPARE(app.field<QLineEdit>(QStringLiteral("m_pXPosEdit"))->text(), QStringLiteral("13"));

    // An emptied X moves the control to 0.
    panel = app.shown();
    typeInto(app.field<QLineEdit>(QStringLiteral("m_pXPosEdit")), QString());
    QVERIFY(app.rebuilt(panel));
    QCOMPARE(app.control(QStringLiteral("Box"))->bounds().x(), 0.0);
    QCOMPARE(app.undoCount(), 2);

    // A control held by a drop site shows its geometry disabled.
    app.control(QStringLiteral("Box"))->setHost(app.control(QStringLiteral("Zone")));
    // The panel on show was loaded before the host was set, so it needs this notification to load
    // again and disable its fields.
    app.model->notifyControllers(NotifySelectionChanged);
    for (const char *name : {"m_pXPosEdit", "m_pYPosEdit", "m_pWidthEdit", "m_pHeightEdit"})
        QVERIFY2(!app.field<QLineEdit>(QLatin1String(name))->isEnabled(), name);
    // Taken back before the fixture goes, so that no control is left held by another.
    app.control(QStringLiteral("Box"))->setHost(nullptr);

    // Two selected controls empty the view and its title.
    app.widget(QStringLiteral("Caption"))->select(int(Qt::ShiftModifier));
    // Shift adds Caption to the selection while Box stays in it. A panel serves one widget, so
    // with two selected there is none to show.
    QCOMPARE(app.shown(), nullptr);
    QCOMPARE(app.title(), QString());
}

void tst_DPropPanelMaker::leavingTabReloadsAndConnectsOnce()
{
    UColorDialog::TestHook colours;
    PanelsFixture app(m_fixture);
    QVERIFY(app.showPropertiesTab());
    WWidget *frame = app.widget(QStringLiteral("Box"));
    QPointer<QWidget> panel = app.select(QStringLiteral("Box"));
    QVERIFY(panel);
    QTabBar *bar = app.tabs->tabWidget()->tabBar();
    // The Properties tab is at index 1. A click on index 0 hides the panel but does not destroy
    // it.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    QVERIFY(!panel->isVisible());
    // Changed behind the panel's back: the next show reloads it.
    frame->setPropertyValue(PropertyIds::BorderWidth, 3.0);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QVERIFY(panel->isVisible());
    // Still the same object, so the new border width below can only come from a reload and not
    // from a newly built panel.
    QCOMPARE(app.shown(), panel);
    QCOMPARE(app.field<QComboBox>(QStringLiteral("m_pBorderWidth"))->currentText(),
             QStringLiteral("3"));
    QCOMPARE(app.undoCount(), 0);

    colours.answer(Qt::green);
    // By now this panel has been shown twice. If each show connected its signals again, one click
    // would open the chooser twice and the count would be 2.
    QTest::mouseClick(app.field<QPushButton>(QStringLiteral("m_pFieldColorSet")), Qt::LeftButton);
    QCOMPARE(colours.shown().size(), 1);
    QCOMPARE(app.undoCount(), 1);
}

void tst_DPropPanelMaker::panelOfDeletedControlIsReplaced()
{
    UMessageBox::TestHook boxes;
    PanelsFixture app(m_fixture);
    QVERIFY(app.showPropertiesTab());
    QPointer<QWidget> panel = app.select(QStringLiteral("Caption"));
    QVERIFY(panel);
    // Held in a QPointer, so the test can see the widget's destruction without touching a dangling
    // pointer.
    QPointer<WWidget> label = app.widget(QStringLiteral("Caption"));

    // Tools > Layout...: the scene holding the label goes.
    ModalDriver::whenAnyOpen([&](QDialog *open) {
        // Runs once the setup dialog is open. It is registered before the action is triggered
        // because the dialog's own event loop holds up the code after the trigger until the dialog
        // closes.
        auto *dialog = qobject_cast<DPanelSetupDialog *>(open);
        QVERIFY(dialog);
        QTreeView *view = dialog->treeView();
        const QModelIndex lobby =
            static_cast<CComposite *>(app.model->scenes()->at(0))->treeIndex();
        // The row has to be current before the delete button is pressed, since the button works on
        // what the tree has selected.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(lobby).center());
        dialog->findChild<QPushButton *>(QStringLiteral("m_pDeleteScene"))->click();
        dialog->accept();
    });
    app.action(ActionPanelSetup)->trigger();
    // The removal may take further turns of the event loop, so both pointers are polled until they
    // turn null.
    QTRY_VERIFY(label.isNull());
    QTRY_VERIFY(panel.isNull());
    // Rules out a property panel only; the view may hold some other widget.
    QVERIFY(!qobject_cast<DPropDialog *>(app.shown()));
    QCOMPARE(app.title(), QString());
}

void tst_DPropPanelMaker::titleIsPlainText()
{
    PanelsFixture app(m_fixture);
    QVERIFY(app.showPropertiesTab());
    // The block an image is bound to names it in the title line.
    HNode block;
    // A label that looks like markup. Taken as rich text, the title would show a bold x and lose
    // the tags.
    block.setLabel(QStringLiteral("<b>x</b>"));
    app.widget(QStringLiteral("Picture"))->setNode(&block);
    QVERIFY(app.select(QStringLiteral("Picture")));
    // The control's type comes first, then a colon and the block's label, unchanged.
    QCOMPARE(app.title(), QStringLiteral("Image : <b>x</b>"));
    QCOMPARE(app.properties->titleLabel()->textFormat(), Qt::PlainText);
    // block is a local declared after app and is destroyed before it, so the widget has to let go
    // of it here.
    app.widget(QStringLiteral("Picture"))->setNode(nullptr);
}

void tst_DPropPanelMaker::thousandEditsLeaveOnePanel()
{
    PanelsFixture app(m_fixture);
    QVERIFY(app.showPropertiesTab());
    QVERIFY(app.select(QStringLiteral("Caption")));
    for (int i = 0; i < 1000; ++i) {
        QPointer<QWidget> panel = app.shown();
        auto *scale = app.field<QComboBox>(QStringLiteral("m_pScaleEdit"));
        QVERIFY(scale);
        // Even rounds choose entry 5 and odd rounds entry 2, so each round is a real change and
        // replaces the panel.
        scale->setCurrentIndex(i % 2 ? 2 : 5);
        // The loop does not return to an event loop, so without this call the replaced panels
        // would pile up until the end.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Once the old panel is deleted, panel is null, so this also fails if the tab has been
        // left empty.
        QVERIFY(app.shown() != panel);
    }
    // allWidgets() lists widgets without a parent too, so a panel that was taken out of the tab
    // but never deleted is counted.
    int alive = 0;
    for (QWidget *widget : QApplication::allWidgets())
        alive += qobject_cast<DPropDialog *>(widget) ? 1 : 0;
    QCOMPARE(alive, 1);
    // The history keeps its last hundred.
    QCOMPARE(app.undoCount(), 100);
}

void tst_DPropPanelMaker::screenshotsFitTheTab()
{
    PanelsFixture app(m_fixture);
    QVERIFY(app.showPropertiesTab());
    for (const char *name : {"Caption", "Box", "Picture", "Zone", "Jump"}) {
        QPointer<QWidget> panel = app.select(QLatin1String(name));
        QVERIFY2(panel, name);
        QCOMPARE(panel->width(), 245);
        const QImage shot = app.main->mainWindow()->grab().toImage();
        QVERIFY(!shot.isNull());
        // The grab covers the whole window, so the panel's place in it is needed to cut the panel
        // out further down.
        const QPoint origin = panel->mapTo(app.main->mainWindow(), QPoint(0, 0));
        // The search goes through all levels, so each position is mapped to the panel; a child's
        // own geometry is relative to its direct parent.
        for (QWidget *child : panel->findChildren<QWidget *>()) {
            if (child->isHidden())
                continue;
            // QRect::right() is left + width - 1, so a child that ends exactly at the edge still
            // fits: left 0 and width 245 give 244. The same goes for bottom().
            const QRect rect(child->mapTo(panel, QPoint(0, 0)), child->size());
            QVERIFY2(
                rect.left() >= 0 && rect.right() < 245 && rect.top() >= 0
                    && rect.bottom() < panel->height(),
                qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(name), child->objectName())));
        }
        // The panel is drawn: the grab shows more than one colour inside it.
        const QImage area = shot.copy(QRect(origin, panel->size()));
        // Samples each third pixel in both directions, which is enough to tell a drawn form from
        // an empty one.
        QSet<QRgb> colours;
        for (int y = 0; y < area.height(); y += 3)
            for (int x = 0; x < area.width(); x += 3)
                colours.insert(area.pixel(x, y));
        // At least three different colours are needed, so a blank area in one colour fails.
        QVERIFY2(colours.size() > 2, name);
        // Goes to the working directory under the control's name, for example properties-Box.png.
        // The result is not checked, so a failed save does not fail the test.
        shot.save(QStringLiteral("properties-%1.png").arg(QLatin1String(name)));
    }
}

QTEST_MAIN(tst_DPropPanelMaker)
#include "tst_DPropPanelMaker.moc"
