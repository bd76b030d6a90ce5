/*
 * Drives the canvas setup dialog through its own widgets and compares what it shows with what it
 * leaves in the canvas and the settings store. A test fills a Canvas and hands runDialog() an
 * action, which runs inside the dialog's modal loop and reads or changes widgets found by object
 * name. Afterwards the test reads the outcome from the canvas, the settings or a message box hook.
 * DDeviceList, which supplies the device records, is also tested without a dialog. The tests share
 * one settings store that init() empties, so values a dialog reads on opening must be stored
 * before runDialog().
 */
#include <QtTest>

#include "CCanvas.h"
#include "CCanvasRecord.h"
#include "DCanvasDialog.h"
#include "DDeviceList.h"
#include "UMessageBox.h"
#include "USettingsStores.h"

#include "support/ModalDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

namespace {
// One line of the built-in list, by its number (1 is the first).
QStringList builtInLine(int number)
{
    // The resource is tab-separated text with one device per line. The tests rely on the name in
    // column 0 and the ratio in column 2.
    QFile file(QStringLiteral(":/data/Meridyn/Devices.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QString line;
    for (int i = 0; i < number; ++i)
        line = QString::fromUtf8(file.readLine());
    // readLine() keeps the line feed, and Text mode has already turned a CR LF pair into a single
    // one, so dropping one character removes the whole line end.
    line.chop(1);
    // Splitting on tabs alone leaves blanks inside a field untouched, which the check for names
    // ending in a blank depends on.
    return line.split(QLatin1Char('\t'));
}

// Reads the store directly, so a test sees what the dialog has really saved rather than what its
// widgets show.
QVariant setting(const char *key)
{
    return USettingsStores::mainStore()->value(QLatin1String(key));
}

void setSetting(const char *key, const QVariant &value)
{
    USettingsStores::mainStore()->setValue(QLatin1String(key), value);
}

QStringList itemTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// A canvas whose QML rows are properties of a plain object.
struct Canvas
{
    // Both rows are set before setQmlRoot(), so they are in place when the canvas first gets the
    // object. They start as a standard tool bar over a status bar, a pair that lets Ok pass
    // without a warning.
    Canvas()
    {
        root.setProperty("topRow", QStringLiteral("qrc:/qml/objects/QmlToolBarObject.qml"));
        root.setProperty("bottomRow", QStringLiteral("qrc:/qml/objects/QmlStatusBarObject.qml"));
        canvas.setQmlRoot(&root);
    }
    // Declared before the canvas and therefore destroyed after it. The canvas goes on reading and
    // writing its rows through the pointer it was given, so this object has to outlive it.
    QObject root;
    CCanvas canvas;
};

// Finds a widget by type and object name at any depth below the dialog. The names are thus part of
// what the tests depend on: renaming a widget in the dialog means renaming it here too.
template<typename T>
T *child(QWidget *dialog, const char *name)
{
    return dialog->findChild<T *>(QLatin1String(name));
}

// Runs the dialog on the canvas and lets the action drive it from its loop.
bool runDialog(CCanvas *canvas, std::function<void(QDialog *)> action)
{
    // The action must be registered first, because run() does not return until the dialog has
    // ended. For the same reason an action may capture the test's locals by reference: they are
    // still alive whenever it runs.
    ModalDriver::whenAnyOpen(std::move(action));
    return DCanvasDialog::run(canvas);
}

void clickOk(QDialog *dialog)
{
    // Asks for the standard button by its role, so the wording of the button does not matter.
    child<QDialogButtonBox>(dialog, "m_pButtonBox")->button(QDialogButtonBox::Ok)->click();
}
} // namespace

// Qt Test runs the private slots in the order declared here. A slot whose name ends in _data is
// not a test itself but fills the rows for the slot it is named after. Checks made inside a dialog
// action return from the lambda when they fail, not from the test, which is why several tests also
// set a checked flag: it proves that the action got to its end.
class tst_DCanvasDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void listOrdersBuiltInAndCustomDevices();
    void formatNumber_data();
    void formatNumber();
    void trimTrailingZeros_data();
    void trimTrailingZeros();
    void decimalCommaLocale();
    void opensOnListedDeviceWithOwnDiagonal();
    void unlistedDeviceSelectsUserDefined();
    void firstAspectItemIsWrittenOnOk();
    void choosingListedDeviceWritesItsValues();
    void opensOnCanvasSettings_data();
    void opensOnCanvasSettings();
    void okWarnsOnlyWithoutToolbar_data();
    void okWarnsOnlyWithoutToolbar();
    void unitsSwitchConvertsAndStoresAtOnce();
    void userDefinedSizeIsClampedOnOk_data();
    void userDefinedSizeIsClampedOnOk();
    void centringLabelFollowsCheckBox();
    void cancelLeavesCanvasUnchanged();
    void customAspectAddsNormalisedItem();
    void acceptedEditorRebuildsLists();
    void screenshotShowsEveryFieldInside();
};

void tst_DCanvasDialog::init()
{
    // Qt Test calls init() before each test function and again for each data row, so no row sees
    // units, custom devices or aspects stored by the one before.
    USettingsStores::mainStore()->clear();
}

void tst_DCanvasDialog::listOrdersBuiltInAndCustomDevices()
{
    // The user-defined aspect is stored here as a lone number. The first record below shows it as
    // "2:1", so the absent second portion counts as 1.
    setSetting(USettingsStores::UserAspectText, QStringLiteral("2"));
    setSetting(USettingsStores::CustomDevices,
               QStringLiteral("Zed\t5.000\t2.000\t2.000:1.000\nAlpha\tx\t1.600\t16:10\nshort\n"));
    const DDeviceList::Records records = DDeviceList::assemble();
    // One user-defined entry, 54 built-in devices and two custom ones. Three custom lines are
    // stored, but "short" has no further fields and yields no record.
    QCOMPARE(records.size(), size_t(1 + 54 + 2));
    QCOMPARE(records.front()->name(), QStringLiteral("User Defined"));
    QCOMPARE(records.front()->aspectText(), QStringLiteral("2:1"));
    QStringList names;
    for (const auto &record : records)
        names << record->name();
    // Custom devices follow in stored order, a bad number listed as 0.
    QCOMPARE(names.mid(55), (QStringList{"Zed", "Alpha"}));
    QCOMPARE(records.back()->diagonal(), 0.0f);
    // Three names that differ only in their number: 7, 8, 10.
    const int seven = names.indexOf(builtInLine(23).at(0));
    const int eight = names.indexOf(builtInLine(24).at(0));
    const int ten = names.indexOf(builtInLine(25).at(0));
    // As plain text "10" would sort before "7", so this order holds only if the numbers inside
    // names are compared by value. Requiring the first index to be above 0 rules out both -1 for a
    // name that was not found and 0, the place of the user-defined entry.
    QVERIFY(seven > 0 && seven < eight && eight < ten);
    // Names keep a trailing blank.
    for (int line : {6, 7}) {
        // The first check makes sure the resource still has the blank, without which the second
        // would prove nothing about keeping it.
        QVERIFY(builtInLine(line).at(0).endsWith(QLatin1Char(' ')));
        QVERIFY(names.contains(builtInLine(line).at(0)));
    }
    // Case-insensitive: no upper-case name sorts before a lower-case one by case alone.
    QStringList builtIn = names.mid(1, 54);
    QStringList lowered;
    for (const QString &name : builtIn)
        lowered << name.toLower();
    QCOMPARE(lowered.indexOf(builtInLine(8).at(0).toLower()),
             builtIn.indexOf(builtInLine(8).at(0)));
}

void tst_DCanvasDialog::formatNumber_data()
{
    // The decimals are an upper limit, not a fixed width: trailing zeros are removed, so 24.0 with
    // three decimals gives "24". Thousands are grouped, which turns 1920 into "1,920".
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("2.5") << 2.5 << 3 << "2.5";
    QTest::newRow("25.4") << 25.4 << 2 << "25.4";
    QTest::newRow("1920 grouped") << 1920.0 << 3 << "1,920";
    QTest::newRow("24") << 24.0 << 3 << "24";
}

void tst_DCanvasDialog::formatNumber()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    // The expected texts are written with a decimal point, and the output follows the system
    // locale. The comma form has its own test, decimalCommaLocale().
    if (QLocale::system().decimalPoint() != QLatin1String("."))
        QSKIP("Needs a locale with a decimal point");
    QCOMPARE(DDeviceList::formatNumber(value, decimals), text);
}

