/*
 * Exercises the custom device editor and the CustomDeviceEntry parser beneath it, from single text
 * lines up to a shown window. Devices exist in two text forms with the same four fields:
 * tab-separated lines in the settings store and comma-separated lines in files. An Editor reads
 * the store when it is created, and its changes reach the store through the Save button, so tests
 * call store() before creating an Editor and stored() after saving. File dialogs and message boxes
 * are replaced by hooks whose answers must be queued before the click that opens them.
 */
#include <QtTest>

#include "CustomDeviceEntry.h"
#include "DCustomDevicesEditDialog.h"
#include "UFileDialog.h"
#include "UMessageBox.h"
#include "USettingsStores.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {
// Returns the raw text of the list, so the tests can pin the exact storage format, line ends
// included. An absent key gives an empty string.
QString stored()
{
    return USettingsStores::mainStore()
        ->value(QLatin1String(USettingsStores::CustomDevices))
        .toString();
}

// Bypasses the editor, which also makes it possible to store lines that the editor itself would
// not produce.
void store(const QString &lines)
{
    USettingsStores::mainStore()->setValue(QLatin1String(USettingsStores::CustomDevices), lines);
}

// Holds one editor dialog and reaches its widgets by object name. The dialog stays hidden unless a
// test shows it, since clicks and text changes work without a visible window. The flag chooses
// centimetres for display and input; the stored diagonal is in inches either way.
struct Editor
{
    explicit Editor(bool metric = false)
        : dialog(nullptr, metric)
    {
    }
    QLineEdit *edit(const char *name) { return dialog.findChild<QLineEdit *>(QLatin1String(name)); }
    QPushButton *button(const char *name)
    {
        return dialog.findChild<QPushButton *>(QLatin1String(name));
    }
    QListWidget *list() { return dialog.findChild<QListWidget *>(QStringLiteral("m_pDeviceList")); }
    QDialogButtonBox *box()
    {
        return dialog.findChild<QDialogButtonBox *>(QStringLiteral("m_pDialogButtonBox"));
    }
    // Save and Close are found by their standard role in the button box, so they are still found
    // when their text changes.
    QPushButton *save() { return box()->button(QDialogButtonBox::Save); }
    QPushButton *close() { return box()->button(QDialogButtonBox::Close); }
    // Invalid input is marked by the text colour, which this reads from the palette.
    QColor colour(const char *name) { return edit(name)->palette().color(QPalette::Text); }
    // Sets the four input fields in turn. setText() does not consult a validator, but it does emit
    // the change signals from which the dialog updates the ratio and the Add button.
    void define(const QString &name, const QString &diagonal, const QString &height,
                const QString &width)
    {
        edit("m_pNameEdit")->setText(name);
        edit("m_pDiagonalLengthEdit")->setText(diagonal);
        edit("m_pHeightEdit")->setText(height);
        edit("m_pWidthEdit")->setText(width);
    }
    // Gives the rows as displayed: tab-separated like the stored lines, but in the chosen unit and
    // without trailing zeros.
    QStringList rows()
    {
        QStringList texts;
        for (int i = 0; i < list()->count(); ++i)
            texts << list()->item(i)->text();
        return texts;
    }
    // Loads a file through the Load button, its dialog answered with the path.
    void load(const QString &path)
    {
        // The hook lives just for this call, and the answer is queued before the click. The click
        // returns when loading has finished, including any warnings, so a test that expects
        // warnings must set up its message box answers before calling load().
        UFileDialog::TestHook files;
        files.answer(path);
        button("m_pLoadFromFileButton")->click();
    }
    DCustomDevicesEditDialog dialog;
};

QString writeFile(const QTemporaryDir &dir, const QByteArray &bytes)
{
    // The counter gives each file its own name, so several calls with the same folder do not
    // overwrite one another.
    static int n = 0;
    const QString path = dir.filePath(QStringLiteral("list%1.txt").arg(++n));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(bytes);
    // The QFile is closed, and so flushed, when it goes out of scope here. The caller can open the
    // path at once.
    return path;
}
} // namespace

