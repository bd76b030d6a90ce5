// The title dialog: the names it takes, the sibling duplicate it refuses
// after it has closed, and its form.
#include <QtTest>

#include "CComposite.h"
#include "DTitleDialog.h"
#include "UMessageBox.h"

#include "support/ModalDriver.h"

#include <QLineEdit>

namespace {

// Gives the new node its kind and name before it joins the parent, and returns it so that children
// can be added below it.
CComposite *add(CComposite *parent, const QString &kind, const QString &name)
{
    auto *composite = new CComposite;
    composite->setType(kind);
    composite->setName(name);
    parent->addChild(composite);
    return composite;
}

} // namespace

class tst_DTitleDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void acceptedTitle_data();
    void acceptedTitle();
    void cancelKeepsTitle();
    void withoutOwnerTakesNothing();
    void form();

private:
    // The root of the tree that each test works on. The two scene pointers refer to nodes inside
    // it, so init has to set them again whenever it builds a new root.
    std::unique_ptr<CComposite> m_root;
    CComposite *m_sceneA = nullptr;
    CComposite *m_sceneB = nullptr;
};

void tst_DTitleDialog::init()
{
    m_root = std::make_unique<CComposite>();
    m_sceneA = add(m_root.get(), QStringLiteral("Scene"), QStringLiteral("A"));
    m_sceneB = add(m_root.get(), QStringLiteral("Scene"), QStringLiteral("B"));
    // The order matters: acceptedTitle takes its panel with at(1), which has to be A2.
    add(m_sceneA, QStringLiteral("Panel"), QStringLiteral("A1"));
    add(m_sceneA, QStringLiteral("Panel"), QStringLiteral("A2"));
    add(m_sceneA, QStringLiteral("Panel"), QStringLiteral("<b>Hall</b>"));
    add(m_sceneB, QStringLiteral("Panel"), QStringLiteral("X"));
}

void tst_DTitleDialog::acceptedTitle_data()
{
    QTest::addColumn<bool>("ownerIsScene"); // else panel A2
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("warning");
    // The owner's own name does not count as a duplicate, so leaving the title as it is must be
    // accepted.
    QTest::newRow("unchanged") << false << "A2"
                               << "A2"
                               << "";
    QTest::newRow("new name") << false << "Lobby"
                              << "Lobby"
                              << "";
    // The comparison respects case, so a1 may stand beside A1.
    QTest::newRow("case differs from sibling") << false << "a1"
                                               << "a1"
                                               << "";
    // Only siblings count. X belongs to a panel under the other scene and does not clash.
    QTest::newRow("panel name of another scene") << false << "X"
                                                 << "X"
                                                 << "";
    QTest::newRow("scene takes a panel's name") << true << "A1"
                                                << "A1"
                                                << "";
    QTest::newRow("empty") << false << ""
                           << ""
                           << "";
    // Blanks are neither removed nor ignored, which makes " A1 " a different name from A1.
    QTest::newRow("blanks kept") << false << " A1 "
                                 << " A1 "
                                 << "";
    // From here on the name is refused: the title goes back to what the owner has, and a warning
    // names the typed text.
    QTest::newRow("sibling's name") << false << "A1"
                                    << "A2"
                                    << "Error: A1 is a duplicate title.";
    QTest::newRow("sibling scene") << true << "A"
                                   << "B"
                                   << "Error: A is a duplicate title.";
    // The markup must appear in the warning's text exactly as it was typed.
    QTest::newRow("sibling with markup") << false << "<b>Hall</b>"
                                         << "A2"
                                         << "Error: <b>Hall</b> is a duplicate title.";
}

void tst_DTitleDialog::acceptedTitle()
{
    QFETCH(bool, ownerIsScene);
    QFETCH(QString, typed);
    QFETCH(QString, title);
    QFETCH(QString, warning);
    // Must exist before doModal, because the warning is raised during that call and is read from
    // shown() afterwards.
    UMessageBox::TestHook boxes;
    // Both branches of the conditional need one type, hence the cast. It is not checked at run
    // time and relies on init having added a CComposite as the second child.
    CComposite *owner = ownerIsScene ? m_sceneB : static_cast<CComposite *>(m_sceneA->at(1));
    DTitleDialog dialog(nullptr, owner);
    dialog.setTitle(owner->name());
    QString offered;
    ModalDriver::whenOpen(&dialog, [&] {
        // The title must be selected when the dialog opens, so that typing replaces it.
        offered = dialog.lineEdit()->selectedText();
        dialog.lineEdit()->setText(typed);
        dialog.accept();
    });
    // A refusal comes after the dialog closed: the answer is still true.
    QVERIFY(dialog.doModal());
    QCOMPARE(offered, owner->name());
    QCOMPARE(dialog.title(), title);
    // The result of doModal is true in both cases, so only the status tells an accepted name from
    // a refused one.
    QCOMPARE(dialog.status(),
             qint32(warning.isEmpty() ? DModalDialog::StatusPassed : DModalDialog::StatusFailed));
    if (warning.isEmpty()) {
        QCOMPARE(boxes.shown().size(), 0);
        return;
    }
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().first().icon, QMessageBox::Warning);
    QCOMPARE(boxes.shown().first().title, QStringLiteral("Warning"));
    QCOMPARE(boxes.shown().first().text, warning);
    QCOMPARE(boxes.shown().first().buttons, QStringList{"Ok"});
}

void tst_DTitleDialog::cancelKeepsTitle()
{
    DTitleDialog dialog(nullptr, m_sceneB);
    dialog.setTitle(QStringLiteral("B"));
    ModalDriver::whenOpen(&dialog, [&] {
        dialog.lineEdit()->setText(QStringLiteral("Other"));
        // A line edit does not use Escape itself, so the key goes on to the dialog and cancels it.
        QTest::keyClick(dialog.lineEdit(), Qt::Key_Escape);
    });
    QVERIFY(!dialog.doModal());
    QCOMPARE(dialog.title(), QStringLiteral("B"));
    QCOMPARE(dialog.status(), qint32(DModalDialog::StatusFailed));
}

// Without an owner there are no siblings to compare with. OK still makes doModal return true, but
// the title stays "Old" and the status stays StatusOpen, neither passed nor failed.
void tst_DTitleDialog::withoutOwnerTakesNothing()
{
    DTitleDialog dialog(nullptr, nullptr);
    dialog.setTitle(QStringLiteral("Old"));
    ModalDriver::whenOpen(&dialog, [&] {
        dialog.lineEdit()->setText(QStringLiteral("New"));
        dialog.accept();
    });
    QVERIFY(dialog.doModal());
    QCOMPARE(dialog.title(), QStringLiteral("Old"));
    QCOMPARE(dialog.status(), qint32(DModalDialog::StatusOpen));
}

void tst_DTitleDialog::form()
{
    DTitleDialog dialog(nullptr, m_sceneB);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Title"));
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
    QCOMPARE(dialog.minimumSize(), QSize(320, 91));
    QCOMPARE(dialog.maximumSize(), QSize(320, 91));
    QCOMPARE(dialog.focusPolicy(), Qt::NoFocus);
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    QCOMPARE(dialog.lineEdit()->echoMode(), QLineEdit::Normal);
    // Tab must lead from the line edit straight to the buttons.
    QCOMPARE(dialog.lineEdit()->nextInFocusChain()->objectName(), QStringLiteral("buttonBox"));
}

QTEST_MAIN(tst_DTitleDialog)
#include "tst_DTitleDialog.moc"
