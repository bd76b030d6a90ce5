/*
 * Holds the size, device and look of the canvas, and moves them between the document, the settings
 * and the QML side. While a document loads, setAttribute stores each value and onAttributeRead
 * waits for the orientation to apply the skin and compute the pixel size, so the order in which
 * write puts the values out matters. The setup dialog works through the setters, which remember
 * the previous values for updateScaleMultiply. Skins and signals go through the model and are
 * skipped without one.
 */
#include "CCanvas.h"

#include "CanvasLogging.h"
#include "CDocument.h"
#include "UFileNumbers.h"
#include "USettingsStores.h"
#include "USkinLoader.h"
#include "XmlWriter.h"

#include <QDir>
#include <QFile>
#include <QQuickView>
#include <QScreen>
#include <QSettings>
#include <QTextStream>
#include <QUrl>

#include <cmath>

namespace {
const QString kDesktopQml = QStringLiteral(":/qml/QmlDesktop.qml");
const QString kSkinList = QStringLiteral(":/skins/SkinList.txt");

float screenDpi(QWindow *window)
{
    QScreen *screen = window ? window->screen() : nullptr;
    return screen ? float(screen->logicalDotsPerInch()) : 72.0f;
}

// Shared by all canvases and created on first use, so it is ready whenever setDpiProvider or
// computePixelSize is first called.
CCanvas::DpiProvider &dpiProvider()
{
    static CCanvas::DpiProvider provider = screenDpi;
    return provider;
}

// No tablet is larger, nor narrower; beyond these the pixel size would
// overflow an int.
constexpr float MaxDiagonal = 200.0f;
// Aspect is the long side divided by the short side.
constexpr float MaxAspect = 20.0f;
constexpr double MaxPixels = 1 << 20;

float readMeasure(const QString &name, const QString &text, float fallback, float max)
{
    const std::optional<float> value = UFileNumbers::finiteFloat(text);
    // Zero, negative and too large values all end at the fallback, which is a fixed default and
    // not the value the canvas had before.
    if (value && *value > 0.0f && *value <= max)
        return *value;
    qCWarning(lcCanvas).noquote() << QStringLiteral("Canvas %1 \"%2\" is out of range; %3 is used.")
                                         .arg(name, text)
                                         .arg(double(fallback));
    return fallback;
}

// The value is bounded before the cast, because converting a double that does not fit an int is
// undefined. Sizes set by setSize or loadDefaults do not pass through readMeasure, so this bound
// also covers them; NaN and infinity give 0.
int toPixels(double value)
{
    return std::isfinite(value) ? int(qBound(0.0, value, MaxPixels)) : 0;
}

bool parseFlag(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value != 0;
}

CCanvas::SetupDialog &setupDialog()
{
    static CCanvas::SetupDialog dialog;
    return dialog;
}
} // namespace

CCanvas::CCanvas() = default;

CCanvas::~CCanvas() = default;

void CCanvas::setDpiProvider(DpiProvider provider)
{
    // An empty provider restores the screen's own resolution, so the stored function can always be
    // called.
    dpiProvider() = provider ? std::move(provider) : DpiProvider(screenDpi);
}

// Sets the starting values for attributes that a document may leave out. The skin, accent and text
// are not touched here.
void CCanvas::resetForLoad()
{
    m_diagonal = 6.0f;
    m_aspect = 1.7777778f;
    m_orientation = 1;
    m_horizcenter = true;
    m_device.clear();
    m_multiplyScaleFactor = true;
    m_previousDevice.clear();
    m_knownDevice = false;
}

bool CCanvas::isAcceptedRowFile(const QString &text)
{
    // The single "?" is accepted without being a file name.
    if (text == QLatin1String("?"))
        return true;
    // The shell loads the row's file itself, so only QML shipped inside the
    // application may be named here.
    const QUrl url(text);
    if (url.scheme() != QLatin1String("qrc"))
        return false;
    const QString path = url.path();
    // The path has to equal its cleaned form, which rules out ".." and doubled slashes. For
    // example, "qrc:/qml/Row.qml" has the path "/qml/Row.qml" and is accepted if ":/qml/Row.qml"
    // exists in the resources.
    if (!path.startsWith(QLatin1Char('/')) || !path.endsWith(QLatin1String(".qml"))
        || QDir::cleanPath(path) != path)
        return false;
    return QFile::exists(QLatin1Char(':') + path);
}

