/*
 * Runs the template dialog over a temporary folder and checks which entries it lists, which one it
 * chooses and what path it answers. Before OK, path() is the folder; after OK it is the full name
 * of the chosen file, and after a cancel it is still the folder. Tests that open the dialog set
 * the path first, and whenOpen must be given its lambda before doModal starts to wait.
 */
#include <QtTest>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>

#include "DTemplateDialog.h"

#include "support/ModalDriver.h"

using ModalDriver::whenOpen;

namespace {

QStringList rows(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// The point is in viewport coordinates, so it has to be sent to list->viewport() and not to the
// list itself.
QPoint centreOf(QListWidget *list, int row)
{
    return list->visualItemRect(list->item(row)).center();
}

} // namespace

class tst_DTemplateDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void listsLettersFirstThenOthersSortedCaseSensitively();
    void answersFolderNameAndExtension_data();
    void answersFolderNameAndExtension();
    void keyboardMoveDoesNotChooseOnlyClicks();
    void doubleClickAcceptsAtOnce();
    void cancelKeepsFolder();
    void formHasFixedSizeAndTitle();

private:
    // Owns the folder on disk. Assigning a new one in init deletes the one from the run before,
    // with its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
};

void tst_DTemplateDialog::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // The dialog's answer is this text with the name and extension joined on, so the slash at the
    // end is needed.
    m_folder = m_dir->path() + QLatin1Char('/');
    // The names mix capitals, a small letter, a leading digit and a different extension, to
    // exercise the sorting and the shortening of names.
    for (const char *name :
         {"Blank Panel.tpl", "apple.tpl", "Zone.tpl", "Zebra.tpl", "2nd floor.tpl", "notes.txt"}) {
        // Opening for writing creates the empty file, and the destructor closes it at the end of
        // each pass.
        QFile f(m_folder + QLatin1String(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(m_folder).mkdir(QStringLiteral("subfolder")));
}

// Capitals sort before small letters, so Zebra comes before apple. The name that starts with a
// digit goes last, although a digit would come first in plain character order. Names ending in the
// extension are shown without it, while notes.txt and the folder appear in full.
void tst_DTemplateDialog::listsLettersFirstThenOthersSortedCaseSensitively()
{
    DTemplateDialog dialog;
    dialog.setPath(m_folder);
    dialog.setExtension(QStringLiteral(".tpl"));
    QStringList shown;
    whenOpen(&dialog, [&] { shown = rows(dialog.fileList()); });
    dialog.doModal();
    // Zone has four characters; other entries keep their full names.
    QCOMPARE(shown,
             QStringList({"Blank Panel", "Zebra", "apple", "notes.txt", "subfolder", "2nd floor"}));
}

void tst_DTemplateDialog::answersFolderNameAndExtension_data()
{
    QTest::addColumn<int>("clickRow"); // -1: OK without a click
    QTest::addColumn<QString>("name");
    QTest::newRow("first without a click") << -1 << "Blank Panel";
    // Rows count from 0 in the sorted list, so row 2 is apple and row 3 is notes.txt.
    QTest::newRow("clicked") << 2 << "apple";
    QTest::newRow("other extension") << 3 << "notes.txt";
}

void tst_DTemplateDialog::answersFolderNameAndExtension()
{
    QFETCH(int, clickRow);
    QFETCH(QString, name);
    DTemplateDialog dialog;
    dialog.setPath(m_folder);
    dialog.setExtension(QStringLiteral(".tpl"));
    whenOpen(&dialog, [&] {
        QListWidget *list = dialog.fileList();
        if (clickRow >= 0)
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centreOf(list, clickRow));
        dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))
            ->button(QDialogButtonBox::Ok)
            ->click();
    });
    QVERIFY(dialog.doModal());
    QCOMPARE(dialog.chosenName(), name);
    // Folder, shown name and extension are joined: row 2 answers the folder followed by apple.tpl.
    QCOMPARE(dialog.path(), m_folder + name + QStringLiteral(".tpl"));
    QCOMPARE(dialog.status(), qint32(DModalDialog::StatusPassed));
}

// The Down key makes row 1 current, but the choice remains the first row, Blank Panel, because
// only a click changes it.
void tst_DTemplateDialog::keyboardMoveDoesNotChooseOnlyClicks()
{
    DTemplateDialog dialog;
    dialog.setPath(m_folder);
    dialog.setExtension(QStringLiteral(".tpl"));
    whenOpen(&dialog, [&] {
        QListWidget *list = dialog.fileList();
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        // A failure here returns from the lambda before accept is called.
        QCOMPARE(list->currentRow(), 1);
        dialog.accept();
    });
    QVERIFY(dialog.doModal());
    QCOMPARE(dialog.chosenName(), QStringLiteral("Blank Panel"));
}

// Nobody presses OK in this test: the double-click on row 1 both chooses Zebra and accepts the
// dialog.
void tst_DTemplateDialog::doubleClickAcceptsAtOnce()
{
    DTemplateDialog dialog;
    dialog.setPath(m_folder);
    dialog.setExtension(QStringLiteral(".tpl"));
    whenOpen(&dialog, [&] {
        QListWidget *list = dialog.fileList();
        // A double-click begins with the press of a first click.
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, centreOf(list, 1));
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, centreOf(list, 1));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centreOf(list, 1));
    });
    QVERIFY(dialog.doModal());
    QCOMPARE(dialog.path(), m_folder + QStringLiteral("Zebra.tpl"));
}

void tst_DTemplateDialog::cancelKeepsFolder()
{
    DTemplateDialog dialog;
    dialog.setPath(m_folder);
    dialog.setExtension(QStringLiteral(".tpl"));
    whenOpen(&dialog, [&] { dialog.reject(); });
    QVERIFY(!dialog.doModal());
    QCOMPARE(dialog.path(), m_folder);
    QCOMPARE(dialog.status(), qint32(DModalDialog::StatusFailed));
}

// Equal minimum and maximum sizes fix the size of the window. The title is "Dialog" after
// construction and "Select a Template" once the dialog is open.
void tst_DTemplateDialog::formHasFixedSizeAndTitle()
{
    DTemplateDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Dialog"));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    QCOMPARE(dialog.minimumSize(), QSize(380, 229));
    QCOMPARE(dialog.maximumSize(), QSize(380, 229));
    // A folder that does not exist must give an empty list, and the dialog must still open.
    dialog.setPath(m_dir->filePath(QStringLiteral("missing/")));
    QString title;
    // No list has -1 rows, so a 0 at the end proves that the lambda ran.
    int count = -1;
    whenOpen(&dialog, [&] {
        title = dialog.windowTitle();
        count = dialog.fileList()->count();
    });
    dialog.doModal();
    QCOMPARE(title, QStringLiteral("Select a Template"));
    QCOMPARE(count, 0);
}

QTEST_MAIN(tst_DTemplateDialog)
#include "tst_DTemplateDialog.moc"
