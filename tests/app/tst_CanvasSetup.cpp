// Tools > Canvas... as a user takes it: the real action of the running main
// window opens the canvas dialog, which is driven from inside its loop; the
// warning box answers through its seam.
#include <QtTest>

#include "CCanvas.h"
#include "CCanvasRecord.h"
#include "CComposite.h"
#include "DDeviceList.h"
#include "MQmlInterface.h"
#include "UFileDialog.h"
#include "UMessageBox.h"
#include "USettingsStores.h"
#include "WWidget.h"

#include "support/ModalDriver.h"
#include "support/StartedApp.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QQuickItem>

namespace {
QStringList builtInLine(int number)
{
    QFile file(QStringLiteral(":/data/Meridyn/Devices.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QString line;
    for (int i = 0; i < number; ++i)
        line = QString::fromUtf8(file.readLine());
    // The line break goes before the split, or it would stay attached to the last field.
    line.chop(1);
    return line.split(QLatin1Char('\t'));
}

// The name is the widget's objectName and must match exactly; findChild gives null when no T below
// the dialog has it.
template<typename T>
T *child(QWidget *dialog, const char *name)
{
    return dialog->findChild<T *>(QLatin1String(name));
}

void choose(QComboBox *combo, const QString &text)
{
    // findText gives -1 for an unknown text, and index -1 clears the selection instead of keeping
    // the old one.
    combo->setCurrentIndex(combo->findText(text));
}

// Share of a band of the image whose pixels differ from its first pixel.
double busyShare(const QImage &image, int top, int bottom)
{
    // The band's left top pixel stands for its background. A plain band scores 0; in a band of 100
    // by 10 pixels, 20 pixels of another colour score 0.02.
    const QColor first = image.pixelColor(0, top);
    int differing = 0;
    int all = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < image.width(); ++x, ++all)
            differing += image.pixelColor(x, y) != first;
    }
    return all ? double(differing) / all : 0.0;
}
} // namespace

class tst_CanvasSetup : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void chosenDeviceAndRowsReachTheCanvas();
    void cancelKeepsCanvasButMarksModified();
    void scaleRunsOnlyForANewSizeFactorOrPanel();
};

void tst_CanvasSetup::init()
{
    // Runs before each test, ahead of its StartedApp, so that a canvas saved by an earlier test
    // does not become the next one's starting point.
    USettingsStores::mainStore()->clear();
}

