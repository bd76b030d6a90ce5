// Drop lists through the application's own save and open: index lists,
// message lists and list files come back from each save as they were read,
// and send the same values, however often the job is saved and reopened.
#include <QtTest>

#include "CComposite.h"
#include "MModel.h"
#include "PProtocol.h"
#include "TTransform.h"
#include "UMessageBox.h"
#include "USettingsStores.h"
#include "WDropList.h"

#include "support/StartedApp.h"

#include <QTemporaryDir>

namespace {

// Holds the last number the list passed on, so that IntProtocol can read it back. Nothing is kept
// of earlier numbers; the protocol collects those.
class IntTransform : public TTransform
{
public:
    void setIntValue(int value) override { sentValue = value; }
    int sentValue = 0;
};

class IntProtocol : public PProtocol
{
public:
    // Notes the number stored at this moment. The list has to set the value before it calls this,
    // or the previous entry's number is noted again.
    bool sendValue(TTransform *transform) override
    {
        // The cast is unchecked. It holds because the list under test is given an IntTransform
        // together with this protocol.
        sent << static_cast<IntTransform *>(transform)->sentValue;
        return true;
    }
    QList<int> sent;
};

// A panel file of one drop list with the given elements.
QByteArray panelFile(const QByteArray &elements)
{
    // The elements go in unescaped, so a row must supply well-formed XML.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QVX><Version><appVersion>3.1.18.0"
           "</appVersion><fileVersion>3.1</fileVersion></Version><Connections></Connections>"
           "<Scenes><Scene name=\"Main\"><Panels><Panel name=\"Home\" type=\"complete\"><Controls>"
           "<Control name=\"Source\" type=\"DropList\"><id>5</id><Property name=\"widget\">"
           "<droplist><x>10</x><y>10</y><width>200</width><height>40</height>"
           + elements
           + "</droplist></Property><Property name=\"attributes\"></Property></Control>"
             "</Controls></Panel></Panels></Scene></Scenes></QVX>\n";
}

} // namespace

class tst_MModelDropLists : public QObject
{
    Q_OBJECT

private slots:
    void saveAndReopenKeepListsAndSends_data();
    void saveAndReopenKeepListsAndSends();
};

void tst_MModelDropLists::saveAndReopenKeepListsAndSends_data()
{
    // In these rows an index list that contains 0 comes back one higher (-1,0 gives 0,1), and one
    // without 0 comes back as written. That makes saving delicate: values 0,1 written as a plain
    // 0,1 could be raised again to 1,2 on the next open.
    QTest::addColumn<QByteArray>("elements");
    QTest::addColumn<QByteArray>("listFile"); // beside the panel file as "list.txt"
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QList<int>>("values");
    QTest::newRow("index -1,0") << QByteArray("<msg>a,b</msg><index>-1,0</index>") << QByteArray()
                                << QStringList{"a", "b"} << QList<int>{0, 1};
    QTest::newRow("index 0") << QByteArray("<msg>a</msg><index>0</index>") << QByteArray()
                             << QStringList{"a"} << QList<int>{1};
    QTest::newRow("index 0,1,2") << QByteArray("<msg>a,b,c</msg><index>0,1,2</index>")
                                 << QByteArray() << QStringList{"a", "b", "c"}
                                 << QList<int>{1, 2, 3};
    // No 0 here, so the numbers stay: the same values as the row above from a different text.
    QTest::newRow("index 1,2,3") << QByteArray("<msg>a,b,c</msg><index>1,2,3</index>")
                                 << QByteArray() << QStringList{"a", "b", "c"}
                                 << QList<int>{1, 2, 3};
    // The gap survives the raise by one: 4 becomes 5, not the entry's position.
    QTest::newRow("index -1,0,4") << QByteArray("<msg>a,b,c</msg><index>-1,0,4</index>")
                                  << QByteArray() << QStringList{"a", "b", "c"}
                                  << QList<int>{0, 1, 5};
    QTest::newRow("index -3,-1") << QByteArray("<msg>a,b</msg><index>-3,-1</index>") << QByteArray()
                                 << QStringList{"a", "b"} << QList<int>{-3, -1};
    // Without an index the entries count from 1. The text is split at the comma alone, so the
    // blanks around the second entry stay.
    QTest::newRow("msg alone") << QByteArray("<msg>BGM source 1, BGM source 2 </msg>")
                               << QByteArray() << QStringList{"BGM source 1", " BGM source 2 "}
                               << QList<int>{1, 2};
    // In a list file a line is an entry and a comma is plain text, although a comma separates
    // entries in msg. A save that joined these three by commas would bring back more entries.
    QTest::newRow("file with commas")
        << QByteArray("<file>list.txt</file>") << QByteArray("Left, front\nRight,\n,Centre\n")
        << QStringList{"Left, front", "Right,", ",Centre"} << QList<int>{1, 2, 3};
    // A newline ends a line and does not begin another: four newlines give four entries, not five.
    QTest::newRow("file with empty lines")
        << QByteArray("<file>list.txt</file>") << QByteArray("first\n\nthird\n\n")
        << QStringList{"first", "", "third", ""} << QList<int>{1, 2, 3, 4};
    QTest::newRow("file of one empty line") << QByteArray("<file>list.txt</file>")
                                            << QByteArray("\n") << QStringList{""} << QList<int>{1};
    // Text that looks like an escape or a placeholder stays as it is. The bytes c2 a0 are UTF-8
    // for the no-break space U+00A0, which must not turn into a plain blank.
    QTest::newRow("file of blanks, tabs and marks")
        << QByteArray("<file>list.txt</file>")
        << QByteArray("  \n50%\tgain\na&sp; b\n%2C & %\n\xc2\xa0nbsp\n")
        << QStringList{"  ", "50%\tgain", "a&sp; b", "%2C & %", QStringLiteral(u"\u00a0nbsp")}
        << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("file with index")
        << QByteArray("<file>list.txt</file><index>0,7</index>") << QByteArray("x,y\n\n")
        << QStringList{"x,y", ""} << QList<int>{1, 8};
}