class tst_DCustomDevicesEditDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void parseReadsBothFormats_data();
    void parseReadsBothFormats();
    void ratioFollowsHeightAndWidth_data();
    void ratioFollowsHeightAndWidth();
    void nameRefusesSeparatorsAndLineBreaks();
    void addThenSaveStoresExactLine();
    void metricDiagonalIsStoredInInches();
    void deleteMoveAndButtonStates();
    void closeWithChangesAsks();
    void buttonsAreToldApartByRoleNotText();
    void exportWritesCommaLinesAndLoadsBack();
    void loadWarnsSkipsAndAborts();
    void loadTellsEachReason_data();
    void loadTellsEachReason();
    void loadTwiceIgnoresDuplicatesButEnablesSave();
    void loadOfUnreadablePathWarns();
    void loadSkipsByteOrderMark();
    void fuzzRegressionsLoadCleanly();
    void screenshotShowsRedRatioInside();
};

void tst_DCustomDevicesEditDialog::init()
{
    // Editors load whatever is stored, so the store has to be empty at the start of a test.
    // fuzzRegressionsLoadCleanly() also calls this itself between its files.
    USettingsStores::mainStore()->clear();
}

void tst_DCustomDevicesEditDialog::parseReadsBothFormats_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<bool>("ok");
    // The stored form expected after a successful parse. Numbers are written with three decimals,
    // so "10.1" and "16:10" come back as "10.100" and "16.000:10.000".
    QTest::addColumn<QString>("storage");
    QTest::newRow("stored") << "Tab10\t10.100\t1.600\t16.000:10.000" << QChar('\t') << true
                            << "Tab10\t10.100\t1.600\t16.000:10.000";
    QTest::newRow("file with line end")
        << "Tab10,10.1,1.6,16:10\n"
        << QChar(',') << true << "Tab10\t10.100\t1.600\t16.000:10.000";
    QTest::newRow("empty") << "" << QChar('\t') << false << "";
    // Commas cannot be escaped, so one inside a name yields a fifth field and the line is refused.
    QTest::newRow("five fields") << "a,b,10,1.6,16:10" << QChar(',') << false << "";
    QTest::newRow("empty name") << ",10,1.6,16:10" << QChar(',') << false << "";
    QTest::newRow("diagonal not a number") << "x,ten,1.6,16:10" << QChar(',') << false << "";
    // Qt's number conversion accepts "nan" as a valid double, so a check of the conversion flag
    // alone would let this line through.
    QTest::newRow("diagonal nan") << "x,nan,1.6,16:10" << QChar(',') << false << "";
    QTest::newRow("one portion") << "x,10,1.6,16" << QChar(',') << false << "";
    // The tab is harmless in a comma-separated file but separates fields in the store. Accepting
    // it would split the name when the line is read back.
    QTest::newRow("tab in a file's name") << "a\tb,10,1.6,16:10" << QChar(',') << false << "";
    // No range test here: the loader and the editor judge ranges.
    QTest::newRow("out of range") << "x\t99\t0.5\t1:2" << QChar('\t') << true
                                  << "x\t99.000\t0.500\t1.000:2.000";
}

void tst_DCustomDevicesEditDialog::parseReadsBothFormats()
{
    QFETCH(QString, line);
    QFETCH(QChar, separator);
    QFETCH(bool, ok);
    QFETCH(QString, storage);
    CustomDeviceEntry entry;
    QCOMPARE(entry.parse(line, separator), ok);
    // After a failed parse the contents of the entry are not looked at, and those rows leave the
    // storage column empty.
    if (ok)
        QCOMPARE(DCustomDevicesEditDialog::storageLine(entry), storage);
}

