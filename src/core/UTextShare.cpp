/*
 * Keeps the first of each equal text, list and map it is given and assigns that one to later
 * equals, which then share its data.
 */
#include "UTextShare.h"

void UTextShare::share(QString &text)
{
    if (text.isEmpty())
        return;
    const auto it = m_texts.constFind(text);
    if (it == m_texts.constEnd())
        m_texts.insert(text);
    else
        text = *it;
}

void UTextShare::share(QStringList &texts)
{
    if (texts.isEmpty())
        return;
    const auto it = m_lists.constFind(texts);
    if (it != m_lists.constEnd()) {
        texts = *it;
        return;
    }
    // Entries go first, so that the list kept already holds shared texts.
    for (QString &text : texts)
        share(text);
    m_lists.insert(texts);
}

void UTextShare::share(QMap<QString, QString> &map)
{
    if (map.isEmpty())
        return;
    size_t hash = 0;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        hash = qHashMulti(hash, it.key(), it.value());
    // Different maps can hash alike, so the hash only picks the candidates and the comparison
    // decides.
    QList<QMap<QString, QString>> &met = m_maps[hash];
    for (const QMap<QString, QString> &other : std::as_const(met)) {
        if (other == map) {
            map = other;
            return;
        }
    }
    met.append(map);
}
