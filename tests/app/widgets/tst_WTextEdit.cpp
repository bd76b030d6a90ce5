// Text entries: the send rule, storing without sending, link updates that
// are never echoed and a link chain that stops where it began, the text not
// saved, and the read-out shown as plain text.
#include <QtTest>

#include "app/widgets/ChoiceFixture.h"
#include "WTextEdit.h"

using WidgetTest::Elements;

namespace {
const Elements kRect = {{"width", "60"}, {"height", "20"}};

// Counts the link updates it is handed.
class CountingEdit : public WTextEdit
{
public:
    // The base handler still runs after the count, so the counter only observes: text display and
    // passing the link on stay those of a plain text edit.
    void linkValue(WWidget *source) override
    {
        ++calls;
        WTextEdit::linkValue(source);
    }
    int calls = 0;
};
} // namespace

class tst_WTextEdit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sameTextSentOnce();
    void unboundStoresAndPassesLinkOn();
    void linkUpdateShowsWithoutEcho();
    void linkChainStopsAtItsStart();
    void textIsNotSaved();

private:
    // The extra elements follow kRect, so a test gives only what it needs beyond the size. With
    // bind false the edit stays unbound, and what it sends must not reach the fixture's protocol.
    WTextEdit *make(const Elements &elements = {}, bool bind = true)
    {
        return m_pFix->make<WTextEdit>(QStringLiteral("textedit"), kRect + elements, nullptr, bind);
    }

    WidgetTest::ChoiceFixture *m_pFix = nullptr;
};

void tst_WTextEdit::init()
{
    WidgetTest::qmlWarnings().clear();
    m_pFix = new WidgetTest::ChoiceFixture;
}

void tst_WTextEdit::cleanup()
{
    // The fixture goes first because QVERIFY2 returns on failure, and so that warnings raised
    // while the items are torn down are counted too.
    delete m_pFix;
    m_pFix = nullptr;
    QVERIFY2(WidgetTest::qmlWarnings().isEmpty(), qPrintable(WidgetTest::qmlWarnings().join('\n')));
}

void tst_WTextEdit::sameTextSentOnce()
{
    WTextEdit *edit = make();
    QCOMPARE(edit->rootProperty("selEnable").toBool(), false);
    edit->setRootProperty("text", QStringLiteral("-6.0"));
    // The handler is called by hand, twice with the same text. One entry in texts shows that the
    // second call sent nothing.
    edit->onTextChanged();
    edit->onTextChanged();
    QCOMPARE(m_pFix->protocol.texts, QStringList{"-6.0"});
    QCOMPARE(edit->currentText(), QStringLiteral("-6.0"));
}

void tst_WTextEdit::unboundStoresAndPassesLinkOn()
{
    WTextEdit *edit = make({}, false);
    CountingEdit next;
    edit->setLinkedWidget(&next);
    edit->setRootProperty("text", QStringLiteral("abc"));
    edit->onTextChanged();
    QCOMPARE(edit->currentText(), QStringLiteral("abc"));
    QCOMPARE(next.calls, 1);
    // The second way in, with the text as an argument, must store and pass the link on just as the
    // handler does, which takes the count from 1 to 2.
    edit->outputCurrentText(QStringLiteral("xyz"));
    QCOMPARE(edit->currentText(), QStringLiteral("xyz"));
    QCOMPARE(next.calls, 2);
    QVERIFY(m_pFix->protocol.texts.isEmpty());
}

void tst_WTextEdit::linkUpdateShowsWithoutEcho()
{
    WTextEdit *edit = make();
    // With this connection a text written by the link update runs the same handler as a user's
    // entry. Without it an echo could not show up here.
    QObject::connect(qobject_cast<QQuickItem *>(edit->rootItem()), SIGNAL(textChanged()), edit,
                     SLOT(onTextChanged()));
    CountingEdit source;
    // The shown text comes from the transform's display; the source itself holds no text.
    m_pFix->transform.display = QStringLiteral("-12.5 dB");
    edit->linkValue(&source);
    QCOMPARE(edit->rootProperty("text").toString(), QStringLiteral("-12.5 dB"));
    QVERIFY(m_pFix->protocol.texts.isEmpty());
}

void tst_WTextEdit::linkChainStopsAtItsStart()
{
    WTextEdit *first = make();
    WTextEdit *second = make({{"y", "30"}});
    first->setLinkedWidget(second);
    second->setLinkedWidget(first);
    m_pFix->transform.display = QStringLiteral("7");
    // Returns: the chain comes back to the first and ends there.
    second->linkValue(first);
    QCOMPARE(second->rootProperty("text").toString(), QStringLiteral("7"));
    // The first edit is the source, so it is recognised when the chain returns and its own text
    // stays empty.
    QCOMPARE(first->rootProperty("text").toString(), QString());
}

void tst_WTextEdit::textIsNotSaved()
{
    WTextEdit *edit = make({{"id", "3"}, {"link", "2"}});
    edit->setRootProperty("text", QStringLiteral("shown"));
    const QByteArray xml = WidgetTest::widgetXml(edit);
    QVERIFY(!xml.contains("shown"));
    // The id and link must be present, which shows that the widget was written and only its text
    // was left out.
    QCOMPARE(WidgetTest::elementTexts(xml, "id"), QStringList{"3"});
    QCOMPARE(WidgetTest::elementTexts(xml, "link"), QStringList{"2"});
}

QTEST_MAIN(tst_WTextEdit)
#include "tst_WTextEdit.moc"