void CCanvas::setAttribute(const QString &name, const QString &text)
{
    if (name == QLatin1String("size")) {
        m_diagonal = readMeasure(name, text, 6.0f, MaxDiagonal);
    } else if (name == QLatin1String("device")) {
        // A device also resets the skin and accent, so the document's own skin and accent must be
        // read after it or they would be lost; write keeps that order.
        m_device = text;
        loadSkinList(QStringLiteral("Light"));
        m_accent = QStringLiteral("Blue");
    } else if (name == QLatin1String("skin")) {
        loadSkinList(text);
    } else if (name == QLatin1String("accent")) {
        m_accent = text;
    } else if (name == QLatin1String("aspect")) {
        m_aspect = readMeasure(name, text, 1.7777778f, MaxAspect);
    } else if (name == QLatin1String("orientation")) {
        // Text that is no number gives 0, which computePixelSize treats like every value other
        // than 1: the long side becomes the width.
        m_orientation = text.toInt();
    } else if (name == QLatin1String("text")) {
        m_text = text;
    } else if (name == QLatin1String("horizcenter")) {
        m_horizcenter = parseFlag(text);
    } else if (name == QLatin1String("topRow") || name == QLatin1String("bottomRow")) {
        if (isAcceptedRowFile(text))
            setQmlProperty(name, text);
        else
            qCWarning(lcCanvas) << "Ignoring" << name
                                << "that names no QML file of the application:" << text;
    } else if (name == QLatin1String("multiplyScaleFactor")) {
        m_multiplyScaleFactor = parseFlag(text);
    }
}

void CCanvas::onAttributeRead(const QString &name)
{
    // write puts the orientation after the device, skin, accent, size, aspect and rows, so all of
    // these are known when it arrives. Reacting to one value applies the skin once instead of
    // after each change.
    if (name != QLatin1String("orientation"))
        return;
    applySkin();
    if (m_pModel)
        emit m_pModel->reloadCanvas();
    computePixelSize();
}

bool CCanvas::write(XmlWriter *writer) const
{
    if (!writer)
        return false;
    writer->writeStartElement(QStringLiteral("Canvas"));
    writer->writeStartElementNamed(QStringLiteral("Property"), QStringLiteral("attributes"));
    writer->writeTextElement(QStringLiteral("device"), m_device);
    writer->writeTextElement(QStringLiteral("skin"), m_skin);
    writer->writeTextElement(QStringLiteral("accent"), m_accent);
    writer->writeFloatElement(QStringLiteral("size"), m_diagonal);
    writer->writeFloatElement(QStringLiteral("aspect"), m_aspect);
    // The rows are not kept in this class; they are read back from the QML side, where
    // setAttribute put them.
    writer->writeTextElement(QStringLiteral("topRow"), qmlProperty(QStringLiteral("topRow")));
    writer->writeTextElement(QStringLiteral("bottomRow"), qmlProperty(QStringLiteral("bottomRow")));
    writer->writeIntElement(QStringLiteral("orientation"), m_orientation);
    writer->writeTextElement(QStringLiteral("text"), m_text);
    writer->writeIntElement(QStringLiteral("horizcenter"), m_horizcenter ? 1 : 0);
    writer->writeIntElement(QStringLiteral("multiplyScaleFactor"), m_multiplyScaleFactor ? 1 : 0);
    writer->writeEndElement(QStringLiteral("Property"));
    writer->writeEndElement(QStringLiteral("Canvas"));
    return true;
}

void CCanvas::reset()
{
    // The fixed defaults come first, then the stored settings replace the size, aspect,
    // orientation and device. The other order would discard the settings.
    resetForLoad();
    loadDefaults();
    if (m_pModel) {
        emit m_pModel->resetCanvas();
        emit m_pModel->reloadCanvas();
    }
    computePixelSize();
}

int CCanvas::computePixelSize()
{
    // Without a view the resolution is 0, so both sides become 0 until loadDesktop has supplied
    // one.
    const float dpi = m_pView ? dpiProvider()(m_pView) : 0.0f;
    // With short side s and long side a * s, the squared diagonal is s * s * (a * a + 1), which is
    // solved for s here. A 6 inch canvas with aspect 1.7778 has a short side of about 2.94 inches;
    // at 72 dpi that gives 211 by 376 pixels after truncation.
    const float d = (m_diagonal * m_diagonal) / (m_aspect * m_aspect + 1.0f);
    const float e = float(std::sqrt(double(d)) * dpi);
    const int shortSide = toPixels(double(e));
    const int longSide = toPixels(double(m_aspect * e));
    // Orientation 1 is upright: the short side is the width.
    if (m_orientation == 1) {
        m_width = shortSide;
        m_height = longSide;
    } else {
        m_width = longSide;
        m_height = shortSide;
    }
    return m_height;
}

bool CCanvas::loadDesktop(QQuickView *view)
{
    if (!view)
        return false;
    // The view is stored and the size computed before the file check, so both are available even
    // when this returns false.
    m_pView = view;
    computePixelSize();
    if (!QFile::exists(kDesktopQml)) {
        qCDebug(lcCanvas) << "File at" << kDesktopQml << "does not exist.";
        return false;
    }
    // The path already starts with a colon, so putting "qrc" in front gives a complete resource
    // URL.
    view->setSource(QUrl(QStringLiteral("qrc") + kDesktopQml));
    return true;
}