void tst_DCustomDevicesEditDialog::ratioFollowsHeightAndWidth_data()
{
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("ratio");
    QTest::addColumn<bool>("ratioRed");
    QTest::addColumn<bool>("widthRed");
    QTest::addColumn<bool>("addEnabled");
    // The ratio is height divided by width with three decimals: 16 / 9 = 1.7778 is shown as
    // "1.778".
    QTest::newRow("16:9") << "16"
                          << "9"
                          << "1.778" << false << false << true;
    // 10 / 16 = 0.625 is below the lowest ratio of 1. Both numbers are fine in themselves, so the
    // ratio turns red and the width does not, but Add stays disabled.
    QTest::newRow("10:16 below one") << "10"
                                     << "16"
                                     << "0.625" << true << false << false;
    // No division is made for a width of 0. The ratio field shows a word instead of a number, and
    // both fields turn red.
    QTest::newRow("width 0") << "16"
                             << "0"
                             << "invalid" << true << true << false;
}

void tst_DCustomDevicesEditDialog::ratioFollowsHeightAndWidth()
{
    QFETCH(QString, height);
    QFETCH(QString, width);
    QFETCH(QString, ratio);
    QFETCH(bool, ratioRed);
    QFETCH(bool, widthRed);
    QFETCH(bool, addEnabled);
    Editor editor;
    editor.define(QStringLiteral("Tab"), QStringLiteral("10"), height, width);
    QCOMPARE(editor.edit("m_pAspectRatioEdit")->text(), ratio);
    QCOMPARE(editor.colour("m_pAspectRatioEdit") == QColor(Qt::red), ratioRed);
    QCOMPARE(editor.colour("m_pWidthEdit") == QColor(Qt::red), widthRed);
    QCOMPARE(editor.button("m_pAddButton")->isEnabled(), addEnabled);
}

void tst_DCustomDevicesEditDialog::nameRefusesSeparatorsAndLineBreaks()
{
    Editor editor;
    QLineEdit *name = editor.edit("m_pNameEdit");
    // Typed keys are checked one at a time, so the comma alone is dropped and the characters
    // around it are kept.
    QTest::keyClicks(name, QStringLiteral("Tab,10"));
    QCOMPARE(name->text(), QStringLiteral("Tab10"));
    name->clear();
    // insert() has the validator judge the resulting text as a whole, so one tab or line break
    // makes it refuse the entire piece. The name therefore stays empty after both attempts.
    name->insert(QStringLiteral("a\tb"));
    name->insert(QStringLiteral("c\nd"));
    QCOMPARE(name->text(), QString());
}

void tst_DCustomDevicesEditDialog::addThenSaveStoresExactLine()
{
    Editor editor;
    editor.define(QStringLiteral("Tab10"), QStringLiteral("10.1"), QStringLiteral("16"),
                  QStringLiteral("10"));
    // Filling in the fields is not yet a change to the list, so Save stays disabled until Add has
    // been clicked.
    QVERIFY(!editor.save()->isEnabled());
    editor.button("m_pAddButton")->click();
    QVERIFY(editor.save()->isEnabled());
    editor.save()->click();
    // Fixes the storage format to the character: tabs between fields, three decimals, and a line
    // feed after the last entry too.
    QCOMPARE(stored(), QStringLiteral("Tab10\t10.100\t1.600\t16.000:10.000\n"));
    QVERIFY(!editor.save()->isEnabled());
    QVERIFY(!editor.dialog.isModified());
}

void tst_DCustomDevicesEditDialog::metricDiagonalIsStoredInInches()
{
    {
        // The inner scope destroys the metric editor before another one reads the store.
        Editor editor(true);
        editor.define(QStringLiteral("Metric"), QStringLiteral("25.4"), QStringLiteral("16"),
                      QStringLiteral("9"));
        editor.button("m_pAddButton")->click();
        // The row shows the diagonal in the editor's unit, 25.4 cm. The stored line below has 25.4
        // / 2.54 = 10.000 inches.
        QCOMPARE(editor.rows(), QStringList{QStringLiteral("Metric\t25.4\t1.778\t16:9")});
        editor.save()->click();
    }
    QCOMPARE(stored(), QStringLiteral("Metric\t10.000\t1.778\t16.000:9.000\n"));
    // An editor working in inches shows the same entry as 10, so the unit in use never becomes
    // part of the stored data.
    Editor inches;
    QCOMPARE(inches.rows(), QStringList{QStringLiteral("Metric\t10\t1.778\t16:9")});
}