void tst_DCanvasDialog::trimTrailingZeros_data()
{
    // Zeros are removed from the end of the decimals, and the separator goes with them once no
    // decimal is left: "10.500" becomes "10.5" and "24.000" becomes "24".
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    QTest::newRow("10.500") << "10.500"
                            << "10.5";
    QTest::newRow("24.000") << "24.000"
                            << "24";
    QTest::newRow("1.778") << "1.778"
                           << "1.778";
    // A comma is taken as a decimal separator here, so this text means sixteen with three decimals
    // and not sixteen thousand.
    QTest::newRow("16,000") << "16,000"
                            << "16";
}

void tst_DCanvasDialog::trimTrailingZeros()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(DDeviceList::trimTrailingZeros(text), trimmed);
}

void tst_DCanvasDialog::decimalCommaLocale()
{
    // This branch runs in the child process started below, or directly when the tests are already
    // run under this locale. It also ends the recursion: the child finds the variable set, makes
    // its comparisons and starts no further process.
    if (qEnvironmentVariable("LC_ALL") == QLatin1String("de_DE.UTF-8")) {
        QCOMPARE(DDeviceList::formatNumber(25.4, 2), QStringLiteral("25,4"));
        QCOMPARE(DDeviceList::formatNumber(10.0, 3), QStringLiteral("10"));
        return;
    }
    // The locale has to be in the environment from the start of a process, so the test runs its
    // own program again with LC_ALL changed. The rest of the environment is copied, which keeps
    // settings such as the Qt platform plugin.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    child.setProcessEnvironment(env);
    // Naming the test function as the argument makes Qt Test run that one alone in the child.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("decimalCommaLocale")});
    QVERIFY(child.waitForFinished(60000));
    const QByteArray output = child.readAllStandardOutput();
    QVERIFY2(child.exitCode() == 0, output.constData());
    // Exit code 0 means that nothing failed, which is also true of a skipped test. Looking for the
    // PASS entry proves that the comparisons were really made.
    QVERIFY2(output.contains("PASS   : tst_DCanvasDialog::decimalCommaLocale"), output.constData());
}

