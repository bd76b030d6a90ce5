/*
 * Caches a translation and renews it when a global change counter has moved on. Each text() call
 * makes sure the running application is watched for language events, then compares the counter
 * with the value its cached text was made at.
 */
#include "HTranslatedText.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>

#include <atomic>

namespace {

// Starts at 1 while a new text holds generation 0, so the first text() call translates.
std::atomic<quint64> changes{1};

// Counts the language changes the application announces to itself.
class LanguageWatch : public QObject
{
public:
    explicit LanguageWatch(QObject *pParent)
        : QObject(pParent)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange)
            ++changes;
        return false;
    }
};

void watchLanguage()
{
    static QPointer<QCoreApplication> pWatched;
    QCoreApplication *pApp = QCoreApplication::instance();
    // Other threads skip this, as an event filter must live in the thread of the object it
    // watches.
    if (!pApp || pWatched == pApp || QThread::currentThread() != pApp->thread())
        return;
    pApp->installEventFilter(new LanguageWatch(pApp));
    pWatched = pApp;
    // Texts made before this application existed were made without its translators.
    ++changes;
}

} // namespace

HTranslatedText::HTranslatedText(const char *context, const char *source)
    : m_context(context)
    , m_source(source)
{
}

quint64 HTranslatedText::languageGeneration()
{
    watchLanguage();
    return changes.load(std::memory_order_relaxed);
}

const QString &HTranslatedText::text() const
{
    const quint64 generation = languageGeneration();
    if (m_generation != generation) {
        m_text = QCoreApplication::translate(m_context, m_source);
        m_generation = generation;
    }
    return m_text;
}