void tst_DCustomDevicesEditDialog::deleteMoveAndButtonStates()
{
    // Two good lines and two that cannot be parsed: one without fields, one whose diagonal is not
    // a number. The setup dialog's device list shows a device of the latter kind with diagonal 0,
    // whereas the editor drops it.
    store(QStringLiteral("A\t7.000\t1.600\t16.000:10.000\nB\t8.000\t1.600\t16.000:10.000\n"
                         "bad line\nC\tx\t1\t1:1\n"));
    Editor editor;
    QCOMPARE(editor.rows().size(), 2); // lines that do not parse are dropped
    // Exporting needs entries but no selection, while deleting needs a selected row.
    QVERIFY(editor.button("m_pSaveToFileButton")->isEnabled());
    QVERIFY(!editor.button("m_pDeleteSelectedButton")->isEnabled());
    editor.list()->setCurrentRow(0);
    // Selecting a row copies its values into the input fields, again without trailing zeros.
    QCOMPARE(editor.edit("m_pDiagonalLengthEdit")->text(), QStringLiteral("7"));
    QVERIFY(!editor.button("m_pMoveUpButton")->isEnabled());
    editor.button("m_pMoveDownButton")->click();
    // The selection moves along with the entry, so repeated clicks keep moving the same device.
    QCOMPARE(editor.list()->currentRow(), 1);
    // The entries and the list widget are separate copies of the same order. Checking both makes
    // sure that a move changes them together.
    QCOMPARE(editor.dialog.entries().at(1).name, QStringLiteral("A"));
    QVERIFY(editor.rows().at(1).startsWith(QLatin1String("A\t")));
    QVERIFY(!editor.button("m_pMoveDownButton")->isEnabled());
    editor.button("m_pDeleteSelectedButton")->click();
    // Selects the remaining entry explicitly, so the test does not depend on which row is current
    // after a deletion.
    editor.list()->setCurrentRow(0);
    editor.button("m_pDeleteSelectedButton")->click();
    QCOMPARE(editor.list()->count(), 0);
    for (const char *name :
         {"m_pDeleteSelectedButton", "m_pMoveUpButton", "m_pMoveDownButton", "m_pSaveToFileButton"})
        QVERIFY2(!editor.button(name)->isEnabled(), name);
    // An emptied list is a change that can be saved, and it is stored as an empty text.
    editor.save()->click();
    QCOMPARE(stored(), QString());
}

void tst_DCustomDevicesEditDialog::closeWithChangesAsks()
{
    Editor editor;
    editor.define(QStringLiteral("T"), QStringLiteral("10"), QStringLiteral("16"),
                  QStringLiteral("9"));
    editor.button("m_pAddButton")->click();
    UMessageBox::TestHook boxes;
    // Answers are queued and used up one per question, so a new one is given before each attempt
    // to close.
    boxes.answer(QMessageBox::Cancel);
    // The dialog has to be shown first, or the visibility checks would tell nothing about closing.
    editor.dialog.show();
    editor.close()->click();
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().at(0).title, QStringLiteral("Close Custom Device List"));
    QCOMPARE(boxes.shown().at(0).text, QStringLiteral("Changes have not been saved. Continue?"));
    QCOMPARE(boxes.shown().at(0).buttons, (QStringList{"Ok", "Cancel"}));
    QVERIFY(editor.dialog.isVisible());
    // The window's close button asks the same.
    boxes.answer(QMessageBox::Cancel);
    // close() returns false when the dialog refuses the close event, as it does here after the
    // answer Cancel.
    QVERIFY(!editor.dialog.close());
    boxes.answer(QMessageBox::Ok);
    editor.close()->click();
    QVERIFY(!editor.dialog.isVisible());
    // Closing by the button counts as accepted even when changes are thrown away. The setup dialog
    // relies on this result to decide whether to rebuild its lists.
    QCOMPARE(editor.dialog.result(), int(QDialog::Accepted));
    QCOMPARE(stored(), QString()); // unsaved changes are lost
}

