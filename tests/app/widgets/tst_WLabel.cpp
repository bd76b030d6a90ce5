// Labels: placeholder texts, faces, alignment, scale, the optional elements
// written back only when read, and renames by a reloaded design.
#include <QtTest>

#include "CComposite.h"
#include "HRoot.h"
#include "WLabel.h"
#include "support/WidgetTestEnv.h"

using WidgetTest::Elements;

// Most tests feed a label single elements through makeLabel and then compare three views of it:
// the QML root item, the property values and the XML written back.
class tst_WLabel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void placeholderTakesNodeLabel_data();
    void placeholderTakesNodeLabel();
    void facesAreShownAndSavedOnePerFace_data();
    void facesAreShownAndSavedOnePerFace();
    void alignmentIsReadInAnyCaseAndSavedLowerCase_data();
    void alignmentIsReadInAnyCaseAndSavedLowerCase();
    void textScaleWrittenAsPropertyIsSaved();
    void textIsShownAndSavedAsPlainText_data();
    void textIsShownAndSavedAsPlainText();
    void optionalElementsAreWrittenOnlyWhenRead();
    void reloadRenamesLabel_data();
    void reloadRenamesLabel();
    void labelOfSliderIsMarked();
    void readsNeitherIdNorLink();
    void lookFollowsValuesAndInterface_data();
    void lookFollowsValuesAndInterface();
    void fileValuesMakeTheLookAndItFollows_data();
    void fileValuesMakeTheLookAndItFollows();
    void unusableSizesKeepDefaults_data();
    void unusableSizesKeepDefaults();

private:
    // Elements is a list, not a map: they are fed in the order given and a name may occur more
    // than once, which the face tests need. The result is null if the widget made is not a label.
    WLabel *makeLabel(CControl &control, const Elements &elements)
    {
        return qobject_cast<WLabel *>(
            WidgetTest::feedWidget(control, QStringLiteral("label"), elements));
    }

    // Made new for each test run, so changes a test makes to the interface's text size or colour
    // do not reach the next one.
    WidgetTest::Env *m_pEnv = nullptr;
};

void tst_WLabel::init()
{
    // Cleared before the environment is made and checked after it is deleted, so warnings from
    // setting up and tearing down count as well.
    WidgetTest::qmlWarnings().clear();
    m_pEnv = new WidgetTest::Env;
}

void tst_WLabel::cleanup()
{
    delete m_pEnv;
    m_pEnv = nullptr;
    QVERIFY2(WidgetTest::qmlWarnings().isEmpty(), qPrintable(WidgetTest::qmlWarnings().join('\n')));
}

void tst_WLabel::placeholderTakesNodeLabel_data()
{
    QTest::addColumn<QString>("controlName");
    QTest::addColumn<QString>("nodeLabel");
    QTest::addColumn<bool>("withNode");
    QTest::addColumn<QString>("shown");
    QTest::newRow("node label") << "Level"
                                << "Mic 1" << true << "Mic 1 Gain";
    // Only for a control named "Room Name" is a label of exactly two parts split at the hyphen.
    // The second part is used, with an opening bracket before it.
    QTest::newRow("room name takes second part") << "Room Name"
                                                 << "Mixer-Main" << true << "[Main Gain";
    QTest::newRow("other control keeps whole label") << "Level"
                                                     << "Mixer-Main" << true << "Mixer-Main Gain";
    // Three parts do not qualify for the split, so the label is put in whole.
    QTest::newRow("room name with three parts") << "Room Name"
                                                << "A-B-C" << true << "A-B-C Gain";
    // Without a node the placeholder is replaced by nothing, and the space after it stays.
    QTest::newRow("no node") << "Level"
                             << "" << false << " Gain";
}

void tst_WLabel::placeholderTakesNodeLabel()
{
    QFETCH(QString, controlName);
    QFETCH(QString, nodeLabel);
    QFETCH(bool, withNode);
    QFETCH(QString, shown);

    // Declared before the control, so it is destroyed after it and the node outlives the control
    // that refers to it.
    HRoot root;
    auto *node = new HNode;
    node->setLabel(nodeLabel);
    root.addChild(node);
    CControl control;
    control.setName(controlName);
    // The node has to be set before the label is read, since the placeholder is replaced while the
    // text element is processed.
    if (withNode)
        control.setNode(node);
    WLabel *label = makeLabel(control, {{"text", "*LABEL* Gain"}});
    QVERIFY(label);
    QCOMPARE(label->text(), shown);
    // The substituted text is what is saved.
    QCOMPARE(WidgetTest::elementTexts(WidgetTest::widgetXml(label), "text"), QStringList{shown});
}

