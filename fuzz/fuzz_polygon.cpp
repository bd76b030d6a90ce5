// Polygon vertex text and JSON from panel files and the QML side, and the
// picture path of a panel link: parse, write back, hit-test and insert.
#include "WPolygon.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    WPolygon polygon;
    switch (data[0] % 3) {
    case 0:
        polygon.parseVertexText(QString::fromUtf8(bytes));
        break;
    case 1:
        polygon.saveVertices(bytes);
        break;
    default:
        WWidget::localImageSource(QString::fromUtf8(bytes));
        return 0;
    }
    WPolygon back;
    back.parseVertexText(polygon.vertexText());
    back.saveVertices(polygon.getVertexJson().toUtf8());
    polygon.containsPoint(5, 5);
    polygon.vertexIndexAt(15, 15);
    // Without a model the insert only finds its edge.
    polygon.editWidget(12, 12, Qt::ControlModifier, 1);
    polygon.insertVertex(1, 1, int(polygon.vertices().size()));
    polygon.removeVertex(0);
    return 0;
}