void tst_DCustomDevicesEditDialog::buttonsAreToldApartByRoleNotText()
{
    Editor editor;
    // Desktop themes may add a mnemonic "&" to the texts of standard buttons. Code that compared
    // the text with "Save" would then miss the click, so the test changes the texts and expects
    // the same behaviour.
    editor.save()->setText(QStringLiteral("&Save"));
    editor.close()->setText(QStringLiteral("&Close"));
    editor.define(QStringLiteral("T"), QStringLiteral("10"), QStringLiteral("16"),
                  QStringLiteral("9"));
    editor.button("m_pAddButton")->click();
    editor.dialog.show();
    editor.save()->click();
    QCOMPARE(stored(), QStringLiteral("T\t10.000\t1.778\t16.000:9.000\n"));
    editor.close()->click();
    QVERIFY(!editor.dialog.isVisible());
    QCOMPARE(editor.dialog.result(), int(QDialog::Accepted));
}

void tst_DCustomDevicesEditDialog::exportWritesCommaLinesAndLoadsBack()
{
    store(
        QStringLiteral("Tab10\t10.100\t1.600\t16.000:10.000\nSmall\t5.000\t2.000\t2.000:1.000\n"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("deviceList.txt"));
    // Kept outside the inner scope so that the entries outlive the editor they came from and can
    // be compared with the ones loaded later.
    QList<CustomDeviceEntry> exported;
    {
        Editor editor;
        exported = editor.dialog.entries();
        UFileDialog::TestHook files;
        files.answer(path);
        editor.button("m_pSaveToFileButton")->click();
        QCOMPARE(files.shown().size(), 1);
        QCOMPARE(files.shown().at(0).kind, UFileDialog::Save);
        QCOMPARE(files.shown().at(0).caption, QStringLiteral("Choose Device List File"));
        // The file dialog starts with a suggested file name in place of a folder.
        QCOMPARE(files.shown().at(0).folder, QStringLiteral("deviceList.txt"));
        QCOMPARE(files.shown().at(0).filter, QStringLiteral("Text (*.txt)"));
        QVERIFY(!editor.save()->isEnabled()); // export changes nothing
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Files use commas where the store uses tabs; the three decimals are the same in both.
    QCOMPARE(file.readAll(), QByteArray("Tab10,10.100,1.600,16.000:10.000\n"
                                        "Small,5.000,2.000,2.000:1.000\n"));
    // Empties the store so that the second editor starts with no entries, and what it holds
    // afterwards can have come from the file alone.
    store(QString());
    Editor other;
    other.load(path);
    QCOMPARE(other.dialog.entries(), exported);
}

void tst_DCustomDevicesEditDialog::loadWarnsSkipsAndAborts()
{
    QTemporaryDir dir;
    // "First" loads. "Five", with five fields, and "Word", whose diagonal is not a number, are
    // skipped without a message. "Dash" and "Big" each raise a warning. "Last" is valid but comes
    // after the abort and is not loaded.
    const QByteArray lines = "First,10,1.6,16:10\n"
                             "Five,fields,10,1.6,16:10\n"
                             "Word,ten,1.6,16:10\n"
                             "Dash,10,1.778,16-9\n"
                             "Big,30,1.6,16:10\n"
                             "Last,8,1.6,16:10\n";
    const QString path = writeFile(dir, lines);
    Editor editor;
    UMessageBox::TestHook boxes;
    boxes.answer(QMessageBox::Ok); // go on after the aspect text
    editor.load(path);             // the unscripted second box answers Abort
    QCOMPARE(boxes.shown().size(), 2);
    const UMessageBox::Shown dash = boxes.shown().at(0);
    QCOMPARE(dash.icon, QMessageBox::Warning);
    QCOMPARE(dash.title, QStringLiteral("Custom Device Load"));
    QCOMPARE(dash.text,
             QStringLiteral("Invalid line:\n\nDash,10,1.778,16-9\n\nInvalid aspect ratio "
                            "text. The required format is '<number>:<number>'."));
    QCOMPARE(dash.buttons, (QStringList{"Ok", "Abort"}));
    QCOMPARE(boxes.shown().at(1).text, QStringLiteral("Invalid line:\n\nBig,30,1.6,16:10\n\n"
                                                      "Diagonal length must be at most 24."));
    // Aborting stops at the current line and keeps what was loaded before it, so the list has
    // changed and Save is enabled.
    QCOMPARE(editor.dialog.entries().size(), 1);
    QCOMPARE(editor.dialog.entries().at(0).name, QStringLiteral("First"));
    QVERIFY(editor.save()->isEnabled());
}

// Every test of a loaded line, in its order, and the bounds that pass.
void tst_DCustomDevicesEditDialog::loadTellsEachReason_data()
{
    // An empty reason marks a line that must load without a warning. The ratio and the aspect text
    // are separate fields and are judged separately, so 0.9 is refused although "16:10" beside it
    // is fine.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("reason");

    const QString format =
        QStringLiteral("Invalid aspect ratio text. The required format is '<number>:<number>'.");
    // CustomDeviceEntry::parse() also fails for an empty name, but the loader names the reason
    // where it skips other unreadable lines silently.
    QTest::newRow("empty name") << QByteArray(",10,1.6,16:10") << "Name cannot be empty.";
    QTest::newRow("diagonal 2.4") << QByteArray("Tab,2.4,1.6,16:10")
                                  << "Diagonal length must be at least 2.5.";
    QTest::newRow("diagonal 24.5")
        << QByteArray("Tab,24.5,1.6,16:10") << "Diagonal length must be at most 24.";
    QTest::newRow("ratio 0.9") << QByteArray("Tab,10,0.9,16:10")
                               << "Aspect ratio must be at least 1.";
    QTest::newRow("ratio 10.5") << QByteArray("Tab,10,10.5,16:10")
                                << "Aspect ratio must be at most 10.";
    // The first failing test is told: an empty name before a bad diagonal.
    QTest::newRow("empty name and diagonal 30")
        << QByteArray(",30,1.6,16:10") << "Name cannot be empty.";
    QTest::newRow("diagonal 30 and ratio 12")
        << QByteArray("Tab,30,12,16:10") << "Diagonal length must be at most 24.";
    QTest::newRow("aspect text of two characters") << QByteArray("Tab,10,1.6,1:") << format;
    QTest::newRow("three portions") << QByteArray("Tab,10,1.6,16:10:2") << format;
    QTest::newRow("height portion 0") << QByteArray("Tab,10,1.6,0:10") << format;
    // Each portion must be at least 0.01, the value that the last row of this table accepts.
    QTest::newRow("width portion 0.001") << QByteArray("Tab,10,1.6,16:0.001") << format;
    QTest::newRow("width portion a word") << QByteArray("Tab,10,1.6,16:ten") << format;
    // The limits themselves are allowed: 2.5 and 24 for the diagonal, 1 and 10 for the ratio.
    QTest::newRow("smallest") << QByteArray("Tab,2.5,1,1:1") << QString();
    QTest::newRow("largest") << QByteArray("Tab,24,10,10:1") << QString();
    QTest::newRow("portions of 0.01") << QByteArray("Tab,10,1,0.01:0.01") << QString();
}

void tst_DCustomDevicesEditDialog::loadTellsEachReason()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // The valid second line shows whether loading goes on after the warning is answered with Ok.
    const QString path = writeFile(dir, line + "\nLast,8,1.6,16:10\n");
    Editor editor;
    UMessageBox::TestHook boxes;
    boxes.answer(QMessageBox::Ok);
    editor.load(path);
    if (reason.isEmpty()) {
        // Both the tested line and "Last" must be in the list, hence two entries.
        QCOMPARE(boxes.shown().size(), 0);
        QCOMPARE(editor.dialog.entries().size(), 2);
        return;
    }
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().at(0).title, QStringLiteral("Custom Device Load"));
    QCOMPARE(boxes.shown().at(0).text, QStringLiteral("Invalid line:\n\n") + QString::fromUtf8(line)
                                           + QStringLiteral("\n\n") + reason);
    // Ok goes on with the next line.
    QCOMPARE(editor.dialog.entries().size(), 1);
    QCOMPARE(editor.dialog.entries().at(0).name, QStringLiteral("Last"));
}

