// Panel-file reading into the canvas model without a widget factory: scenes,
// panels, controls, ids, binding attributes, device bindings, connections,
// canvas settings and project texts, with the leak check on.
#include "PanelReading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::application();
    static auto *pTargets = new Fuzz::PanelTargets;
    Fuzz::readPanel(*pTargets, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
