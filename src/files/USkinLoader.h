#pragma once
#include <QString>
#include <QStringList>

class QObject;

// Finds and reads the skin and accent files under ":/skins/": every entry of
// a file becomes a property of the target (the QML root object). Also reads
// the skin and accent list files.
class USkinLoader
{
public:
    static constexpr const char *FallbackSkin = "Light";
    static constexpr const char *FallbackAccent = "Blue";

    explicit USkinLoader(QObject *target = nullptr);

    void setTarget(QObject *target) { m_pTarget = target; }
    QObject *target() const { return m_pTarget; }

    static QString skinPath(const QString &name);
    // A name without a file becomes "Light".
    static void validateSkin(QString &name);
    // Loads the file of the name (changed in place when it has none); true
    // when the file opened, whatever the parse gave.
    bool loadSkin(QString &name);
    // The same for a caller whose name must stay as it is.
    bool loadSkin(const QString &name);
    static bool readList(const QString &path, QStringList *list);

private:
    QObject *m_pTarget = nullptr;
};