void tst_DCustomDevicesEditDialog::loadTwiceIgnoresDuplicatesButEnablesSave()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "Tab,10,1.6,16:10\n");
    Editor editor;
    editor.load(path);
    QCOMPARE(editor.list()->count(), 1);
    // Saving resets the Save button, so its state after the second load is due to that load alone.
    editor.save()->click();
    editor.load(path);
    QCOMPARE(editor.list()->count(), 1);
    // The duplicate was ignored and the list is unchanged, yet a load that went through counts as
    // a change.
    QVERIFY(editor.save()->isEnabled());
    // The box is ticked by default. Without it the same line is added a second time.
    editor.dialog.findChild<QCheckBox *>(QStringLiteral("m_pIgnoreDuplicates"))->setChecked(false);
    editor.load(path);
    QCOMPARE(editor.list()->count(), 2);
}

void tst_DCustomDevicesEditDialog::loadOfUnreadablePathWarns()
{
    QTemporaryDir dir;
    // The temporary folder exists but the file in it does not, so opening it for reading must
    // fail.
    const QString path = dir.filePath(QStringLiteral("missing.txt"));
    Editor editor;
    UMessageBox::TestHook boxes;
    editor.load(path);
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().at(0).title, QStringLiteral("Load Device List"));
    QCOMPARE(boxes.shown().at(0).text, QStringLiteral("Unable to open file '%1'.").arg(path));
    QVERIFY(!editor.save()->isEnabled());

    UFileDialog::TestHook files;
    files.answer(dir.filePath(QStringLiteral("no/such/folder/list.txt")));
    // The list is empty and the export button therefore disabled. Enabling it by hand lets the
    // test reach the failure to open the target, which happens because QFile does not create
    // missing folders.
    editor.button("m_pSaveToFileButton")->setEnabled(true);
    editor.button("m_pSaveToFileButton")->click();
    // The hook goes on counting: the first box is from the load, the second from the export.
    QCOMPARE(boxes.shown().size(), 2);
    QCOMPARE(boxes.shown().at(1).title, QStringLiteral("Save Device List"));
}