void tst_WLabel::facesAreShownAndSavedOnePerFace_data()
{
    QTest::addColumn<QStringList>("faces");
    QTest::addColumn<QStringList>("saved");
    QTest::newRow("bold then underline")
        << QStringList{"bold", "underline"} << QStringList{"bold", "underline"};
    QTest::newRow("bold and italic")
        << QStringList{"bold", "italic"} << QStringList{"bold", "italic"};
    // Faces are written in the fixed order bold, italic, underline, whatever order they were read
    // in.
    QTest::newRow("all three, any order")
        << QStringList{"underline", "italic", "bold"} << QStringList{"bold", "italic", "underline"};
    // Face names are matched with their case, unlike alignments. One that does not match is
    // dropped and is not written back.
    QTest::newRow("unknown and capitalised faces") << QStringList{"Bold", "heavy"} << QStringList{};
}

void tst_WLabel::facesAreShownAndSavedOnePerFace()
{
    QFETCH(QStringList, faces);
    QFETCH(QStringList, saved);

    CControl control;
    Elements elements{{"text", "Gain"}};
    for (const QString &face : faces)
        elements.append({"face", face});
    WLabel *label = makeLabel(control, elements);
    QVERIFY(label);
    QObject *root = label->rootItem();
    const QFont font = root->property("font").value<QFont>();
    // The saved column also tells which faces the font must show, so a face that is shown but not
    // saved, or saved but not shown, fails the row.
    QCOMPARE(font.bold(), saved.contains("bold"));
    QCOMPARE(font.italic(), saved.contains("italic"));
    QCOMPARE(font.underline(), saved.contains("underline"));
    QCOMPARE(label->text(), QStringLiteral("Gain"));
    QCOMPARE(WidgetTest::elementTexts(WidgetTest::widgetXml(label), "face"), saved);
}

// The horizontal column holds Qt's alignment flags: 1 is left, 2 is right and 4 is horizontally
// centred.
void tst_WLabel::alignmentIsReadInAnyCaseAndSavedLowerCase_data()
{
    QTest::addColumn<QString>("align");
    QTest::addColumn<int>("horizontal");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("saved");
    QTest::newRow("CENTER") << "CENTER" << 4 << "Center"
                            << "center";
    QTest::newRow("Right") << "Right" << 2 << "Right"
                           << "right";
    QTest::newRow("left") << "left" << 1 << "Left"
                          << "left";
    // An alignment that is not known reads as left, and is then saved as "left" rather than as the
    // text that was read.
    QTest::newRow("anything else") << "middle" << 1 << "Left"
                                   << "left";
}

void tst_WLabel::alignmentIsReadInAnyCaseAndSavedLowerCase()
{
    QFETCH(QString, align);
    QFETCH(int, horizontal);
    QFETCH(QString, property);
    QFETCH(QString, saved);

    CControl control;
    WLabel *label = makeLabel(control, {{"text", "Gain"}, {"align", align}});
    QVERIFY(label);
    QCOMPARE(label->rootProperty("horizontalAlignment").toInt(), horizontal);
    QCOMPARE(label->propertyValue(PropertyIds::Alignment).toString(), property);
    QCOMPARE(WidgetTest::elementTexts(WidgetTest::widgetXml(label), "align"), QStringList{saved});

    // The property takes the capitalised form that propertyValue returns, while the file element
    // is saved in lower case.
    label->setPropertyValue(PropertyIds::Alignment, QStringLiteral("Right"));
    QCOMPARE(label->rootProperty("horizontalAlignment").toInt(), 2);
}

void tst_WLabel::textScaleWrittenAsPropertyIsSaved()
{
    CControl control;
    WLabel *label = makeLabel(control, {{"text", "Gain"}});
    QVERIFY(label);
    QVERIFY(WidgetTest::elementTexts(WidgetTest::widgetXml(label), "scale").isEmpty());

    // Writing 1 is enough to have the scale saved from now on, though it changes nothing in the
    // size. The property reads back as "1.0", but the file gets "1".
    label->setPropertyValue(PropertyIds::TextScale, 1);
    QCOMPARE(label->rootProperty("textScale").toDouble(), 1.0);
    QCOMPARE(label->propertyValue(PropertyIds::TextScale).toString(), QStringLiteral("1.0"));
    QCOMPARE(WidgetTest::elementTexts(WidgetTest::widgetXml(label), "scale"), QStringList{"1"});

    label->setPropertyValue(PropertyIds::TextScale, QStringLiteral("1.5"));
    QCOMPARE(label->propertyValue(PropertyIds::TextScale).toString(), QStringLiteral("1.5"));
    // The text follows the height and the scale.
    label->rootItem()->setProperty("height", 40);
    // The size is half the height times the scale: 40 / 2 * 1.5 = 30.
    QCOMPARE(label->rootProperty("textSize").toDouble(), 30.0);
}

