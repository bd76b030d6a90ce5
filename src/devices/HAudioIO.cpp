/*
 * Finds the template file and I/O category of one card in a tab-separated module list kept in the
 * resources. getPath() picks the list by direction, and lookupModule() returns the path and sets
 * the category on the way, so category() answers "Analog I/O" until a lookup or a copied node
 * changes it. collectByGroup() then matches on that category.
 */
#include "HAudioIO.h"

#include <QFile>

// Any type that starts with "VOIP" is cut to that word, since the lookup compares the whole first
// column: "VOIP-2" is looked up as "VOIP".
HAudioIO::HAudioIO(const QString &cardType, int direction)
    : m_cardType(cardType.startsWith(QLatin1String("VOIP")) ? QStringLiteral("VOIP") : cardType)
    , m_ioCategory(tr("Analog I/O"))
    , m_direction(direction)
{
}

HAudioIO::~HAudioIO() = default;

QString HAudioIO::category() const
{
    return m_ioCategory;
}

QString HAudioIO::getPath(const QString &)
{
    if (m_direction == Input)
        return lookupModule(QStringLiteral("InputModules.dict"));
    if (m_direction == Output)
        return lookupModule(QStringLiteral("OutputModules.dict"));
    // A LinkDirection card has no module list and so no template.
    return QString();
}

QString HAudioIO::lookupModule(const QString &listFileName)
{
    const QString folder = getFolder();
    QFile file(QStringLiteral(":/data/") + folder + QLatin1Char('/') + listFileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    while (!file.atEnd()) {
        // The line end stays on the text. It lands in the last column, which is tested by its
        // start alone.
        const QString line = QString::fromUtf8(file.readLine());
        const int firstTab = line.indexOf(QLatin1Char('\t'));
        if (firstTab < 0 || line.left(firstTab) != m_cardType)
            continue;
        const int secondTab = line.indexOf(QLatin1Char('\t'), firstTab + 1);
        const QString templateFile =
            secondTab < 0 ? QString() : line.mid(firstTab + 1, secondTab - firstTab - 1);
        // For the line "X", "x.xml", "Dante 16" split by tabs, card type X gets template x.xml and
        // category "Dante I/O". An unlisted start leaves the category as it was.
        const QString column = secondTab < 0 ? QString() : line.mid(secondTab + 1);
        if (column.startsWith(QLatin1String("Digit")))
            m_ioCategory = tr("Digital I/O");
        else if (column.startsWith(QLatin1String("PSTN")))
            m_ioCategory = tr("PSTN I/O");
        else if (column.startsWith(QLatin1String("VoIP")))
            m_ioCategory = tr("VoIP I/O");
        else if (column.startsWith(QLatin1String("USB")))
            m_ioCategory = tr("USB I/O");
        else if (column.startsWith(QLatin1String("Dante")))
            m_ioCategory = QStringLiteral("Dante I/O");
        else if (column.startsWith(QLatin1String("Amp I/O")))
            m_ioCategory = QStringLiteral("Amp I/O");
        // HBindingIndex uses the category as a key, so a new one has to count as a tree change.
        noteTreeChange();
        return QStringLiteral(":/data/") + folder + QLatin1Char('/') + templateFile;
    }
    return QString();
}

bool HAudioIO::collectByGroup(const QString &text, QList<HNode *> *pList)
{
    if (!pList)
        return false;
    const QString c = category();
    bool match = false;
    // The analog group stands for the whole card list and takes all seven categories, while the
    // digital and Dante groups take just their own.
    if (text == QLatin1String("Analog I/O")) {
        static const QStringList all = {
            QStringLiteral("Analog I/O"), QStringLiteral("Digital I/O"), QStringLiteral("Amp I/O"),
            QStringLiteral("PSTN I/O"),   QStringLiteral("VoIP I/O"),    QStringLiteral("USB I/O"),
            QStringLiteral("Dante I/O"),
        };
        match = all.contains(c);
    } else if (text == QLatin1String("Digital I/O")) {
        match = c == QLatin1String("Digital I/O");
    } else if (text.startsWith(QLatin1String("Dante"))) {
        match = c == QLatin1String("Dante I/O");
    }
    if (match)
        pList->append(this);
    return match;
}

void HAudioIO::takeCardData(const HAudioIO &other)
{
    m_cardType = other.m_cardType;
    m_ioCategory = other.m_ioCategory;
    noteTreeChange();
    m_direction = other.m_direction;
}

void HAudioIO::copyFrom(HNode *pOther)
{
    // Kept before the base copy, which may replace m_label. It stays empty when the labels agree,
    // and then no signal is sent.
    const QString oldLabel = pOther && m_label != pOther->label() ? m_label : QString();
    HNode::copyFrom(pOther);
    if (auto *pCard = qobject_cast<HAudioIO *>(pOther))
        takeCardData(*pCard);
    if (!oldLabel.isEmpty())
        emit labelChangedByReload(oldLabel, m_label);
}
