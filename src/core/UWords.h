#pragma once

#include <QStringView>

// Words of a device line or a node title, as splitting at every single
// white-space character gives them, without building the whole list: a
// meter line carries hundreds of levels and only its first words are asked.
class UWords
{
public:
    // The piece at index (blank pieces count), or a null view past the last.
    static QStringView at(QStringView text, int index);
};
