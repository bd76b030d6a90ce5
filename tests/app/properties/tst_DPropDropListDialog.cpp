// The drop-list panel: alignment and border through undoable edits, the same
// alignment again records nothing, and a list held by a drop site shows its
// geometry disabled.
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "BCommandProcessor.h"
#include "DPropDropListDialog.h"
#include "support/CanvasFixture.h"

// Both tests load the same template into a CanvasFixture of their own and build the panel directly
// on the control named List. Edits go in through the panel's child widgets, found by object name,
// and their effect is read from the widget's properties, the drawn item and the undo count.
class tst_DPropDropListDialog : public QObject
{
    Q_OBJECT
private slots:
    void rightAlignsShownEntryOnce();
    void heldByDropSiteHasGeometryDisabled();

private:
    // The history belongs to one shared processor, so the exact counts below hold only if it is
    // empty when the test starts.
    int undoCount() const { return BCommandProcessor::instance()->undoCount(); }
};

void tst_DPropDropListDialog::rightAlignsShownEntryOnce()
{
    CanvasFixture app(QFINDTESTDATA("data/choice-controls.tpl"));
    QVERIFY(app.loaded);
    WWidget *list = app.widget("List");
    DPropDropListDialog panel(nullptr, list);
    panel.show();
    auto *align = panel.findChild<QComboBox *>("m_pAlignEdit");
    QCOMPARE(align->currentText(), QStringLiteral("Left"));
    align->setCurrentText(QStringLiteral("Right"));
    auto *root = qobject_cast<QQuickItem *>(list->rootItem());
    // Reads the drawn item as well as the property, so an edit that is stored but never reaches
    // the screen fails here.
    QCOMPARE(root->findChild<QQuickItem *>("shown")->property("horizontalAlignment").toInt(),
             int(Qt::AlignRight));
    QCOMPARE(undoCount(), 1);
    // The same alignment again is no change.
    panel.alignChanged(QStringLiteral("Right"));
    QCOMPARE(undoCount(), 1);
    // One entry carries both values: Undo has to give Left and Redo has to give Right.
    app.action(ActionUndo)->trigger();
    QCOMPARE(list->propertyValue(PropertyIds::Alignment).toString(), QStringLiteral("Left"));
    app.action(ActionRedo)->trigger();
    QCOMPARE(list->propertyValue(PropertyIds::Alignment).toString(), QStringLiteral("Right"));

    auto *border = panel.findChild<QCheckBox *>("m_pBorder");
    border->setChecked(!border->isChecked());
    QCOMPARE(list->propertyValue(PropertyIds::BorderOn).toBool(), border->isChecked());
}

void tst_DPropDropListDialog::heldByDropSiteHasGeometryDisabled()
{
    CanvasFixture app(QFINDTESTDATA("data/choice-controls.tpl"));
    app.control("List")->setHost(app.control("Go"));
    DPropDropListDialog panel(nullptr, app.widget("List"));
    panel.show();
    for (const char *name : {"m_pXPosEdit", "m_pYPosEdit", "m_pWidthEdit", "m_pHeightEdit"})
        QVERIFY2(!panel.findChild<QLineEdit *>(name)->isEnabled(), name);
    // Takes the link back before app is destroyed, so the fixture goes with no control held.
    app.control("List")->setHost(nullptr);
}

QTEST_MAIN(tst_DPropDropListDialog)
#include "tst_DPropDropListDialog.moc"