// The saved column shows numeric character references: 60 and 62 for the angle brackets, 38 for
// the ampersand and 34 for the quote.
void tst_WLabel::textIsShownAndSavedAsPlainText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("saved");
    QTest::newRow("greater-than") << "Level > 5"
                                  << "Level &#62; 5";
    QTest::newRow("markup stays text") << "<b>Gain</b>"
                                       << "&#60;b&#62;Gain&#60;/b&#62;";
    QTest::newRow("quote and ampersand") << "a<b & \"c\""
                                         << "a&#60;b &#38; &#34;c&#34;";
}

void tst_WLabel::textIsShownAndSavedAsPlainText()
{
    QFETCH(QString, text);
    QFETCH(QString, saved);

    CControl control;
    WLabel *label = makeLabel(control, {{"text", text}, {"face", "bold"}});
    QVERIFY(label);
    // With this format the item draws the angle brackets as characters, so text from a panel file
    // cannot turn into markup.
    QCOMPARE(label->rootProperty("textFormat").toInt(), 0); // Text.PlainText
    QCOMPARE(label->text(), text);
    QCOMPARE(label->propertyValue(PropertyIds::LabelText).toString(), text);
    QCOMPARE(WidgetTest::elementTexts(WidgetTest::widgetXml(label), "text"), QStringList{saved});
}

void tst_WLabel::optionalElementsAreWrittenOnlyWhenRead()
{
    CControl control;
    WLabel *plain = makeLabel(control, {{"text", "A"}});
    const QByteArray plainXml = WidgetTest::widgetXml(plain);
    // None of these was read, so none may appear in the XML. The element name is passed as the
    // message to show which one did.
    for (const char *name :
         {"rotation", "scale", "edit", "select", "autosize", "face", "id", "link"})
        QVERIFY2(WidgetTest::elementTexts(plainXml, name).isEmpty(), name);
    // The colour is the exception: it is written even when no element gave it, with the alpha byte
    // first.
    QCOMPARE(WidgetTest::elementTexts(plainXml, "color"), QStringList{"#ff231f20"});

    WLabel *read = makeLabel(control, {{"text", "B"},
                                       {"rotation", "90"},
                                       {"edit", "false"},
                                       {"select", "false"},
                                       {"autosize", "true"},
                                       {"color", "#80ff0000"},
                                       {"scale", "0.5"}});
    const QByteArray xml = WidgetTest::widgetXml(read);
    QCOMPARE(WidgetTest::elementTexts(xml, "rotation"), QStringList{"90"});
    QCOMPARE(WidgetTest::elementTexts(xml, "edit"), QStringList{"false"});
    QCOMPARE(WidgetTest::elementTexts(xml, "select"), QStringList{"false"});
    QCOMPARE(WidgetTest::elementTexts(xml, "autosize"), QStringList{"true"});
    QCOMPARE(WidgetTest::elementTexts(xml, "scale"), QStringList{"0.5"});
    // The leading 80 is the alpha, about half transparent; it must survive reading and writing.
    QCOMPARE(WidgetTest::elementTexts(xml, "color"), QStringList{"#80ff0000"});
    QCOMPARE(read->rootProperty("selEnable").toBool(), false);
    QCOMPARE(read->rootProperty("rotation").toDouble(), 90.0);
}

void tst_WLabel::reloadRenamesLabel_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("same label") << "Input 1"
                                << "Mic 1";
    // Only the leading part that equals the old label is replaced: "Input 1" becomes "Mic 1" and
    // the remaining "0" stays, which gives "Mic 10".
    QTest::newRow("starts with label") << "Input 10"
                                       << "Mic 10";
    QTest::newRow("other text") << "Output 1"
                                << "Output 1";
}