void tst_DCanvasDialog::opensOnListedDeviceWithOwnDiagonal()
{
    const QStringList line = builtInLine(1); // ratio 1.778, "16:9"
    // Guards the assumption behind the 1.778 and "16:9" used below: if the resource changes, the
    // test stops here instead of failing in the dialog with a less obvious message.
    QCOMPARE(line.at(2), QStringLiteral("1.778"));
    Canvas c;
    c.canvas.setDevice(line.at(0));
    // The dialog has to show the diagonal held by the canvas, 6.5. For a listed device the size
    // and aspect fields are filled but disabled.
    c.canvas.setSize(6.5f);
    c.canvas.setAspect(1.778f);
    bool checked = false;
    const bool accepted = runDialog(&c.canvas, [&](QDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Canvas Setup"));
        QCOMPARE(child<QComboBox>(dialog, "m_pDeviceBox")->currentText(), line.at(0));
        QCOMPARE(child<QLineEdit>(dialog, "m_pSizeEdit")->text(), QStringLiteral("6.5"));
        QVERIFY(!child<QLineEdit>(dialog, "m_pSizeEdit")->isEnabled());
        QCOMPARE(child<QComboBox>(dialog, "m_pAspectBox")->currentText(), QStringLiteral("16:9"));
        QVERIFY(!child<QComboBox>(dialog, "m_pAspectBox")->isEnabled());
        QCOMPARE(child<QLabel>(dialog, "m_pUnitsLabel")->text(), QStringLiteral("inches"));
        checked = true;
        dialog->reject();
    });
    // If the dialog never opened, the comparisons in the action would be skipped without a
    // failure. The flag turns that into one.
    QVERIFY(checked);
    QVERIFY(!accepted);
    QVERIFY(c.canvas.knownDevice());
}

void tst_DCanvasDialog::unlistedDeviceSelectsUserDefined()
{
    Canvas c;
    c.canvas.setDevice(QStringLiteral("No Such Tablet"));
    bool checked = false;
    runDialog(&c.canvas, [&](QDialog *dialog) {
        // Index 0 is the user-defined entry, where the dialog falls back when the canvas names a
        // device that is not in the list. Choosing it is what enables the size and aspect fields.
        QCOMPARE(child<QComboBox>(dialog, "m_pDeviceBox")->currentIndex(), 0);
        QCOMPARE(child<QComboBox>(dialog, "m_pDeviceBox")->currentText(),
                 QStringLiteral("User Defined"));
        QVERIFY(child<QLineEdit>(dialog, "m_pSizeEdit")->isEnabled());
        QVERIFY(child<QComboBox>(dialog, "m_pAspectBox")->isEnabled());
        checked = true;
    });
    QVERIFY(checked);
    QVERIFY(!c.canvas.knownDevice());
}

// The first item of the aspect list is picked and written like any other.
void tst_DCanvasDialog::firstAspectItemIsWrittenOnOk()
{
    Canvas c;
    c.canvas.setDevice(QStringLiteral("No Such Tablet"));
    // Starting at 4:3 makes the later choice of item 0 a real change. If the dialog took index 0
    // for "nothing chosen", the canvas would still hold 1.333 at the end.
    c.canvas.setAspect(1.333f);
    UMessageBox::TestHook boxes;
    QString picked;
    float ratio = 0;
    const bool accepted = runDialog(&c.canvas, [&](QDialog *dialog) {
        auto *aspects = child<QComboBox>(dialog, "m_pAspectBox");
        QCOMPARE(aspects->currentText(), QStringLiteral("4:3"));
        aspects->setCurrentIndex(0);
        picked = aspects->currentText();
        // The item carries its ratio as data beside the text "16:9", and Ok writes that number, so
        // nothing is computed from the text here.
        ratio = aspects->currentData().toFloat();
        clickOk(dialog);
    });
    QVERIFY(accepted);
    QCOMPARE(picked, QStringLiteral("16:9"));
    QCOMPARE(ratio, 1.778f);
    QCOMPARE(c.canvas.aspect(), ratio);
}

