#pragma once
#include <QString>

// A translated text asked for once per node and question, as the category
// texts of the device tree are: translated once and again only after the
// application's language changed (a translator installed or removed).
class HTranslatedText
{
public:
    // Both strings must outlive the object (string literals).
    HTranslatedText(const char *context, const char *source);

    const QString &text() const;
    // Grows with each language change the application announces.
    static quint64 languageGeneration();

private:
    const char *m_context;
    const char *m_source;
    mutable QString m_text;
    mutable quint64 m_generation = 0;
};
