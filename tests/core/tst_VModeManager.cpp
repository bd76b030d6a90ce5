#include <QtTest>

#include "VModeManager.h"

// Stands in for a QML object with a "cancel" property.
class FakeModal : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool cancel MEMBER m_cancel NOTIFY cancelChanged)
public:
    // Written through the property system, which emits cancelChanged when the value changes.
    bool m_cancel = false;
signals:
    void cancelChanged();
};

class tst_VModeManager : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void cancelWithoutModalObjectDoesNothing();
    void cancelAsksModalObjectToClose();
    void closedPopupIsNotTouchedAgain();
    void destroyedObjectsAreForgotten();
    void deletedInstanceIsReplaced();
};

// Runs after a failed test too, so no registration is carried into the next test.
void tst_VModeManager::cleanup()
{
    VModeManager::instance()->setCanvasObject(nullptr);
    VModeManager::instance()->setModalObject(nullptr);
}

void tst_VModeManager::cancelWithoutModalObjectDoesNothing()
{
    FakeModal canvas;
    // Only the canvas is registered, so this shows that cancel() does not fall back to it.
    VModeManager::instance()->setCanvasObject(&canvas);
    VModeManager::instance()->cancel();
    QCOMPARE(canvas.m_cancel, false);
    QVERIFY(!canvas.property("cancel").toBool());
}

void tst_VModeManager::cancelAsksModalObjectToClose()
{
    FakeModal menu;
    QSignalSpy changed(&menu, &FakeModal::cancelChanged);
    VModeManager::instance()->setModalObject(&menu);
    VModeManager::instance()->cancel();
    QCOMPARE(menu.m_cancel, true);
    // One signal for the one change from false to true.
    QCOMPARE(changed.size(), 1);

    // An object without the property is given it dynamically; nothing breaks.
    QObject plain;
    VModeManager::instance()->setModalObject(&plain);
    VModeManager::instance()->cancel();
    QCOMPARE(plain.property("cancel"), QVariant(true));
}

void tst_VModeManager::closedPopupIsNotTouchedAgain()
{
    FakeModal menu;
    VModeManager::instance()->setModalObject(&menu);
    // The popup registers null when it hides.
    VModeManager::instance()->setModalObject(nullptr);
    VModeManager::instance()->cancel();
    QCOMPARE(menu.m_cancel, false);
}

void tst_VModeManager::destroyedObjectsAreForgotten()
{
    auto *canvas = new FakeModal;
    auto *modal = new FakeModal;
    VModeManager::instance()->setCanvasObject(canvas);
    VModeManager::instance()->setModalObject(modal);
    // A rebuilt view destroys both without telling the mode manager.
    delete modal;
    delete canvas;
    // Both getters must return null rather than the old addresses.
    QCOMPARE(VModeManager::instance()->modalObject(), nullptr);
    QCOMPARE(VModeManager::instance()->canvasObject(), nullptr);
    VModeManager::instance()->cancel(); // must not reach the deleted object
}

void tst_VModeManager::deletedInstanceIsReplaced()
{
    FakeModal menu;
    VModeManager *first = VModeManager::instance();
    first->setModalObject(&menu);
    delete first;
    VModeManager *second = VModeManager::instance();
    QVERIFY(second);
    // The new instance may get the old one's address, so comparing the two pointers would prove
    // nothing. The missing modal object shows that no state was carried over.
    QCOMPARE(second->modalObject(), nullptr);
    QCOMPARE(VModeManager::instance(), second);
}

QTEST_MAIN(tst_VModeManager)
#include "tst_VModeManager.moc"
