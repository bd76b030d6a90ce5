// The shell's system words: each opens its own box with its own answer.
#include <QtTest>

#include <QQmlContext>
#include <QQmlEngine>

#include "MModel.h"
#include "MProject.h"
#include "VModeManager.h"

#include "support/StartedApp.h"

class tst_MModelSystemCommands : public QObject
{
    Q_OBJECT
private slots:
    void systemCommandsRouteEachWord_data();
    void systemCommandsRouteEachWord();
};

// A word matches when the command begins with it, case and all.
void tst_MModelSystemCommands::systemCommandsRouteEachWord_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("text"); // which answer the box shows; empty: no box
    // True expects a box of type QmlAboutDialog, false one of type QmlMessageDialog.
    QTest::addColumn<bool>("about");
    QTest::newRow("IP Address") << "IP Address"
                                << "ip" << false;
    // Longer than the word it matches: the title must still be the whole command, not just "IP
    // Address".
    QTest::newRow("IP Address of this PC") << "IP Address of this PC"
                                           << "ip" << false;
    QTest::newRow("Network Status...") << "Network Status..."
                                       << "network" << false;
    QTest::newRow("Project Information...") << "Project Information..."
                                            << "project" << false;
    QTest::newRow("About Meridyn Remote...") << "About Meridyn Remote..."
                                             << "about" << true;
    QTest::newRow("lower case") << "network status" << QString() << false;
    QTest::newRow("word inside") << "Show Network Status" << QString() << false;
}

void tst_MModelSystemCommands::systemCommandsRouteEachWord()
{
    QFETCH(QString, command);
    QFETCH(QString, text);
    QFETCH(bool, about);
    StartedApp app;
    MModel *model = app.model.get();
    // Both pointers are dereferenced below, the context to quit through its engine and the project
    // for its answer, so a null one ends the test here.
    QVERIFY(model->qmlContext());
    QVERIFY(model->project());
    const QHash<QString, QString> answers = {
        {QStringLiteral("ip"), model->ipAddressList()},
        {QStringLiteral("network"), model->networkStatusText()},
        {QStringLiteral("project"), model->project()->infoString()},
        {QStringLiteral("about"), model->aboutText()}};
    // Each answer is one of its own, so that the box shows which was asked.
    QCOMPARE(QSet<QString>(answers.cbegin(), answers.cend()).size(), 4);

    bool shown = false;
    QString title;
    QString shownText;
    QString type;
    QTimer watcher;
    watcher.setInterval(5);
    // The box has to be examined while systemCommand() is still running, since the watcher stops
    // as soon as that call returns. The timer needs an event loop running in the meantime to fire
    // at all.
    connect(&watcher, &QTimer::timeout, &watcher, [&] {
        QObject *box = VModeManager::instance()->modalObject();
        // A later tick may find the same box still up; the latch records it once and queues a
        // single quit.
        if (!box || shown)
            return;
        shown = true;
        title = box->property("title").toString();
        shownText = box->property("text").toString();
        type = QString::fromLatin1(box->metaObject()->className());
        // Queued, so that the engine's quit signal goes out from the event loop after this handler
        // has returned.
        QMetaObject::invokeMethod(model->qmlContext()->engine(), "quit", Qt::QueuedConnection);
    });
    watcher.start();
    const bool answered = model->systemCommand(command);
    watcher.stop();
    // A command that matches no word must both return false and open nothing; the checks on the
    // box are then skipped.
    QCOMPARE(answered, !text.isEmpty());
    QCOMPARE(shown, !text.isEmpty());
    if (text.isEmpty())
        return;
    QCOMPARE(title, command);
    QCOMPARE(shownText, answers.value(text));
    // QML adds a generated suffix to the class names of its types, so only the beginning can be
    // compared.
    QVERIFY2(type.startsWith(about ? QLatin1String("QmlAboutDialog")
                                   : QLatin1String("QmlMessageDialog")),
             qPrintable(type));
}

QTEST_MAIN(tst_MModelSystemCommands)
#include "tst_MModelSystemCommands.moc"