void CCanvas::applySkin()
{
    // Applying the skin and accent files goes through the document; nothing
    // without one.
    if (!m_pModel)
        return;
    // An unknown accent falls back to the default accent; loaded in its
    // place, the fallback skin would turn a dark canvas light.
    QStringList accents;
    USkinLoader::readList(QStringLiteral(":/skins/AccentList.txt"), &accents);
    if (!accents.contains(m_accent)) {
        qCWarning(lcCanvas) << "No accent file for" << m_accent << "; using"
                            << USkinLoader::FallbackAccent;
        // The field itself is changed, so the document is later written with the fallback accent.
        m_accent = QString::fromLatin1(USkinLoader::FallbackAccent);
    }
    // The accent is applied after the skin, and the images are reloaded once both are in place.
    m_pModel->applySkinFile(m_skin);
    m_pModel->applySkinFile(m_accent);
    m_pModel->reloadSkinImages();
}

// Picks the named skin if the list has it and the first one listed otherwise. If the list cannot
// be read or is empty, the current skin stays.
void CCanvas::loadSkinList(const QString &name)
{
    QStringList skins;
    if (!USkinLoader::readList(kSkinList, &skins) || skins.isEmpty())
        return;
    m_skin = skins.contains(name) ? name : skins.first();
}

QObject *CCanvas::qmlRoot() const
{
    return m_pQmlRoot;
}

void CCanvas::setQmlProperty(const QString &name, const QVariant &value)
{
    // Without an explicit root the canvas talks to the shell's interface
    // object, which the model hub holds.
    const QByteArray key = name.toUtf8();
    if (m_pQmlRoot)
        m_pQmlRoot->setProperty(key.constData(), value);
    else if (m_pModel)
        m_pModel->setQmlRootProperty(key.constData(), value);
}

// Looks in the same place as setQmlProperty, the explicit root first and then the model; with
// neither the result is empty.
QString CCanvas::qmlProperty(const QString &name) const
{
    const QByteArray key = name.toUtf8();
    if (m_pQmlRoot)
        return m_pQmlRoot->property(key.constData()).toString();
    return m_pModel ? m_pModel->qmlProperty(key.constData()).toString() : QString();
}

// Only one earlier value is kept, so calling this twice makes updateScaleMultiply compare the last
// two sizes, not the first and the last.
void CCanvas::setSize(float diagonal)
{
    m_previousDiagonal = m_diagonal;
    m_diagonal = diagonal;
}

void CCanvas::setAspect(float aspect)
{
    m_previousAspect = m_aspect;
    m_aspect = aspect;
}

void CCanvas::setDevice(const QString &device)
{
    m_previousDevice = m_device;
    m_device = device;
}

// The dialog is shared by all canvases and is handed in from outside; an empty function removes
// it.
void CCanvas::setSetupDialog(SetupDialog dialog)
{
    setupDialog() = std::move(dialog);
}

void CCanvas::runSetupDialog()
{
    if (!setupDialog()) {
        qCWarning(lcCanvas) << "No canvas setup dialog is installed";
        return;
    }
    // A false result ends here: no signal is sent and no defaults are saved.
    if (!setupDialog()(this))
        return;
    // Has to follow the dialog, since it compares the values set there with the previous ones.
    updateScaleMultiply();
    if (m_pModel)
        emit m_pModel->reloadCanvas();
    computePixelSize();
    applySkin();
    saveDefaults();
}

void CCanvas::refresh() {}

void CCanvas::saveDefaults() const
{
    const auto settings = USettingsStores::mainStore();
    // Numbers are stored as text, which loadDefaults converts back. The skin and accent are not
    // among the saved defaults.
    settings->setValue(QLatin1String(USettingsStores::CanvasSize), QVariant(m_diagonal).toString());
    settings->setValue(QLatin1String(USettingsStores::CanvasAspect), QVariant(m_aspect).toString());
    settings->setValue(QLatin1String(USettingsStores::CanvasOrientation),
                       QVariant(m_orientation).toString());
    settings->setValue(QLatin1String(USettingsStores::CanvasDevice), m_device);
}

void CCanvas::loadDefaults()
{
    const auto settings = USettingsStores::mainStore();
    m_diagonal = settings->value(QLatin1String(USettingsStores::CanvasSize), 6.0f).toFloat();
    m_aspect =
        settings->value(QLatin1String(USettingsStores::CanvasAspect), 1.7777777777777777).toFloat();
    m_orientation =
        int(settings->value(QLatin1String(USettingsStores::CanvasOrientation), 1u).toUInt());
    m_device =
        settings
            ->value(QLatin1String(USettingsStores::CanvasDevice), QStringLiteral("User Defined"))
            .toString();
}

void CCanvas::updateScaleMultiply()
{
    // With the same device, a size going from 6 to 7 turns the factor on, and an unchanged size
    // and aspect turn it off. A different device takes the value of m_knownDevice, whatever the
    // sizes are.
    if (m_device == m_previousDevice) {
        // A NaN compares unequal, so it counts as a change.
        m_multiplyScaleFactor =
            !(m_diagonal == m_previousDiagonal) || !(m_aspect == m_previousAspect);
    } else {
        m_multiplyScaleFactor = m_knownDevice;
    }
}
