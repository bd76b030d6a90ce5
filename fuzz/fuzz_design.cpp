// Design-file import into an empty device tree.
#include "FuzzSupport.h"
#include "HRoot.h"
#include "XTKWHandler.h"
#include "MProject.h"

// Each input gets a fresh root while the project is kept between inputs, and deferred deletions
// run before that root is destroyed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::application();
    static MProject project;
    HRoot root;
    importDesignContent(&root, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), false,
                        &project);
    Fuzz::flushDeletions();
    return 0;
}