void tst_DCanvasDialog::choosingListedDeviceWritesItsValues()
{
    const QStringList line = builtInLine(25); // diagonal 10, "16:10"
    Canvas c;
    UMessageBox::TestHook boxes;
    const bool accepted = runDialog(&c.canvas, [&](QDialog *dialog) {
        auto *devices = child<QComboBox>(dialog, "m_pDeviceBox");
        // findText() gives -1 for an absent name, and index -1 clears the selection. The size
        // comparison that follows would then fail, so a wrong name cannot go unnoticed.
        devices->setCurrentIndex(devices->findText(line.at(0)));
        QCOMPARE(child<QLineEdit>(dialog, "m_pSizeEdit")->text(), QStringLiteral("10"));
        QVERIFY(!child<QLineEdit>(dialog, "m_pSizeEdit")->isEnabled());
        QCOMPARE(child<QComboBox>(dialog, "m_pAspectBox")->currentText(), QStringLiteral("16:10"));
        auto *orient = child<QComboBox>(dialog, "m_pOrientBox");
        // Orientation, skin and accent are looked up by item data, the value stored in the canvas,
        // and not by the visible text. Orientation 2 is shown as "Landscape".
        orient->setCurrentIndex(orient->findData(2));
        auto *skin = child<QComboBox>(dialog, "m_pSkinBox");
        skin->setCurrentIndex(skin->findData(QStringLiteral("Dark")));
        auto *accent = child<QComboBox>(dialog, "m_pAccentBox");
        accent->setCurrentIndex(accent->findData(QStringLiteral("Green")));
        // A new canvas has centring switched on, so clearing the box is a change that Ok must
        // carry over.
        child<QCheckBox>(dialog, "m_pCenter")->setChecked(false);
        clickOk(dialog);
    });
    QVERIFY(accepted);
    QVERIFY(boxes.shown().isEmpty()); // both rows as they were: a tool bar on top
    QCOMPARE(c.canvas.size(), 10.0f);
    // The ratio of the first device listing "16:10", not the device's own.
    float itemRatio = 0;
    // Walks the records in list order and takes the first with this aspect text. The dialog writes
    // the ratio attached to the selected aspect item, which may differ in its last decimals from
    // the ratio of the chosen device.
    for (const auto &record : DDeviceList::assemble()) {
        if (record->aspectText() == QLatin1String("16:10")) {
            itemRatio = record->aspect();
            break;
        }
    }
    QCOMPARE(c.canvas.aspect(), itemRatio);
    QCOMPARE(c.canvas.device(), line.at(0));
    QCOMPARE(c.canvas.orientation(), 2);
    QCOMPARE(c.canvas.skin(), QStringLiteral("Dark"));
    QCOMPARE(c.canvas.accent(), QStringLiteral("Green"));
    QVERIFY(!c.canvas.horizcenter());
}

// Every item of the orientation, row, skin and accent lists, as the canvas
// holds it: selected when the dialog opens, and written back unchanged by Ok.
void tst_DCanvasDialog::opensOnCanvasSettings_data()
{
    // The first five columns are values as the canvas holds them. The last lists the texts
    // expected in the five combo boxes, in the order in which the test reads them: orientation,
    // top row, bottom row, skin, accent.
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("bottom");
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QString>("accent");
    QTest::addColumn<QStringList>("shown");

    const QString standard = QStringLiteral("qrc:/qml/objects/QmlToolBarObject.qml");
    const QString minimum = QStringLiteral("qrc:/qml/objects/QmlMinToolBarObject.qml");
    const QString statusbar = QStringLiteral("qrc:/qml/objects/QmlStatusBarObject.qml");
    // The row value that stands for an empty slot. It is shown as "None" and must come back from
    // Ok as this same text, not as an empty string.
    const QString none = QStringLiteral("?");
    QTest::newRow("portrait, standard over statusbar, Light, Black")
        << 1 << standard << statusbar << "Light"
        << "Black" << QStringList{"Portrait", "Standard Toolbar", "Statusbar", "Light", "Black"};
    QTest::newRow("landscape, minimum over none, Dark, Blue")
        << 2 << minimum << none << "Dark"
        << "Blue" << QStringList{"Landscape", "Minimum Toolbar", "None", "Dark", "Blue"};
    QTest::newRow("statusbar over minimum, Green")
        << 2 << statusbar << minimum << "Light"
        << "Green" << QStringList{"Landscape", "Statusbar", "Minimum Toolbar", "Light", "Green"};
    QTest::newRow("none over standard, Pink")
        << 1 << none << standard << "Dark"
        << "Pink" << QStringList{"Portrait", "None", "Standard Toolbar", "Dark", "Pink"};
    QTest::newRow("Red") << 2 << minimum << minimum << "Dark"
                         << "Red"
                         << QStringList{"Landscape", "Minimum Toolbar", "Minimum Toolbar", "Dark",
                                        "Red"};
    QTest::newRow("White") << 1 << statusbar << statusbar << "Light"
                           << "White"
                           << QStringList{"Portrait", "Statusbar", "Statusbar", "Light", "White"};
    QTest::newRow("Yellow") << 2 << none << none << "Dark"
                            << "Yellow"
                            << QStringList{"Landscape", "None", "None", "Dark", "Yellow"};
}

