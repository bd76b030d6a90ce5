#pragma once
#include <QByteArray>
#include <QString>

// The bytes of files read again and again unchanged: a control template is
// read at every drop of its entry, and one in the resources is inflated at
// every open. A file is read again when its size or modification time
// differs from those it was read with.
class UFileCache
{
public:
    // False, with the file's error in *error, when the file cannot be opened.
    static bool read(const QString &path, QByteArray *bytes, QString *error = nullptr);
};