void tst_MModelDropLists::saveAndReopenKeepListsAndSends()
{
    QFETCH(QByteArray, elements);
    QFETCH(QByteArray, listFile);
    QFETCH(QStringList, entries);
    QFETCH(QList<int>, values);
    QTemporaryDir dir;
    UMessageBox::TestHook boxes;
    StartedApp app;
    USettingsStores::mainStore()->setValue(QLatin1String(USettingsStores::PathArchive),
                                           dir.filePath(QStringLiteral("extract")));
    // False on a short write too. The file is closed when the lambda returns, so its bytes are on
    // disk before the panel file is opened.
    const auto write = [&dir](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    QVERIFY(write(QStringLiteral("list.txt"), listFile));
    QVERIFY(write(QStringLiteral("job.cpf"), panelFile(elements)));

    // A failing macro in here returns from the lambda alone, so callers have to ask
    // currentTestFailed() before they go on.
    const auto check = [&](const QString &path) {
        QVERIFY(app.model->openPanelFile(path));
        CComposite *panel = app.model->currentPanel();
        QVERIFY(panel);
        auto *list = qobject_cast<WDropList *>(panel->findWidget(QStringLiteral("droplist")));
        QVERIFY(list);
        QCOMPARE(list->entries(), entries);
        QCOMPARE(list->values(), values);
        // Each entry chosen in turn sends its own value.
        IntTransform transform;
        IntProtocol protocol;
        list->setTransform(&transform);
        list->setProtocol(&protocol);
        for (int i = 0; i < entries.size(); ++i)
            list->listSelect(i);
        // Comparing whole lists also catches an entry that sends twice or not at all.
        QCOMPARE(protocol.sent, values);
        // Both are locals of this lambda while the list lives on in the open panel, so they are
        // detached before they go out of scope.
        list->setTransform(nullptr);
        list->setProtocol(nullptr);
    };
    check(dir.filePath(QStringLiteral("job.cpf")));
    if (QTest::currentTestFailed())
        return;
    // Each round saves what the round before reopened, so a small change per save adds up instead
    // of hiding: job2.cpz is made from job1.cpz, not from job.cpf.
    for (int round = 1; round <= 3; ++round) {
        const QString saved = dir.filePath(QStringLiteral("job%1.cpz").arg(round));
        QVERIFY(app.model->savePanelFile(saved));
        check(saved);
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("after save and reopen %1").arg(round)));
    }
    QCOMPARE(boxes.shown().size(), 0);
}

QTEST_MAIN(tst_MModelDropLists)
#include "tst_MModelDropLists.moc"
