// The image and drop-site elements of panel files: every element text read
// into a widget, then the element written back.
#include "WDropSite.h"
#include "WImage.h"
#include "XmlWriter.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

namespace {
const char *const kNames[] = {"x", "y", "width", "height", "z", "id", "link", "path", "imagesize",
                              "backgroundFillMode", "imageOpacity", "maxCachedImageWidth", "type",
                              "child", "title", "scale"};

// Each line is one element: its first byte picks the name, the rest is the text.
template<class Widget>
void feed(Widget &widget, const QByteArray &bytes, const char *key)
{
    // A plain object stands for the QML root: its properties are made as set.
    QObject root;
    widget.setTypeKey(QLatin1String(key));
    widget.setRootItem(&root);
    widget.init(&root);
    for (const QByteArray &line : bytes.split('\n')) {
        if (line.isEmpty())
            continue;
        const char *name = kNames[uint8_t(line.at(0)) % (sizeof(kNames) / sizeof(kNames[0]))];
        widget.processAttribute(QLatin1String(name), QString::fromUtf8(line.mid(1)));
    }
    QByteArray out;
    XmlWriter writer;
    writer.setByteArray(&out);
    widget.saveXml(&writer);
    writer.flush();
    widget.setRootItem(nullptr);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (data[0] % 2) {
        WImage image;
        feed(image, bytes, "image");
    } else {
        WDropSite site;
        feed(site, bytes, "dropsite");
    }
    return 0;
}
