// Category texts are translated once, and again after the language changed.
#include <QtTest>

#include "HBlock.h"
#include "HGroup.h"
#include "HTranslatedText.h"

#include <QTranslator>

namespace {

// Answers the block and group categories in another language.
class Translator : public QTranslator
{
public:
    // A null string means no translation, so Qt falls back to the source text for everything but
    // these two categories.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (qstrcmp(context, "HBlock") == 0 && qstrcmp(source, "Blocks") == 0)
            return QStringLiteral("Bausteine");
        if (qstrcmp(context, "HGroup") == 0 && qstrcmp(source, "Groups") == 0)
            return QStringLiteral("Gruppen");
        return QString();
    }
    // A translator without a loaded file counts as empty, and installTranslator would then return
    // false.
    bool isEmpty() const override { return false; }
};

} // namespace

class tst_HTranslatedText : public QObject
{
    Q_OBJECT
private slots:
    void followsTheInstalledTranslator();
};

void tst_HTranslatedText::followsTheInstalledTranslator()
{
    HBlock block;
    HGroup group;
    // Created before the translator is installed, so it has to notice the change by itself.
    const HTranslatedText text("HBlock", "Blocks");
    QCOMPARE(block.category(), QStringLiteral("Blocks"));
    QCOMPARE(text.text(), QStringLiteral("Blocks"));

    Translator translator;
    QVERIFY(QCoreApplication::installTranslator(&translator));
    QCOMPARE(block.category(), QStringLiteral("Bausteine"));
    QCOMPARE(group.category(), QStringLiteral("Gruppen"));
    QCOMPARE(text.text(), QStringLiteral("Bausteine"));
    // The same text is answered again without translating anew.
    QCOMPARE(text.text().constData(), text.text().constData());

    QVERIFY(QCoreApplication::removeTranslator(&translator));
    // Removal counts as a language change too, so the remembered German text must give way.
    QCOMPARE(block.category(), QStringLiteral("Blocks"));
    QCOMPARE(group.category(), QStringLiteral("Groups"));
}

// Translators need only a core application, so no GUI is started.
QTEST_GUILESS_MAIN(tst_HTranslatedText)
#include "tst_HTranslatedText.moc"
