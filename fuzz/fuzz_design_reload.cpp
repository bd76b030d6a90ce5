// Design-file import followed by a reload of a second design into that tree.
// The input is split at the first form feed: the part before it is imported,
// the part after it reloaded; without one, the input is both.
#include "FuzzSupport.h"
#include "HRoot.h"
#include "XTKWHandler.h"
#include "MProject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::application();
    static MProject project;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype cut = input.indexOf('\f');
    const QByteArray first = cut < 0 ? input : input.left(cut);
    const QByteArray second = cut < 0 ? input : input.mid(cut + 1);
    HRoot root;
    importDesignContent(&root, first, false, &project);
    importDesignContent(&root, second, true, &project);
    Fuzz::flushDeletions();
    return 0;
}