void tst_DCustomDevicesEditDialog::loadSkipsByteOrderMark()
{
    QTemporaryDir dir;
    // The first three bytes are the UTF-8 byte order mark. Left in, it would become an invisible
    // first character of the name "Tab". The escape ends before the T because T is not a
    // hexadecimal digit. The line also ends in CR LF, which must not spoil the last field.
    const QString path = writeFile(dir, "\xEF\xBB\xBFTab,10,1.6,16:10\r\n");
    Editor editor;
    editor.load(path);
    QCOMPARE(editor.dialog.entries().size(), 1);
    QCOMPARE(editor.dialog.entries().at(0).name, QStringLiteral("Tab"));
}

void tst_DCustomDevicesEditDialog::fuzzRegressionsLoadCleanly()
{
    const QString folder = QFINDTESTDATA("../../fuzz/regressions/device_list");
    // An empty path means that the folder was not found. Without this check and the next one the
    // loop could run zero times and the test would pass.
    QVERIFY(!folder.isEmpty());
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files);
    QVERIFY(!files.isEmpty());
    // As the harness reads them: the first byte picks the unit and whether
    // warnings are answered Ok, the rest is the file.
    QTemporaryDir dir;
    for (const QFileInfo &info : files) {
        // Each file starts from an empty store, as entries saved for the previous file would
        // otherwise be loaded into this editor too.
        init();
        QFile input(info.filePath());
        QVERIFY(input.open(QIODevice::ReadOnly));
        const QByteArray bytes = input.readAll();
        QVERIFY(!bytes.isEmpty());
        UMessageBox::TestHook boxes;
        // Bit 1 of the first byte queues Ok answers so that loading goes on past warnings; without
        // them the first warning aborts the load. Bit 0 chooses centimetres. A first byte of 3
        // therefore means metric with warnings accepted.
        if (bytes.at(0) & 2) {
            for (int i = 0; i < 64; ++i)
                boxes.answer(QMessageBox::Ok);
        }
        const bool metric = bytes.at(0) & 1;
        Editor editor(metric);
        editor.load(writeFile(dir, bytes.mid(1)));
        // At least one device must have been loaded, otherwise comparing the rows below would just
        // compare two empty lists.
        QVERIFY2(editor.list()->count() > 0, qPrintable(info.fileName()));
        editor.save()->click();
        // What was loaded is stored and read back whole.
        Editor reopened(metric);
        // Both editors use the same unit, so the rows match only if converting to inches and
        // rounding to three decimals leaves the displayed numbers unchanged.
        QCOMPARE(reopened.rows(), editor.rows());
    }
}