void tst_WLabel::reloadRenamesLabel()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);

    HRoot root;
    auto *node = new HNode;
    node->setLabel(QStringLiteral("Input 1"));
    root.addChild(node);
    CControl control;
    control.setNode(node);
    WLabel *label = makeLabel(control, {{"text", text}});
    QVERIFY(label);
    // The signal is sent by hand, so the test needs no design reload. It carries the old and the
    // new name, and the label compares its text with the old one.
    emit node->labelChangedByReload(QStringLiteral("Input 1"), QStringLiteral("Mic 1"));
    QCOMPARE(label->text(), shown);

    // Once released, the label no longer follows the node.
    label->disconnectNode();
    // The old name sent is exactly the text shown, so a label still connected would change to
    // "Other".
    emit node->labelChangedByReload(shown, QStringLiteral("Other"));
    QCOMPARE(label->text(), shown);
}

void tst_WLabel::labelOfSliderIsMarked()
{
    CControl slider;
    // The control type must be set before the label is made, since the label is marked while its
    // elements are read.
    slider.setControlType(QStringLiteral("Slider"));
    // Even an element the label rejects marks it.
    WLabel *label = makeLabel(slider, {{"unknown", "1"}});
    QVERIFY(label);
    QCOMPARE(label->rootProperty("sliderLabel").toBool(), true);

    CControl other;
    other.setControlType(QStringLiteral("Label"));
    WLabel *plain = makeLabel(other, {{"text", "x"}});
    QCOMPARE(plain->rootProperty("sliderLabel").toBool(), false);
}

void tst_WLabel::readsNeitherIdNorLink()
{
    CControl control;
    // Element names are matched with their case, so "X" does not move the label, while "xfract" is
    // read.
    WLabel *label = makeLabel(
        control, {{"text", "x"}, {"id", "5"}, {"link", "7"}, {"X", "30"}, {"xfract", "0.3"}});
    QVERIFY(label);
    QCOMPARE(label->widgetId(), 0u);
    QCOMPARE(label->link(), 0u);
    QCOMPARE(label->rootProperty("x").toDouble(), 0.0);
    // The fraction is held as a float. 0.3 comes back as about 0.30000001, so the expected value
    // takes the same way through float.
    QCOMPARE(label->xFraction(), double(0.3f));
}

namespace {
// A panel file's label control, with one element more when asked.
QByteArray labelFile(const QByteArray &name, const QByteArray &element, const QByteArray &value)
{
    // The extra element follows the ordinary geometry. In the height rows the file therefore has
    // two heights, the usable 20 first and the unusable one after it.
    QByteArray widget = "<label><x>5</x><y>5</y><width>80</width><height>20</height>";
    if (!element.isEmpty())
        widget += "<" + element + ">" + value + "</" + element + ">";
    widget += "<text>Gain</text></label>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QVX><Controls><Control name=\"" + name
           + "\" type=\"Label\"><Property name=\"widget\">" + widget
           + "</Property><Property name=\"attributes\"></Property></Control></Controls></QVX>";
}
} // namespace

void tst_WLabel::unusableSizesKeepDefaults_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<QByteArray>("value");
    // A height of 1e30 overflowed the font's pixel size.
    QTest::newRow("height 1e30") << QByteArray("height") << QByteArray("1e30");
    // This value fits any number type easily, so it checks the limit on the size itself and not
    // just overflow.
    QTest::newRow("height beyond any panel") << QByteArray("height") << QByteArray("2e6");
    QTest::newRow("scale 1e30") << QByteArray("scale") << QByteArray("1e30");
    // Qt converts "inf" without reporting an error, so a successful conversion alone does not make
    // a value usable.
    QTest::newRow("scale inf") << QByteArray("scale") << QByteArray("inf");
    QTest::newRow("scale negative") << QByteArray("scale") << QByteArray("-2");
    QTest::newRow("scale no number") << QByteArray("scale") << QByteArray("big");
}