void tst_DCanvasDialog::opensOnCanvasSettings()
{
    QFETCH(int, orientation);
    QFETCH(QString, top);
    QFETCH(QString, bottom);
    QFETCH(QString, skin);
    QFETCH(QString, accent);
    QFETCH(QStringList, shown);

    Canvas c;
    c.canvas.setOrientation(orientation);
    c.root.setProperty("topRow", top);
    c.root.setProperty("bottomRow", bottom);
    c.canvas.loadSkinList(skin);
    // Makes sure the canvas accepted the skin. Otherwise the comparison after Ok could fail, or
    // pass, for reasons that have nothing to do with the dialog.
    QCOMPARE(c.canvas.skin(), skin);
    c.canvas.setAccent(accent);
    UMessageBox::TestHook boxes;
    QStringList seen;
    const bool accepted = runDialog(&c.canvas, [&](QDialog *dialog) {
        for (const char *name :
             {"m_pOrientBox", "m_pTopSlotBox", "m_pBottomSlotBox", "m_pSkinBox", "m_pAccentBox"})
            seen << child<QComboBox>(dialog, name)->currentText();
        clickOk(dialog);
    });
    QVERIFY(accepted);
    // The texts are gathered in the action and compared here, so a mismatch ends the test itself
    // and not just the lambda.
    QCOMPARE(seen, shown);
    QCOMPARE(c.canvas.orientation(), orientation);
    QCOMPARE(c.canvas.qmlProperty(QStringLiteral("topRow")), top);
    QCOMPARE(c.canvas.qmlProperty(QStringLiteral("bottomRow")), bottom);
    QCOMPARE(c.canvas.skin(), skin);
    QCOMPARE(c.canvas.accent(), accent);
}

// Either tool bar in either slot spares the warning; the warning never
// keeps the rows from being written.
void tst_DCanvasDialog::okWarnsOnlyWithoutToolbar_data()
{
    // Both slots are given by their visible texts, since the test picks the items by text. The
    // stored values are read from the items later.
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("bottom");
    QTest::addColumn<bool>("warned");
    QTest::newRow("standard on top") << "Standard Toolbar"
                                     << "None" << false;
    QTest::newRow("minimum on top") << "Minimum Toolbar"
                                    << "None" << false;
    QTest::newRow("statusbar on top") << "Statusbar"
                                      << "None" << true;
    QTest::newRow("none at all") << "None"
                                 << "None" << true;
    QTest::newRow("standard at the bottom") << "None"
                                            << "Standard Toolbar" << false;
    QTest::newRow("minimum at the bottom") << "Statusbar"
                                           << "Minimum Toolbar" << false;
    QTest::newRow("statusbar at the bottom") << "None"
                                             << "Statusbar" << true;
}

void tst_DCanvasDialog::okWarnsOnlyWithoutToolbar()
{
    QFETCH(QString, top);
    QFETCH(QString, bottom);
    QFETCH(bool, warned);
    Canvas c;
    UMessageBox::TestHook boxes;
    QString topData;
    QString bottomData;
    const bool accepted = runDialog(&c.canvas, [&](QDialog *dialog) {
        auto *topBox = child<QComboBox>(dialog, "m_pTopSlotBox");
        auto *bottomBox = child<QComboBox>(dialog, "m_pBottomSlotBox");
        // Every row picks both slots explicitly, so the tool bar that a new Canvas has on top
        // cannot hide a missing warning.
        topBox->setCurrentIndex(topBox->findText(top));
        bottomBox->setCurrentIndex(bottomBox->findText(bottom));
        topData = topBox->currentData().toString();
        bottomData = bottomBox->currentData().toString();
        clickOk(dialog);
    });
    QVERIFY(accepted);
    // This comparison also protects the next one: with no box recorded, the test ends before at(0)
    // is reached. Note that the dialog was accepted even in the rows that warn.
    QCOMPARE(boxes.shown().size(), warned ? 1 : 0);
    if (warned)
        QCOMPARE(boxes.shown().at(0).title, QStringLiteral("Warning"));
    // The "None" item has data too, so an empty string here means that findText() did not find the
    // item and the selection was cleared.
    QVERIFY(!topData.isEmpty() && !bottomData.isEmpty());
    QCOMPARE(c.canvas.qmlProperty(QStringLiteral("topRow")), topData);
    QCOMPARE(c.canvas.qmlProperty(QStringLiteral("bottomRow")), bottomData);
}

