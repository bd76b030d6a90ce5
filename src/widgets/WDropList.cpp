/*
 * Keeps a drop-down's choices as two parallel lists, the entries shown and the integers they stand
 * for, and converts between them in both directions. Filling comes first, from panel file
 * elements, a list file or the bound node. A choice in the pop-up then becomes a position, and its
 * value goes out through the transform; a reply is turned back into a position and shown.
 * m_currentIndex is that shared position, with -1 for none. Element order matters when reading:
 * sources of entries also renumber the values, so "index" has to follow them, and "indexAsSaved"
 * has to precede "index".
 */
#include "WDropList.h"

#include "CControl.h"
#include "HComposite.h"
#include "HGroup.h"
#include "HNode.h"
#include "PProtocol.h"
#include "TTransform.h"
#include "UFileNumbers.h"
#include "VModeManager.h"
#include "WDelegate.h"
#include "WidgetsLogging.h"
#include "XControlHandler.h"
#include "XmlWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTextStream>

#include <limits>

namespace {
// Text that is not a whole decimal int gives 0, so the on/off elements read with this count as off
// when they are unreadable.
int toInt(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

// The comma-separated sections of a text up to the first empty one.
QStringList sections(const QString &text)
{
    // For example "a,b,,c" gives a and b, and an empty text gives no sections at all. A trailing
    // comma therefore adds nothing.
    QStringList taken;
    for (const QString &section : text.split(QLatin1Char(','))) {
        if (section.isEmpty())
            break;
        taken.append(section);
    }
    return taken;
}

// The exact form of the entries for a list that "msg" cannot carry: each
// entry followed by a comma, with what the reader would split, join or
// simplify percent-encoded.
bool needsEscape(QChar c)
{
    // The percent sign is included because the decoder would take it for the start of an escape:
    // "50%" is stored as "50%25". Control characters below 0x20 are mostly barred from XML text,
    // as are U+FFFE and U+FFFF. Ordinary spaces stay readable.
    const char16_t u = c.unicode();
    return u == u'%' || u == u',' || u == u'&' || u < 0x20 || u >= 0xfffe
           || (c.isSpace() && u != u' ');
}

QString escapedEntries(const QStringList &entries)
{
    QString text;
    for (const QString &entry : entries) {
        for (const QChar c : entry) {
            if (!needsEscape(c)) {
                text += c;
                continue;
            }
            // Halves of surrogate pairs are not escaped, so a character that gets here is complete
            // and can be converted alone. A comma becomes "%2c" and a no-break space "%c2%a0". The
            // cast to uchar keeps bytes from 0x80 up from turning negative, and the padding gives
            // a tab its two digits, "%09".
            for (const char byte : QString(c).toUtf8())
                text += QLatin1Char('%') + QString::number(uchar(byte), 16).rightJustified(2, u'0');
        }
        // The comma ends an entry and does not merely separate two, so a last entry that is empty
        // survives: "a" and an empty entry give "a,,".
        text += QLatin1Char(',');
    }
    return text;
}

QStringList unescapedEntries(const QString &text)
{
    // Splitting comes before decoding, so an encoded comma stays inside its entry: "a%2cb,c,"
    // gives "a,b" and "c". The piece after the final comma is no entry and is dropped. An empty
    // text splits into one empty piece, so last() has something to look at and the result is an
    // empty list.
    QStringList pieces = text.split(QLatin1Char(','));
    if (pieces.last().isEmpty())
        pieces.removeLast();
    for (QString &piece : pieces)
        piece = QString::fromUtf8(QByteArray::fromPercentEncoding(piece.toUtf8()));
    return pieces;
}

// A list file is named by a plain file name beside the file being read;
// anything that could reach another folder is refused.
bool isPlainFileName(const QString &name)
{
    // Rules out slash, backslash, colon and the null character. The colon covers drive letters and
    // Qt resource paths. "." and ".." contain none of these and are compared separately.
    static const QRegularExpression forbidden(QStringLiteral("[/\\\\:\\x{0}]"));
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(forbidden);
}
} // namespace

WDropList::WDropList(QQuickItem *parent)
    : WWidget(parent)
{
}

WDropList::~WDropList()
{
    // The pop-up lives on the canvas, not under this control: it must not
    // outlive the list it would report to.
    closePopup();
}

QWidget *WDropList::createPropertiesDialog(QWidget *parent)
{
    return WWidget::createPropertiesDialog(parent);
}

bool WDropList::isParameterSetList() const
{
    // Asked afresh at each use, so it follows the node bound at that moment; with none bound the
    // list is an ordinary one. The answer changes how choices are sent and how replies are read.
    HNode *bound = node();
    return bound && bound->title() == QLatin1String("PSetList");
}

// Binding

void WDropList::setNode(HNode *node)
{
    WWidget::setNode(node);
    // The old handles must be disconnected before they are overwritten, or the former node would
    // go on renaming entries here. With a null node the list is left without reload connections.
    disconnect(m_labelConnection);
    disconnect(m_listConnection);
    if (!node)
        return;
    m_labelConnection =
        connect(node, &HNode::labelChangedByReload, this, &WDropList::onLabelChangedByReload);
    m_listConnection =
        connect(node, &HNode::listChangedByReload, this, &WDropList::onListChangedByReload);
}

void WDropList::disconnectNode()
{
    // Ends only the reload signals. The node itself stays bound, and the reply connection is
    // untouched.
    disconnect(m_labelConnection);
    disconnect(m_listConnection);
}

void WDropList::setTransform(TTransform *transform)
{
    WWidget::setTransform(transform);
    // Being given the same transform again must not connect twice, or one reply would be handled
    // twice. m_pReplySource is a QPointer, so it turns null when its transform is destroyed, and a
    // new one at the same address is still connected. A null transform leaves the reply connection
    // as it is.
    if (!transform || (m_pReplySource == transform && m_replyConnection))
        return;
    disconnect(m_replyConnection);
    m_replyConnection =
        connect(transform, &TTransform::replyValueReady, this, &WDropList::processQueryResponse);
    m_pReplySource = transform;
}

// Has an effect only if the transform is in place and "index1ForQuery" has already been read with
// a value above 0.
void WDropList::setAttributes(CAttributes *attributes)
{
    // A parameter-set list reads its current set at the second index.
    if (attributes && m_pTransform && m_index1ForQuery > 0)
        m_pTransform->setIndexes(2, 0);
}

// List sources

void WDropList::setItemsFromText(const QString &text)
{
    m_values.clear();
    m_entries.clear();
    const QStringList taken = sections(text);
    // Values count from one: "Off,On" gives 1 and 2. They stand unless an "index" element replaces
    // them afterwards.
    for (int i = 0; i < taken.size(); ++i) {
        m_entries.append(taken.at(i));
        m_values.append(i + 1);
    }
}

void WDropList::setItemsFromList(const QString &text)
{
    m_entries = unescapedEntries(text);
    m_values.clear();
    for (int i = 0; i < m_entries.size(); ++i)
        m_values.append(i + 1);
}

void WDropList::setValuesFromText(const QString &text)
{
    m_values.clear();
    for (const QString &section : sections(text)) {
        // The limits are those of int, so the narrowing cast below loses nothing.
        const std::optional<qint64> value = UFileNumbers::integer(
            section, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        if (!value && m_pControl)
            m_pControl->noteRefusedNumber(QStringLiteral("index"), section);
        // A refused section still takes its place, as 0, so the values after it stay beside their
        // own entries.
        m_values.append(int(value.value_or(0)));
    }
    // What this builder saved is read as it was written.
    if (!m_indexAsSaved)
        normalizeValues();
}

void WDropList::normalizeValues()
{
    // A single 0 is taken as the sign of a list counted from zero, and the whole list then moves
    // up by one: 0,1,2 becomes 1,2,3 and 0,5 becomes 1,6. A list without a 0 is left alone.
    if (!m_values.contains(0))
        return;
    bool stays = false;
    // The largest int cannot be raised, since signed overflow is undefined. It keeps its value and
    // is reported once, however many times it occurs.
    for (int &value : m_values) {
        if (value == std::numeric_limits<int>::max())
            stays = true;
        else
            ++value;
    }
    if (stays)
        qCWarning(lcWidgets).noquote()
            << QStringLiteral("Drop list \"%1\": the index %2 cannot be counted from one; it "
                              "stays %2.")
                   .arg(ownerName())
                   .arg(std::numeric_limits<int>::max());
}

QString WDropList::ownerName() const
{
    return m_pControl ? m_pControl->name() : QString::number(m_widgetId);
}

void WDropList::loadListFile(const QString &name)
{
    // Emptied before the name is checked, so a refused name or a file that does not open leaves an
    // empty list and not the former entries.
    m_values.clear();
    m_entries.clear();
    if (!isPlainFileName(name)) {
        const QString owner =
            control() ? control()->propertiesTitle() : QString::number(m_widgetId);
        qCWarning(lcWidgets).noquote()
            << QStringLiteral("Drop list %1: list file \"%2\" ignored: only a file beside the "
                              "panel file may be named.")
                   .arg(owner, name.left(80));
        return;
    }
    const QString reading = WDelegate::instance()->projectPath();
    // With "panels/main.xml" being read, the slash is at 6 and the first seven characters,
    // "panels/", go before the name. Without a slash the name is used as it is, relative to the
    // working directory.
    const int slash = int(reading.lastIndexOf(QLatin1Char('/')));
    const QString path = slash < 0 ? name : reading.left(slash + 1) + name;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream stream(&file);
    // UTF-8 is the starting assumption; the detection enabled next lets a byte order mark select
    // UTF-16 or UTF-32 instead.
    stream.setEncoding(QStringConverter::Utf8);
    stream.setAutoDetectUnicode(true);
    QString line;
    while (stream.readLineInto(&line)) {
        // Blank lines count as entries too, so an entry's value is its line number in the file.
        m_entries.append(line);
        m_values.append(int(m_values.size()) + 1);
    }
}

void WDropList::setItemsFromGroup()
{
    auto *group = qobject_cast<HGroup *>(node());
    if (!group)
        return;
    m_values.clear();
    const QStringList &targets = group->selectorEntries();
    for (int i = 0; i < targets.size(); ++i) {
        m_values.append(i + 1);
        m_entries.append(targets.at(i));
    }
    // The group takes over the label of the node its selector points at. Without a parent, or with
    // a number that matches no node, its label stays as it was.
    if (HComposite *parent = group->parentNode()) {
        if (HNode *target = parent->findByNumber(group->selectorTarget()))
            group->setLabel(target->label());
    }
}

void WDropList::setItemsFromParameterSetList()
{
    HNode *bound = node();
    // Filled apart from the members, so a failed query leaves the present list in place.
    QStringList names;
    QList<int> numbers;
    if (!bound || !bound->getParameterSetList(names, numbers))
        return;
    m_entries = names;
    m_values = numbers;
}

void WDropList::setItemsFromSiblings()
{
    HNode *bound = node();
    HComposite *parent = bound ? bound->parentNode() : nullptr;
    if (!parent)
        return;
    QList<HNode *> sets;
    if (!parent->collectByCategory(bound->category(), &sets) || sets.isEmpty())
        return;
    parent->sortByKey(&sets);
    // Cleared only once sets have been found. If each of them is then skipped below, the list ends
    // up empty.
    m_values.clear();
    m_entries.clear();
    for (HNode *set : std::as_const(sets)) {
        // Only the sets chosen in the parameter-set dialog are offered.
        if (set->sortKey() == -1)
            continue;
        m_entries.append(set->label());
        // The set's own index is stored and not its position, so sets that were skipped or sorted
        // differently do not shift the value sent.
        m_values.append(set->index());
    }
}

void WDropList::setItemsFromLabelList()
{
    HNode *bound = node();
    QStringList labels;
    if (!bound || !bound->getLabelList(labels))
        return;
    m_entries = labels;
    m_values.clear();
    // This source counts from zero, unlike the others that number by position. Its list thus
    // contains a 0, which makes saveXml() write the "indexAsSaved" mark.
    for (int i = 0; i < labels.size(); ++i)
        m_values.append(i);
}

void WDropList::setAlignment(const QString &text)
{
    // Left is the fallback, so an empty or unknown word ends there as well.
    int alignment = Qt::AlignLeft;
    if (text.compare(QLatin1String("center"), Qt::CaseInsensitive) == 0)
        alignment = Qt::AlignHCenter;
    else if (text.compare(QLatin1String("right"), Qt::CaseInsensitive) == 0)
        alignment = Qt::AlignRight;
    setRootProperty("horizontalAlignment", alignment);
}

QString WDropList::alignmentText() const
{
    if (!m_pWidget)
        return QString();
    const int alignment = rootProperty("horizontalAlignment").toInt();
    if (alignment == Qt::AlignHCenter)
        return QStringLiteral("Center");
    if (alignment == Qt::AlignRight)
        return QStringLiteral("Right");
    return QStringLiteral("Left");
}

// The panel file

bool WDropList::processAttribute(const QString &name, const QString &text)
{
    if (!m_pWidget)
        return false;
    if (processRect(name, text) || processIdLink(name, text) || processFraction(name, text))
        return true;
    if (name == QLatin1String("msg")) {
        setItemsFromText(text);
    } else if (name == QLatin1String("file")) {
        loadListFile(text);
    } else if (name == QLatin1String("node")) {
        // Without a node nothing is loaded, yet the element still counts as handled.
        if (node()) {
            if (text == QLatin1String("ItemAndIndexes"))
                setItemsFromParameterSetList();
            else
                setItemsFromSiblings();
        }
    } else if (name == QLatin1String("group")) {
        if (node())
            setItemsFromGroup();
    } else if (name == QLatin1String("msgList")) {
        // Replaces both lists, so it has to come after "msg", whose entries it corrects, and
        // before "index".
        setItemsFromList(text);
    } else if (name == QLatin1String("indexAsSaved")) {
        m_indexAsSaved = toInt(text) != 0;
    } else if (name == QLatin1String("index")) {
        setValuesFromText(text);
    } else if (name == QLatin1String("item")) {
        if (node())
            setItemsFromText(node()->inputChannelName());
    } else if (name == QLatin1String("hasBorder")) {
        setRootProperty("hasBorder", toInt(text) != 0);
    } else if (name == QLatin1String("align")) {
        setAlignment(text);
    } else if (name == QLatin1String("index1ForQuery")) {
        m_index1ForQuery = toInt(text);
    } else if (name == QLatin1String("sourceList")) {
        // Remembered even when the node yields no labels, so that saving writes the mark again.
        m_sourceList = true;
        setItemsFromLabelList();
    } else {
        return false;
    }
    return true;
}

bool WDropList::saveXml(XmlWriter *writer)
{
    if (!writer)
        return false;
    writer->writeStartElement(m_typeKey);
    WWidget::saveXml(writer);
    // Joining is not reversible for every list: the entries "a,b" and "c" give "a,b,c", which
    // reads back as three. The check below reads the text as the loader would and compares.
    const QString msg = m_entries.join(QLatin1Char(','));
    writer->writeTextElement(QStringLiteral("msg"), msg);
    // Entries holding a comma, an empty entry or layout that the reader
    // would simplify do not come back from "msg": their exact form follows.
    if (sections(XControlHandler::normalise(msg)) != m_entries)
        writer->writeTextElement(QStringLiteral("msgList"), escapedEntries(m_entries));
    QStringList numbers;
    for (int value : std::as_const(m_values))
        numbers.append(QString::number(value));
    // A 0 would make the list one-based again on every reopen.
    if (m_values.contains(0))
        writer->writeIntElement(QStringLiteral("indexAsSaved"), 1);
    // Written after the entries and after the mark, because the reader renumbers the values on
    // meeting entries and consults the mark at the moment it meets this element.
    writer->writeTextElement(QStringLiteral("index"), numbers.join(QLatin1Char(',')));
    writer->writeIntElement(QStringLiteral("hasBorder"),
                            rootProperty("hasBorder").toBool() ? 1 : 0);
    writer->writeTextElement(QStringLiteral("align"), alignmentText());
    if (m_index1ForQuery > 0)
        writer->writeIntElement(QStringLiteral("index1ForQuery"), m_index1ForQuery);
    if (m_sourceList)
        writer->writeIntElement(QStringLiteral("sourceList"), 1);
    writer->writeEndElement(m_typeKey);
    return true;
}

QVariant WDropList::propertyValue(PropertyId id) const
{
    if (id == PropertyIds::Alignment)
        return alignmentText();
    return WWidget::propertyValue(id);
}

void WDropList::setPropertyValue(PropertyId id, const QVariant &value)
{
    if (id == PropertyIds::Alignment) {
        setAlignment(value.toString());
        return;
    }
    WWidget::setPropertyValue(id, value);
}

// The pop-up and choosing

void WDropList::popupList(QObject *pObject)
{
    // Only one pop-up belongs to the list at a time, so an earlier one goes first, even if the new
    // object is null.
    closePopup();
    if (!pObject)
        return;
    m_pPopup = pObject;
    // On the canvas the list covers the whole view, not just this panel.
    auto *item = qobject_cast<QQuickItem *>(pObject);
    // The visual parent decides where the list is drawn and the QObject parent who deletes it, so
    // both are moved to the canvas. If either item is lacking, the pop-up keeps the parents it
    // has.
    if (auto *canvas = qobject_cast<QQuickItem *>(VModeManager::instance()->canvasObject());
        item && canvas) {
        item->setParentItem(canvas);
        pObject->setParent(canvas);
    }
    VModeManager::instance()->setModalObject(pObject);
    // Connected by name at run time, because a plain QObject pointer offers no typed listClick
    // signal.
    connect(pObject, SIGNAL(listClick(int)), this, SLOT(listSelect(int)));
    // An undone drop only hides the list (kept for redo), as does showing
    // another panel: a choice then would go to a list no longer on view.
    if (auto *root = qobject_cast<QQuickItem *>(rootItem())) {
        // The handle is kept so that closePopup() can end the connection; otherwise each opening
        // would add another.
        m_hideConnection = connect(root, &QQuickItem::visibleChanged, this, [this, root] {
            if (!root->isVisible())
                closePopup();
        });
    }
    // The index is a position in the model, so the entries go in first.
    pObject->setProperty("model", m_entries);
    pObject->setProperty("index", m_currentIndex);
}

void WDropList::closePopup()
{
    disconnect(m_hideConnection);
    // The member is cleared before anything else is called, so a call that leads back here finds
    // null and returns.
    QObject *popup = m_pPopup.data();
    m_pPopup = nullptr;
    if (!popup)
        return;
    // The object lives on until the event loop deletes it, and a late click must not reach
    // listSelect() again.
    disconnect(popup, nullptr, this, nullptr);
    // Another object may have become modal since, and that one must be left in place.
    if (VModeManager::instance()->modalObject() == popup)
        VModeManager::instance()->setModalObject(nullptr);
    // Deletion is deferred because listSelect() runs inside the pop-up's own signal, and deleting
    // the sender at once would pull it away in mid-call.
    popup->deleteLater();
}

void WDropList::listSelect(int index)
{
    // A negative position means no choice: nothing is sent and the pop-up just closes.
    if (m_pWidget && index >= 0) {
        outputCurrentIndex(index);
        // Entries and values can come from separate elements and differ in length, so each list is
        // checked against its own size.
        if (index < m_entries.size()) {
            setRootProperty("currentText", m_entries.at(index));
            setRootProperty("currentIndex", index);
        }
    }
    closePopup();
}

void WDropList::outputCurrentIndex(int index)
{
    if (!m_pWidget)
        return;
    // A parameter-set list recalls a set chosen again.
    if (index == m_currentIndex && !isParameterSetList())
        return;
    if (index < 0 || index >= m_values.size())
        return;
    m_currentIndex = index;
    // For a parameter-set list with "index1ForQuery" at 2 the number sent is the position counted
    // from one, so position 3 sends 4. In other cases the stored value goes out.
    const int value =
        isParameterSetList() && m_index1ForQuery == 2 ? index + 1 : m_values.at(index);
    sendThroughTransform([value](TTransform *transform) { transform->setIntValue(value); });
}

void WDropList::processQueryResponse()
{
    if (!m_pTransform)
        return;
    int value = 0;
    m_pTransform->replyInt(value);
    // Sending is off while the reply moves the selection and is turned on again at the end, so
    // nothing in between may return early.
    m_sendEnabled = false;
    int n = -1;
    if (!isParameterSetList()) {
        // Ordinary lists match by value: with 10,20,30 a reply of 20 selects position 1, and an
        // unknown value gives -1.
        n = int(m_values.indexOf(value));
    } else if (value != std::numeric_limits<int>::min()) {
        // Parameter sets are numbered from one, so a reply of 3 selects position 2. The smallest
        // int is excluded above because subtracting one from it would overflow.
        n = value - 1;
    } else {
        qCWarning(lcWidgets).noquote()
            << QStringLiteral("Drop list \"%1\": the reply %2 names no parameter set.")
                   .arg(ownerName())
                   .arg(value);
    }
    // Stored even when it lies outside the list. The entry on view then stays, and choosing that
    // entry again is sent, since its position differs from the stored one.
    m_currentIndex = n;
    if (m_pWidget && n >= 0 && n < m_values.size() && n < m_entries.size()) {
        setRootProperty("currentIndex", n);
        setRootProperty("currentText", m_entries.at(n));
    }
    m_sendEnabled = true;
}

// Design reload

void WDropList::onLabelChangedByReload(QString oldLabel, QString newLabel)
{
    // Only the first matching entry is renamed. Its value stays, so what the choice sends does not
    // change.
    const qsizetype at = m_entries.indexOf(oldLabel);
    if (at >= 0)
        m_entries[at] = newLabel;
    // Tested apart from the list, because the text on view may be the old label even when no entry
    // has it.
    if (m_pWidget && rootProperty("currentText").toString() == oldLabel)
        setRootProperty("currentText", newLabel);
}

void WDropList::onListChangedByReload(QString newList)
{
    // The text names a kind of source and holds no entries itself. Any other name falls back to
    // the channel names of the bound node.
    if (newList == QLatin1String("ParameterSets"))
        setItemsFromSiblings();
    else if (newList == QLatin1String("Parameter Set List"))
        setItemsFromParameterSetList();
    else if (node())
        setItemsFromText(node()->inputChannelName());
}