// A height or text scale a label cannot use reads as the label's default,
// with one warning naming the control; the font keeps a usable size.
void tst_WLabel::unusableSizesKeepDefaults()
{
    QFETCH(QByteArray, element);
    QFETCH(QByteArray, value);
    CComposite panel;
    // Any warning about a control fails the test, apart from the single one announced below. This
    // proves both that the plain label raises none and that the bad one raises no second.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^Control ")));
    CControl *plain = panel.pasteXml(nullptr, labelFile("Plain", QByteArray(), QByteArray()));
    // Announced only after the plain control has been read, so it cannot hide a warning from that
    // one. The value is escaped because it goes into a regular expression.
    QTest::ignoreMessage(
        QtWarningMsg,
        QRegularExpression(
            QStringLiteral("^Control \"Bad\": %1 \"%2\" not usable; defaults kept\\.$")
                .arg(QString::fromLatin1(element),
                     QRegularExpression::escape(QString::fromLatin1(value)))));
    CControl *bad = panel.pasteXml(nullptr, labelFile("Bad", element, value));
    QVERIFY(plain && bad);
    QObject *plainRoot = plain->widgets().value(0)->rootItem();
    QObject *badRoot = bad->widgets().value(0)->rootItem();
    QVERIFY(plainRoot && badRoot);
    // The plain label differs only in lacking the bad element, so equal sizes show that the
    // element had no effect.
    for (const char *property : {"height", "textScale", "textSize"})
        QCOMPARE(badRoot->property(property).toDouble(), plainRoot->property(property).toDouble());
    QCOMPARE(badRoot->property("font").value<QFont>().pixelSize(),
             plainRoot->property("font").value<QFont>().pixelSize());
}

void tst_WLabel::fileValuesMakeTheLookAndItFollows_data()
{
    QTest::addColumn<Elements>("elements");
    QTest::addColumn<QString>("colour"); // empty: the interface's
    QTest::addColumn<double>("size");    // 0: the interface's times the scale
    QTest::addColumn<bool>("bold");
    // Half the height times the scale: 30 / 2 * 1.5 = 22.5.
    QTest::newRow("colour, face and layout") << Elements{{"height", "30"},
                                                         {"text", "Gain"},
                                                         {"color", "#FF102030"},
                                                         {"face", "bold"},
                                                         {"scale", "1.5"}}
                                             << "#FF102030" << 22.5 << true;
    // A text counts as something that sizes the label, so the size is 10 although the interface
    // asks for 14. The scale row gets twice that.
    QTest::newRow("colour after the text")
        << Elements{{"text", "Gain"}, {"color", "#FF405060"}} << "#FF405060" << 10.0 << false;
    QTest::newRow("scale alone") << Elements{{"scale", "2"}} << "" << 20.0 << false;
    // Alignment and face do not size the label, so the size column is 0 and the label keeps
    // following the interface.
    QTest::newRow("nothing that sizes it")
        << Elements{{"align", "center"}, {"face", "italic"}} << "" << 0.0 << false;
}

// The values a file gives before the item completes make its look: its
// colour stays, its size follows what sized it (or the interface's while
// nothing did); afterwards the look follows the label's values and the
// interface's as any label's does.
void tst_WLabel::fileValuesMakeTheLookAndItFollows()
{
    QFETCH(Elements, elements);
    QFETCH(QString, colour);
    QFETCH(double, size);
    QFETCH(bool, bold);
    QObject *intrf = m_pEnv->intrf();
    // Set before the label is made, and to a value no row expects as its own size, so the two
    // sources cannot be confused.
    intrf->setProperty("textSize", 14);
    intrf->setProperty("textColor", QColor(Qt::darkGreen));
    CControl control;
    WLabel *label = makeLabel(control, elements);
    QVERIFY(label);
    QObject *root = label->rootItem();
    const auto font = [root] { return root->property("font").value<QFont>(); };
    const QColor textColour = colour.isEmpty() ? QColor(Qt::darkGreen) : QColor::fromString(colour);
    const bool follows = size == 0.0;
    const double textSize = follows ? 14.0 : size;
    QCOMPARE(root->property("textColor").value<QColor>(), textColour);
    QCOMPARE(root->property("color").value<QColor>(), textColour);
    QCOMPARE(root->property("textSize").toDouble(), textSize);
    // The font takes whole pixels, so the row with 22.5 gets a pixel size of 23.
    QCOMPARE(font().pixelSize(), qRound(textSize));
    QCOMPARE(font().bold(), bold);
    QCOMPARE(font().family(), QStringLiteral("Helvetica"));

    intrf->setProperty("textSize", 16);
    QCOMPARE(root->property("textSize").toDouble(), follows ? 16.0 : textSize);
    // A colour from the file is not permanent: the next change of the interface's colour replaces
    // it in every row.
    intrf->setProperty("textColor", QColor(Qt::magenta));
    QCOMPARE(root->property("color").value<QColor>(), QColor(Qt::magenta));

    // The label's own values: the height sizes it from now on.
    const double scale = root->property("textScale").toDouble();
    // From here on the rows that followed the interface are sized by their height too. For a scale
    // of 1.5 the result is 40 / 2 * 1.5 = 30.
    root->setProperty("height", 40);
    QCOMPARE(root->property("textSize").toDouble(), 20.0 * scale);
    QCOMPARE(font().pixelSize(), qRound(20.0 * scale));
    intrf->setProperty("textSize", 11);
    QCOMPARE(root->property("textSize").toDouble(), 20.0 * scale);
    // Adding a face must keep those already set, so bold is compared again after the underline.
    label->makeUnderline();
    QVERIFY(font().underline());
    QCOMPARE(font().bold(), bold);
    root->setProperty("textColor", QColor(Qt::cyan));
    QCOMPARE(root->property("color").value<QColor>(), QColor(Qt::cyan));
}