void tst_CanvasSetup::chosenDeviceAndRowsReachTheCanvas()
{
    StartedApp app;
    CCanvas *canvas = app.model->canvasSettings();
    QVERIFY(canvas);
    QVERIFY(QTest::qWaitForWindowExposed(app.window()));
    // The picture, window size and pixel size are taken before the dialog opens, because the
    // checks at the end compare against them.
    const QImage before = app.grabCanvas();
    const QSize windowBefore = app.window()->size();
    const QSize pixelsBefore(canvas->width(), canvas->height());
    const QStringList line = builtInLine(25); // diagonal 10, "16:10"
    QCOMPARE(line.value(3), QStringLiteral("16:10"));

    UMessageBox::TestHook boxes;
    // A failed check inside the callback leaves just the callback. The flag then stays false, as
    // it does when no dialog opens, and the check after the trigger reports both cases.
    bool driven = false;
    // The callback is registered ahead of the trigger, which does not return until the dialog has
    // closed.
    ModalDriver::whenAnyOpen([&](QDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Canvas Setup"));
        QCOMPARE(child<QLineEdit>(dialog, "m_pSizeEdit")->text(),
                 DDeviceList::formatNumber(canvas->size(), 3));
        QCOMPARE(child<QComboBox>(dialog, "m_pDeviceBox")->currentText(), canvas->device());
        // Picking a listed device fills in its size and aspect and locks both fields, so the two
        // cannot drift from the device.
        choose(child<QComboBox>(dialog, "m_pDeviceBox"), line.at(0));
        QCOMPARE(child<QLineEdit>(dialog, "m_pSizeEdit")->text(), QStringLiteral("10"));
        QVERIFY(!child<QLineEdit>(dialog, "m_pSizeEdit")->isEnabled());
        QCOMPARE(child<QComboBox>(dialog, "m_pAspectBox")->currentText(), QStringLiteral("16:10"));
        QVERIFY(!child<QComboBox>(dialog, "m_pAspectBox")->isEnabled());
        // An empty top slot leaves the canvas without a toolbar, which is what brings up the
        // warning checked below.
        choose(child<QComboBox>(dialog, "m_pTopSlotBox"), QStringLiteral("None"));
        choose(child<QComboBox>(dialog, "m_pBottomSlotBox"), QStringLiteral("Statusbar"));
        child<QDialogButtonBox>(dialog, "m_pButtonBox")->button(QDialogButtonBox::Ok)->click();
        driven = true;
    });
    app.action(ActionCanvasSetup)->trigger();
    QVERIFY(driven);

    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().at(0).icon, QMessageBox::Warning);
    QCOMPARE(boxes.shown().at(0).title, QStringLiteral("Warning"));
    QCOMPARE(
        boxes.shown().at(0).text,
        QStringLiteral("This Canvas does not include a toolbar.\nWith no toolbar, one at least "
                       "one panel in your\nproject must contain a Setup Button, or else\n"
                       "downloading a control panel will not be possible."));
    QCOMPARE(boxes.shown().at(0).buttons, QStringList{QStringLiteral("Ok")});

    QCOMPARE(canvas->size(), 10.0f);
    // The expected ratio comes from the first record with the text "16:10", so the same float is
    // compared and no rounded constant is needed. It stays 0 if no record has that text.
    float itemRatio = 0;
    for (const auto &record : DDeviceList::assemble()) {
        if (record->aspectText() == QLatin1String("16:10")) {
            itemRatio = record->aspect();
            break;
        }
    }
    QCOMPARE(canvas->aspect(), itemRatio);
    QCOMPARE(canvas->device(), line.at(0));
    // An empty slot is stored as "?", while a filled one holds the address of its QML file.
    QCOMPARE(canvas->qmlProperty(QStringLiteral("topRow")), QStringLiteral("?"));
    QCOMPARE(canvas->qmlProperty(QStringLiteral("bottomRow")),
             QStringLiteral("qrc:/qml/objects/QmlStatusBarObject.qml"));
    const auto settings = USettingsStores::mainStore();
    QCOMPARE(settings->value(QLatin1String(USettingsStores::CanvasSize)).toString(),
             QStringLiteral("10"));
    QCOMPARE(settings->value(QLatin1String(USettingsStores::CanvasAspect)).toFloat(), itemRatio);
    QCOMPARE(settings->value(QLatin1String(USettingsStores::CanvasOrientation)).toString(),
             QStringLiteral("1"));
    QCOMPARE(settings->value(QLatin1String(USettingsStores::CanvasDevice)).toString(), line.at(0));
    QVERIFY(QSize(canvas->width(), canvas->height()) != pixelsBefore);
    // The canvas stands upright, so its height is the longer side: 800 by 1280 pixels gives 1280 *
    // 10 / 800 = 16. Rounding absorbs the whole-pixel sizes.
    QCOMPARE(qRound(canvas->height() * 10.0 / canvas->width()), 16);
    QVERIFY(app.window()->size() != windowBefore);
    QVERIFY(app.model->isModified());

    // The picture: no tool bar at the top, the status bar at the bottom.
    QObject *desktop = app.model->qmlFrame()->rootObject();
    QVERIFY(desktop);
    // The row is unloaded some time after the dialog closes, so the property is polled before the
    // picture is taken.
    QTRY_VERIFY(!desktop->property("topLoad").toBool());
    QVERIFY(desktop->property("botLoad").toBool());
    const QImage after = app.grabCanvas();
    QVERIFY(!after.isNull());
    const int band = after.height() / 12;
    // A twelfth of the height is compared, 106 rows of 1280. With the tool bar gone the top band
    // must be plainer by more than two hundredths, a margin that keeps stray pixels from deciding
    // the result.
    QVERIFY2(busyShare(before, 0, band) > busyShare(after, 0, band) + 0.02,
             qPrintable(QStringLiteral("top band %1 before, %2 after")
                            .arg(busyShare(before, 0, band))
                            .arg(busyShare(after, 0, band))));
    QVERIFY(busyShare(after, after.height() - band, after.height()) > 0.02);
}

void tst_CanvasSetup::cancelKeepsCanvasButMarksModified()
{
    StartedApp app;
    CCanvas *canvas = app.model->canvasSettings();
    // The model is put online first so that the last check can see the action take it offline,
    // even though the dialog is cancelled.
    app.model->setOnline(true);
    // Without this the modified flag seen at the end could be left over from the start.
    QVERIFY(!app.model->isModified());
    const float size = canvas->size();
    const QString device = canvas->device();
    const QString top = canvas->qmlProperty(QStringLiteral("topRow"));
    bool driven = false;
    ModalDriver::whenAnyOpen([&](QDialog *dialog) {
        choose(child<QComboBox>(dialog, "m_pDeviceBox"), builtInLine(25).at(0));
        choose(child<QComboBox>(dialog, "m_pTopSlotBox"), QStringLiteral("None"));
        child<QDialogButtonBox>(dialog, "m_pButtonBox")->button(QDialogButtonBox::Cancel)->click();
        driven = true;
    });
    app.action(ActionCanvasSetup)->trigger();
    QVERIFY(driven);
    QCOMPARE(canvas->size(), size);
    QCOMPARE(canvas->device(), device);
    QCOMPARE(canvas->qmlProperty(QStringLiteral("topRow")), top);
    QVERIFY(app.model->isModified());
    QVERIFY(!app.model->isOnline());
}