void tst_DCustomDevicesEditDialog::screenshotShowsRedRatioInside()
{
    Editor editor;
    // Height 10 and width 16 give the ratio 0.625, which is below 1 and so marked as invalid.
    editor.define(QStringLiteral("Wide"), QStringLiteral("10"), QStringLiteral("10"),
                  QStringLiteral("16"));
    editor.dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor.dialog));
    QVERIFY(editor.dialog.width() <= 400 && editor.dialog.height() <= 450);
    const QImage shot = editor.dialog.grab().toImage();
    const qreal dpr = shot.devicePixelRatio();
    const QRect inside = editor.dialog.rect();
    for (QWidget *field : editor.dialog.findChildren<QWidget *>()) {
        if (!field->isVisible() || field->objectName().isEmpty()
            || field->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // Positions are converted to dialog coordinates, since a field may sit inside a nested
        // container.
        const QRect where(field->mapTo(&editor.dialog, QPoint(0, 0)), field->size());
        QVERIFY2(inside.contains(where), qPrintable(field->objectName()));
    }
    // The ratio 0.625 is drawn in red.
    QLineEdit *ratio = editor.edit("m_pAspectRatioEdit");
    const QRect field(ratio->mapTo(&editor.dialog, QPoint(0, 0)), ratio->size());
    int red = 0;
    for (int y = field.top(); y <= field.bottom(); ++y) {
        for (int x = field.left(); x <= field.right(); ++x) {
            // The field is measured in logical pixels and the image in device pixels. At a ratio
            // of 1.5 the logical x of 11 is read at qRound(16.5) = 17.
            const QColor c = shot.pixelColor(QPoint(qRound(x * dpr), qRound(y * dpr)));
            // Smoothed letters blend red with the background, so the test accepts a range of
            // reddish colours instead of pure red. A match adds 1 to the count.
            red += c.red() > 150 && c.green() < 110 && c.blue() < 110;
        }
    }
    QVERIFY2(red > 5, qPrintable(QString::number(red)));
}

// The main() made here creates the QApplication that the widgets need before any Editor is
// constructed.
QTEST_MAIN(tst_DCustomDevicesEditDialog)
#include "tst_DCustomDevicesEditDialog.moc"
