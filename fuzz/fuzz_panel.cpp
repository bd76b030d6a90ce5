// Panel-file reading into the canvas model with the real QML widgets, so
// that geometry and widget properties reach the items they set.
#include "PanelReading.h"
#include "VQmlFrame.h"
#include "WDelegate.h"
#include "WWidgetFactory.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

// The QML engine keeps objects in its JavaScript heap, which the leak checker
// does not scan, so everything only that heap holds would be reported as
// lost. This harness looks for memory errors and undefined behaviour; leaks
// of the reader are looked for by fuzz_panel_model, which has no QML.
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=0";
}

namespace {
struct Canvas : Fuzz::PanelTargets
{
    Canvas()
    {
        frame.registerTypes();
        auto *factory = new WWidgetFactory;
        factory->setContext(frame.engine()->rootContext());
        factory->setParentItem(frame.contentItem());
        WDelegate::instance()->setFactory(factory);
    }
    VQmlFrame frame;
};

Canvas &shared()
{
    Fuzz::application();
    static Canvas *pShared = new Canvas;
    return *pShared;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::readPanel(shared(), QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