void tst_DCanvasDialog::unitsSwitchConvertsAndStoresAtOnce()
{
    Canvas c;
    // The canvas keeps its size in inches. 10 inches are 10 * 2.54 = 25.4 cm, the number expected
    // after the switch.
    c.canvas.setSize(10.0f);
    runDialog(&c.canvas, [&](QDialog *dialog) {
        auto *size = child<QLineEdit>(dialog, "m_pSizeEdit");
        QCOMPARE(size->text(), QStringLiteral("10"));
        child<QRadioButton>(dialog, "m_pCentimetersRadioButton")->setChecked(true);
        QCOMPARE(size->text(), QStringLiteral("25.4"));
        QCOMPARE(child<QLabel>(dialog, "m_pUnitsLabel")->text(), QStringLiteral("cm"));
        // Read while the dialog is still open: the unit is stored by the switch itself and does
        // not wait for Ok.
        QCOMPARE(setting(USettingsStores::UnitsType).toString(), QStringLiteral("Metric"));
        child<QRadioButton>(dialog, "m_pInchesRadioButton")->setChecked(true);
        QCOMPARE(size->text(), QStringLiteral("10"));
        QCOMPARE(setting(USettingsStores::UnitsType).toString(), QStringLiteral("Imperial"));
        // Leaves the unit at metric before the dialog is rejected, so the check below can tell a
        // kept setting from one that was put back.
        child<QRadioButton>(dialog, "m_pCentimetersRadioButton")->setChecked(true);
        dialog->reject();
    });
    // Kept after Cancel, and the next dialog opens in centimetres.
    QCOMPARE(setting(USettingsStores::UnitsType).toString(), QStringLiteral("Metric"));
    runDialog(&c.canvas, [&](QDialog *dialog) {
        QVERIFY(child<QRadioButton>(dialog, "m_pCentimetersRadioButton")->isChecked());
        QCOMPARE(child<QLineEdit>(dialog, "m_pSizeEdit")->text(), QStringLiteral("25.4"));
    });
}

void tst_DCanvasDialog::userDefinedSizeIsClampedOnOk_data()
{
    QTest::addColumn<bool>("metric");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("red");
    // The expected canvas size in inches. Ok limits it to 2.5 to 24, so 30 becomes 24, and a text
    // that is no number ends at the lower limit. The red column says whether the field warns while
    // the text is being edited.
    QTest::addColumn<float>("size");
    QTest::newRow("30") << false << "30" << true << 24.0f;
    QTest::newRow("12.5") << false << "12.5" << false << 12.5f;
    QTest::newRow("abc") << false << "abc" << true << 2.5f;
    // Typed in centimetres, stored in inches.
    QTest::newRow("25.4 cm") << true << "25.4" << false << 10.0f;
    QTest::newRow("12.7 cm") << true << "12.7" << false << 5.0f;
    // 2.362 inches: below the smallest size.
    QTest::newRow("6 cm") << true << "6" << true << 2.5f;
    // 60.9 / 2.54 is 23.97638, and the size is rounded to three decimals. The difference from
    // 23.976 is large enough for the fuzzy float comparison to notice, so this row really tests
    // the rounding.
    QTest::newRow("60.9 cm") << true << "60.9" << false << 23.976f;
    // 70 cm are about 27.56 inches, above the upper limit.
    QTest::newRow("70 cm") << true << "70" << true << 24.0f;
}

void tst_DCanvasDialog::userDefinedSizeIsClampedOnOk()
{
    QFETCH(bool, metric);
    QFETCH(QString, typed);
    QFETCH(bool, red);
    QFETCH(float, size);
    // The unit must be stored before the dialog is created, because the dialog reads it on
    // opening.
    if (metric)
        setSetting(USettingsStores::UnitsType, QStringLiteral("Metric"));
    Canvas c;
    UMessageBox::TestHook boxes;
    const bool accepted = runDialog(&c.canvas, [&](QDialog *dialog) {
        QCOMPARE(child<QLabel>(dialog, "m_pUnitsLabel")->text(),
                 metric ? QStringLiteral("cm") : QStringLiteral("inches"));
        auto *edit = child<QLineEdit>(dialog, "m_pSizeEdit");
        QVERIFY(edit->isEnabled());
        edit->clear();
        if (typed == QLatin1String("abc"))
            edit->setText(typed); // the validator keeps letters from the keyboard
        else
            QTest::keyClicks(edit, typed);
        // Shows that out-of-range numbers such as 30 get past the validator as typed. The red text
        // is what tells the user, and Ok does the limiting.
        QCOMPARE(edit->text(), typed);
        QCOMPARE(edit->palette().color(QPalette::Text) == QColor(Qt::red), red);
        clickOk(dialog);
    });
    QVERIFY(accepted);
    QCOMPARE(c.canvas.size(), size);
}

