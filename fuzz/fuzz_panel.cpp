// Panel-file reading into the canvas model with the real QML widgets, so
// that geometry and widget properties reach the items they set. Then, as the
// application goes on with what it read: each control's property panel loads
// its geometry, and each drop list takes its own values back as device
// replies, bound as read and bound to a parameter-set list.
#include "DPropDialog.h"
#include "HNode.h"
#include "PanelReading.h"
#include "TTransform.h"
#include "VQmlFrame.h"
#include "WDelegate.h"
#include "WDropList.h"
#include "WWidgetFactory.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

#include <memory>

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
    static Canvas *pShared = [] {
        Fuzz::logAsTheApplication();
        return new Canvas;
    }();
    return *pShared;
}

class ReplyTransform : public TTransform
{
public:
    void replyInt(int &value) const override { value = reply; }
    void answer(int value)
    {
        reply = value;
        emit replyValueReady();
    }
    int reply = 0;
};

void answerOwnValues(WDropList *list)
{
    TTransform *own = list->transform();
    ReplyTransform transform;
    list->setTransform(&transform);
    const QList<int> values = list->values();
    for (int value : values)
        transform.answer(value);
    HNode *bound = list->node();
    HNode setList;
    setList.setTitle(QStringLiteral("PSetList"));
    list->setNode(&setList);
    for (int value : values)
        transform.answer(value);
    list->setNode(bound);
    list->setTransform(own);
}

// At most this many panels a run, so that a file of many controls stays fast.
constexpr int MaxPanels = 16;

void visitControls(CComposite &composite, int &panels)
{
    for (CControl *control : composite.children()) {
        if (auto *inner = qobject_cast<CComposite *>(control)) {
            visitControls(*inner, panels);
            continue;
        }
        for (WWidget *widget : control->widgets()) {
            if (auto *list = qobject_cast<WDropList *>(widget))
                answerOwnValues(list);
            if (panels >= MaxPanels)
                continue;
            ++panels;
            std::unique_ptr<QWidget> panel(widget->createPropertiesDialog(nullptr));
            if (auto *dialog = qobject_cast<DPropDialog *>(panel.get()))
                dialog->loadGeometry();
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::readPanel(shared(), QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)),
                    [](CComposite &read) {
                        int panels = 0;
                        visitControls(read, panels);
                    });
    return 0;
}