QTEST_MAIN(tst_WLabel)
#include "tst_WLabel.moc"

void tst_WLabel::lookFollowsValuesAndInterface_data()
{
    QTest::addColumn<bool>("fromFile");
    QTest::newRow("made from the palette") << false;
    QTest::newRow("read from a file") << true;
}

// Colour, size and faces are derived from the label's own values and the
// interface's, as long as the label lives.
void tst_WLabel::lookFollowsValuesAndInterface()
{
    QFETCH(bool, fromFile);
    QObject *intrf = m_pEnv->intrf();
    QVERIFY(intrf);
    intrf->setProperty("textSize", 14);
    CControl control;
    // The factory gives a label that has read no elements, so nothing has sized it yet; the other
    // one has read a text.
    WLabel *label = fromFile ? makeLabel(control, {{"text", "Gain"}})
                             : qobject_cast<WLabel *>(m_pEnv->factory->create("label"));
    QVERIFY(label);
    QObject *root = label->rootItem();
    const auto font = [root] { return root->property("font").value<QFont>(); };

    // Until the size, the scale or the text changes, the size is the
    // interface's; a text read from a file is such a change.
    const double first = fromFile ? 10.0 : 14.0;
    // The 10 is the label's own size, from its height; the 14 is the interface's, set above.
    QCOMPARE(root->property("textSize").toDouble(), first);
    QCOMPARE(font().pixelSize(), int(first));
    intrf->setProperty("textSize", 16);
    QCOMPARE(root->property("textSize").toDouble(), fromFile ? first : 16.0);
    QCOMPARE(font().pixelSize(), fromFile ? int(first) : 16);
    QCOMPARE(root->property("color").value<QColor>(), intrf->property("textColor").value<QColor>());

    // Then it follows the height, with the scale, and no more the interface.
    root->setProperty("height", 27);
    QCOMPARE(root->property("textSize").toDouble(), 13.5);
    // 27 / 2 = 13.5, which the font rounds up to 14 while textSize keeps the fraction.
    QCOMPARE(font().pixelSize(), 14);
    root->setProperty("textScale", 2.0);
    QCOMPARE(root->property("textSize").toDouble(), 27.0);
    // The size stays at 27 / 2 * 2 = 27, since height and scale have taken over from the
    // interface.
    intrf->setProperty("textSize", 20);
    QCOMPARE(root->property("textSize").toDouble(), 27.0);
    // With autoSize on and ample width, the size is half the height alone. The scale of 2 no
    // longer counts, so 27 becomes 13.5 again.
    root->setProperty("autoSize", true);
    root->setProperty("width", 300);
    QCOMPARE(root->property("textSize").toDouble(), 13.5);
    root->setProperty("height", 1);
    QCOMPARE(root->property("textSize").toDouble(), 0.5);
    // 0.5 becomes 1, the smallest pixel size QFont accepts; 0 would be refused with a warning.
    QCOMPARE(font().pixelSize(), 1);

    label->makeBold();
    label->makeItalic();
    QVERIFY(font().bold());
    QVERIFY(font().italic());
    // Checked before makeUnderline, so that the underline seen next is known to come from that
    // call.
    QVERIFY(!font().underline());
    label->makeUnderline();
    QVERIFY(font().underline());
    QCOMPARE(font().family(), QStringLiteral("Helvetica"));

    // A colour of its own, which the interface's next colour replaces.
    label->processAttribute("color", "#FF102030");
    QCOMPARE(root->property("color").value<QColor>(), QColor(0x10, 0x20, 0x30));
    intrf->setProperty("textColor", QColor(Qt::magenta));
    QCOMPARE(root->property("textColor").value<QColor>(), QColor(Qt::magenta));
    QCOMPARE(root->property("color").value<QColor>(), QColor(Qt::magenta));
    // The label from the factory was never handed to the control, so the test has to release its
    // root item itself.
    if (!fromFile)
        delete root;
}