void tst_DCanvasDialog::centringLabelFollowsCheckBox()
{
    Canvas c;
    c.canvas.setHorizcenter(false);
    bool checked = false;
    runDialog(&c.canvas, [&](QDialog *dialog) {
        auto *box = child<QCheckBox>(dialog, "m_pCenter");
        // A widget counts as visible only while its window is shown, so these checks make sense
        // inside the running dialog and nowhere else.
        auto *label = child<QLabel>(dialog, "m_pCenteringWillBeAppliedLabel");
        QVERIFY(!box->isChecked());
        QVERIFY(!label->isVisible());
        box->setChecked(true);
        QVERIFY(label->isVisible());
        box->setChecked(false);
        QVERIFY(!label->isVisible());
        checked = true;
    });
    QVERIFY(checked);
}

void tst_DCanvasDialog::cancelLeavesCanvasUnchanged()
{
    Canvas c;
    c.canvas.setSize(7.0f);
    // A name outside the device list keeps the size and aspect fields under the user's control, so
    // the edits below are ones a user could make.
    c.canvas.setDevice(QStringLiteral("Mine"));
    // Stored with a value other than the one picked below, so that the final check on "4:3" proves
    // a write.
    setSetting(USettingsStores::UserAspectText, QStringLiteral("16:9"));
    const bool accepted = runDialog(&c.canvas, [&](QDialog *dialog) {
        auto *aspects = child<QComboBox>(dialog, "m_pAspectBox");
        aspects->setCurrentIndex(aspects->findText(QStringLiteral("4:3")));
        child<QLineEdit>(dialog, "m_pSizeEdit")->setText(QStringLiteral("20"));
        child<QCheckBox>(dialog, "m_pCenter")->setChecked(false);
        dialog->reject();
    });
    QVERIFY(!accepted);
    QCOMPARE(c.canvas.size(), 7.0f);
    QCOMPARE(c.canvas.device(), QStringLiteral("Mine"));
    QVERIFY(c.canvas.horizcenter());
    // The user-defined aspect is kept as picked, whatever the end.
    QCOMPARE(setting(USettingsStores::UserAspectText).toString(), QStringLiteral("4:3"));
    // Text and ratio are stored as a pair, so a change to one in the dialog's code has to keep the
    // other in step.
    QCOMPARE(setting(USettingsStores::UserAspectRatio).toFloat(), 1.333f);
}

void tst_DCanvasDialog::customAspectAddsNormalisedItem()
{
    setSetting(USettingsStores::CustomDevices,
               QStringLiteral("Tab10\t10.100\t1.600\t16.000:10.000\n"));
    Canvas c;
    bool checked = false;
    runDialog(&c.canvas, [&](QDialog *dialog) {
        const QStringList texts = itemTexts(child<QComboBox>(dialog, "m_pAspectBox"));
        // The custom device's aspect text appears as stored, and a shortened form of it, "16:10",
        // is added at the end of the list.
        QVERIFY(texts.contains(QStringLiteral("16.000:10.000")));
        QCOMPARE(texts.last(), QStringLiteral("16:10"));
        // One "16:10" comes from the built-in devices and one from the added item. The added one
        // is not merged with the one already there, so a search by text finds the earlier item.
        QCOMPARE(texts.count(QStringLiteral("16:10")), 2);
        QCOMPARE(itemTexts(child<QComboBox>(dialog, "m_pDeviceBox")).last(),
                 QStringLiteral("Tab10"));
        checked = true;
    });
    QVERIFY(checked);
}

