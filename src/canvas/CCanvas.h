#pragma once

#include <QString>
#include <QVariant>

#include <functional>

class CDocument;
class QObject;
class QQuickView;
class QWindow;
class XmlWriter;

// The settings of the canvas as a whole: target device and screen, the pixel
// size that follows from them, skin and accent, the QML shell's top and
// bottom rows, centring and scale switches. Writes and reads the "Canvas"
// element of a panel file and remembers the last device choice.
class CCanvas
{
public:
    CCanvas();
    virtual ~CCanvas();

    void resetForLoad();
    void setAttribute(const QString &name, const QString &text);
    void onAttributeRead(const QString &name);
    bool write(XmlWriter *writer) const;
    void reset();
    int computePixelSize();
    bool loadDesktop(QQuickView *view);
    void applySkin();
    void loadSkinList(const QString &name);
    void setQmlProperty(const QString &name, const QVariant &value);
    QString qmlProperty(const QString &name) const;
    void setSize(float diagonal);
    void setAspect(float aspect);
    void setDevice(const QString &device);
    void runSetupDialog();
    void refresh();
    void saveDefaults() const;
    void loadDefaults();
    void updateScaleMultiply();

    void setModel(CDocument *model) { m_pModel = model; }
    CDocument *model() const { return m_pModel; }

    // The QML root object whose "topRow" and "bottomRow" properties the
    // canvas reads and writes.
    void setQmlRoot(QObject *root) { m_pQmlRoot = root; }
    QObject *qmlRoot() const;

    // Where the logical DPI of the view's window comes from; tests set a
    // fixed value. The default asks the window's screen (72 without one).
    using DpiProvider = std::function<float(QWindow *)>;
    static void setDpiProvider(DpiProvider provider);

    // Runs the canvas-setup dialog on the canvas: sets it up, runs it modally
    // and answers whether it was accepted. The dialog lives above the canvas,
    // so the application installs it; without one the settings stay.
    using SetupDialog = std::function<bool(CCanvas *canvas)>;
    static void setSetupDialog(SetupDialog dialog);

    static bool isAcceptedRowFile(const QString &text);

    QString device() const { return m_device; }
    float size() const { return m_diagonal; }
    float aspect() const { return m_aspect; }
    int orientation() const { return m_orientation; }
    void setOrientation(int orientation) { m_orientation = orientation; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    bool horizcenter() const { return m_horizcenter; }
    void setHorizcenter(bool on) { m_horizcenter = on; }
    QString skin() const { return m_skin; }
    QString accent() const { return m_accent; }
    void setAccent(const QString &accent) { m_accent = accent; }
    QString text() const { return m_text; }
    QString previousDevice() const { return m_previousDevice; }
    float previousSize() const { return m_previousDiagonal; }
    float previousAspect() const { return m_previousAspect; }
    bool multiplyScaleFactor() const { return m_multiplyScaleFactor; }
    bool knownDevice() const { return m_knownDevice; }
    void setKnownDevice(bool known) { m_knownDevice = known; }
    QQuickView *view() const { return m_pView; }

private:
    QString m_device;
    float m_diagonal = 6.0f;
    float m_aspect = 1.7777778f;
    int m_orientation = 1;
    int m_width = 200;
    int m_height = 300;
    bool m_horizcenter = true;
    QString m_skin = QStringLiteral("Light");
    QString m_accent = QStringLiteral("Blue");
    QString m_text;
    CDocument *m_pModel = nullptr;
    QString m_previousDevice;
    float m_previousDiagonal = 6.0f;
    float m_previousAspect = 1.7777778f;
    bool m_multiplyScaleFactor = true;
    bool m_knownDevice = false;
    QQuickView *m_pView = nullptr;
    QObject *m_pQmlRoot = nullptr;
};