void tst_CanvasSetup::scaleRunsOnlyForANewSizeFactorOrPanel()
{
    // Both hooks are declared before the app, so they are in place while it starts and still there
    // while it shuts down.
    UMessageBox::TestHook boxes;
    UFileDialog::TestHook files;
    StartedApp app;
    QVERIFY(QTest::qWaitForWindowExposed(app.window()));
    app.grabCanvas();
    const QString file = QFINDTESTDATA("data/one-label.cpf");
    QVERIFY(!file.isEmpty());

    // File > Open from the blank canvas and again over the open set: the new
    // panels are laid out once, and the sizes the recreated view passes
    // through while its rows settle come to one more pass at most; once
    // settled, the view reporting its size again, as it does whenever its
    // rows are made anew, scales nothing.
    for (int open = 0; open < 2; ++open) {
        // The counter keeps running across opens, so each round works with the difference from its
        // own start.
        const int before = app.model->scalePasses();
        files.clear();
        files.answer(file);
        app.action(ActionOpen)->trigger();
        QVERIFY(!app.grabCanvas().isNull());
        QVERIFY(app.model->currentPanel());
        QCOMPARE(app.model->currentPanel()->count(), 1);
        // Nothing may be pending here, or the check after the two canvasResize() calls would not
        // show that they caused the pending resize.
        QVERIFY(!app.model->qmlInterface()->isResizePending());
        QVERIFY(app.model->scalePasses() > before);
        QVERIFY2(app.model->scalePasses() - before <= 2,
                 qPrintable(QStringLiteral("%1 passes").arg(app.model->scalePasses() - before)));
        const int settled = app.model->scalePasses();
        app.model->qmlInterface()->canvasResize();
        app.model->qmlInterface()->canvasResize();
        QVERIFY(app.model->qmlInterface()->isResizePending());
        QTRY_VERIFY(!app.model->qmlInterface()->isResizePending());
        // The timer's slot is called by hand, so its work is covered without waiting for the
        // timer.
        app.model->onExtraRefreshTimerTimeout();
        QCOMPARE(app.model->scalePasses(), settled);
    }
    QCOMPARE(boxes.shown().size(), 0);

    // A canvas of another size scales the panel by as much.
    CCanvas *canvas = app.model->canvasSettings();
    WWidget *label = app.model->currentPanel()->at(0)->widgets().value(0);
    QVERIFY(label);
    const double heightBefore = label->rootProperty("height").toDouble();
    const double yBefore = label->rootProperty("y").toDouble();
    const int canvasHeightBefore = canvas->height();
    const int before = app.model->scalePasses();
    ModalDriver::whenAnyOpen([&](QDialog *dialog) {
        choose(child<QComboBox>(dialog, "m_pDeviceBox"), builtInLine(25).at(0));
        child<QDialogButtonBox>(dialog, "m_pButtonBox")->button(QDialogButtonBox::Ok)->click();
    });
    app.action(ActionCanvasSetup)->trigger();
    // A canvas of unchanged height would give a factor of 1, and the comparisons below would then
    // hold without any scaling.
    QVERIFY(canvas->height() != canvasHeightBefore);
    const double factor = double(canvas->height()) / canvasHeightBefore;
    QVERIFY(app.model->scalePasses() > before);
    // Both sides are rounded to hundredths. With a canvas going from 1000 to 1600 the factor is
    // 1.6, so a label 30 high must become 48 high.
    QCOMPARE(qRound(label->rootProperty("height").toDouble() * 100),
             qRound(heightBefore * factor * 100));
    QCOMPARE(qRound(label->rootProperty("y").toDouble() * 100), qRound(yBefore * factor * 100));
    // The view settles at its new size; the text follows its factor.
    app.grabCanvas();
    // The text size is cut to a whole number, not rounded: a scale of 1.3 gives 15.6 and so 15.
    QCOMPARE(app.model->qmlProperty("textSize").toInt(), int(12.0f * app.model->scale()));
    QCOMPARE(app.model->qmlProperty("pixelScale").toFloat(), app.model->scale());
}

QTEST_MAIN(tst_CanvasSetup)
#include "tst_CanvasSetup.moc"