void tst_DCanvasDialog::acceptedEditorRebuildsLists()
{
    const QStringList line = builtInLine(25);
    Canvas c;
    c.canvas.setDevice(line.at(0));
    bool checked = false;
    runDialog(&c.canvas, [&](QDialog *dialog) {
        auto *devices = child<QComboBox>(dialog, "m_pDeviceBox");
        const int before = devices->count();
        // Registered before the button is clicked, because click() does not return until the
        // editor has closed.
        ModalDriver::whenAnyOpen([&](QDialog *editor) {
            QCOMPARE(editor->windowTitle(), QStringLiteral("Custom Device List"));
            child<QLineEdit>(editor, "m_pNameEdit")->setText(QStringLiteral("Tab10"));
            child<QLineEdit>(editor, "m_pDiagonalLengthEdit")->setText(QStringLiteral("10.1"));
            child<QLineEdit>(editor, "m_pHeightEdit")->setText(QStringLiteral("16"));
            child<QLineEdit>(editor, "m_pWidthEdit")->setText(QStringLiteral("10"));
            child<QPushButton>(editor, "m_pAddButton")->click();
            auto *box = child<QDialogButtonBox>(editor, "m_pDialogButtonBox");
            // Save writes the new device to the store, and Close then ends the editor as accepted.
            // It is the accepted result that makes the setup dialog rebuild its lists.
            box->button(QDialogButtonBox::Save)->click();
            box->button(QDialogButtonBox::Close)->click();
        });
        child<QPushButton>(dialog, "m_pCustomizeDeviceListButton")->click();
        QCOMPARE(devices->count(), before + 1);
        QCOMPARE(devices->itemText(devices->count() - 1), QStringLiteral("Tab10"));
        // Rebuilding the lists must not lose the selected device. The size field staying disabled
        // shows that the device still counts as a listed one.
        QCOMPARE(devices->currentText(), line.at(0));
        QVERIFY(!child<QLineEdit>(dialog, "m_pSizeEdit")->isEnabled());

        // Saved, then closed by the window's button: the lists stay as they were.
        ModalDriver::whenAnyOpen([&](QDialog *editor) {
            // Row 0 is the "Tab10" added above, the one custom device in the store. Saving before
            // the close leaves no unsaved change to ask about.
            child<QListWidget>(editor, "m_pDeviceList")->setCurrentRow(0);
            child<QPushButton>(editor, "m_pDeleteSelectedButton")->click();
            child<QDialogButtonBox>(editor, "m_pDialogButtonBox")
                ->button(QDialogButtonBox::Save)
                ->click();
            editor->close();
        });
        child<QPushButton>(dialog, "m_pCustomizeDeviceListButton")->click();
        // The store has already lost the device, yet the combo box still shows it: closing by the
        // window's button does not count as accepted, so no rebuild takes place. The check after
        // the dialog confirms that the deletion was saved.
        QCOMPARE(devices->count(), before + 1);
        checked = true;
    });
    QVERIFY(checked);
    QCOMPARE(setting(USettingsStores::CustomDevices).toString(), QString());
}

void tst_DCanvasDialog::screenshotShowsEveryFieldInside()
{
    Canvas c;
    bool checked = false;
    runDialog(&c.canvas, [&](QDialog *dialog) {
        // Sizes and positions are final only after the window has been shown and laid out, so the
        // measurements wait for that.
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QVERIFY(dialog->width() <= 350 && dialog->height() <= 320);
        const QImage shot = dialog->grab().toImage();
        QVERIFY(!shot.isNull());
        const QRect inside = dialog->rect();
        for (QWidget *field : dialog->findChildren<QWidget *>()) {
            // Leaves out hidden and unnamed widgets, and the inner parts of Qt's own widgets,
            // whose object names begin with "qt_".
            if (!field->isVisible() || field->objectName().isEmpty()
                || field->objectName().startsWith(QLatin1String("qt_")))
                continue;
            // A field's position is relative to its parent, which may be a nested container.
            // mapTo() turns it into dialog coordinates, where it can be compared with the dialog's
            // rectangle.
            const QRect where(field->mapTo(dialog, QPoint(0, 0)), field->size());
            QVERIFY2(inside.contains(where), qPrintable(field->objectName()));
            // Texts are not cut off.
            auto *label = qobject_cast<QLabel *>(field);
            // A label with word wrap may be narrower than its size hint because it breaks into
            // lines, so it is left out.
            if (qobject_cast<QAbstractButton *>(field) || (label && !label->wordWrap()))
                QVERIFY2(field->sizeHint().width() <= field->width(),
                         qPrintable(field->objectName()));
        }
        // The size field is drawn: its text differs from the dialog's background.
        auto *size = child<QLineEdit>(dialog, "m_pSizeEdit");
        const QRect field(size->mapTo(dialog, QPoint(0, 0)), size->size());
        // Takes a pixel near the corner, inside the margin, as the colour of the empty dialog.
        const QColor background = shot.pixelColor(2, 2);
        int differing = 0;
        // Widget coordinates are logical while the image is in device pixels, so each position is
        // multiplied by the device pixel ratio. At ratio 2 the point (10, 20) is read at (20, 40).
        for (int y = field.top(); y < field.bottom(); ++y)
            for (int x = field.left(); x < field.right(); ++x)
                differing +=
                    shot.pixelColor(x * shot.devicePixelRatio(), y * shot.devicePixelRatio())
                    != background;
        QVERIFY(differing > 10);
        checked = true;
    });
    QVERIFY(checked);
}

// Supplies a main() that creates the QApplication the widgets need. decimalCommaLocale() enters
// this same main() again in its child process.
QTEST_MAIN(tst_DCanvasDialog)
#include "tst_DCanvasDialog.moc"
