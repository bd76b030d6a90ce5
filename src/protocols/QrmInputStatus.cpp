/*
 * Turns the selected position into a pointer that lasts only while `sources` is unchanged.
 */
#include "QrmInputStatus.h"

const QrmSourceEntry *QrmInputStatus::selectedSourceEntry() const
{
    if (selectedSource < 0 || selectedSource >= sources.size())
        return nullptr;
    return &sources.at(selectedSource);
}
