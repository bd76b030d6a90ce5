/*
 * Declares a QML item that holds what a dial pad button shows and how far a press has come, and
 * that builds two child items, a face and labels, from components handed to it. Getters written
 * inline return a stored field; those only declared here belong to values with a bit in m_set or
 * are worked out from other properties. QML sees a change only through the notify signals, so a
 * computed value needs its signal whenever something it depends on moves. The press itself is kept
 * as a state name plus two flags.
 */
#pragma once

#include "WInterfaceFollower.h"

#include <QColor>
#include <QQuickItem>

class QQmlComponent;

// The properties of a dial pad's button. A pad makes twenty of them, and a
// default that follows another value (the interface's colours, the width,
// the border, the image-only flag) is computed when read until the property
// is set, instead of being a binding made for every button.
class WDialerKey : public QQuickItem, public WInterfaceFollower
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(
        QString secondaryText READ secondaryText WRITE setSecondaryText NOTIFY secondaryTextChanged)
    Q_PROPERTY(QString imageText READ imageText WRITE setImageText NOTIFY imageTextChanged)
    Q_PROPERTY(qreal buttonTextSize READ buttonTextSize WRITE setButtonTextSize NOTIFY
                   buttonTextSizeChanged)
    Q_PROPERTY(
        qreal radiusFactor READ radiusFactor WRITE setRadiusFactor NOTIFY radiusFactorChanged)
    Q_PROPERTY(bool hasText READ hasText WRITE setHasText NOTIFY hasTextChanged)
    Q_PROPERTY(bool hasImage READ hasImage WRITE setHasImage NOTIFY hasImageChanged)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY textColorChanged)
    Q_PROPERTY(QColor imageTextColor READ imageTextColor WRITE setImageTextColor NOTIFY
                   imageTextColorChanged)
    Q_PROPERTY(QColor secondaryTextColor READ secondaryTextColor WRITE setSecondaryTextColor NOTIFY
                   secondaryTextColorChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY borderColorChanged)
    Q_PROPERTY(int borderWidth READ borderWidth WRITE setBorderWidth NOTIFY borderWidthChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY
                   backgroundColorChanged)
    Q_PROPERTY(QString imageNormal READ imageNormal WRITE setImageNormal NOTIFY imageNormalChanged)
    Q_PROPERTY(QString imageWhenPressed READ imageWhenPressed WRITE setImageWhenPressed NOTIFY
                   imageWhenPressedChanged)
    Q_PROPERTY(qreal imageSize READ imageSize WRITE setImageSize NOTIFY imageSizeChanged)
    Q_PROPERTY(
        bool imageAlignTop READ imageAlignTop WRITE setImageAlignTop NOTIFY imageAlignTopChanged)
    Q_PROPERTY(bool isImageOnlyButton READ isImageOnlyButton WRITE setIsImageOnlyButton NOTIFY
                   isImageOnlyButtonChanged)
    Q_PROPERTY(QColor colorWhenPressed READ colorWhenPressed WRITE setColorWhenPressed NOTIFY
                   colorWhenPressedChanged)
    Q_PROPERTY(
        QColor colorWhenHeld READ colorWhenHeld WRITE setColorWhenHeld NOTIFY colorWhenHeldChanged)
    Q_PROPERTY(
        QString shrinkMargin READ shrinkMargin WRITE setShrinkMargin NOTIFY shrinkMarginChanged)
    // "PRESSED", "HELD" or "RELEASED", and what the press has done so far.
    Q_PROPERTY(QString buttonState READ buttonState WRITE setButtonState NOTIFY buttonStateChanged)
    Q_PROPERTY(bool wasHeld READ wasHeld WRITE setWasHeld NOTIFY wasHeldChanged)
    Q_PROPERTY(bool wasPressed READ wasPressed WRITE setWasPressed NOTIFY wasPressedChanged)
    // How long a press lasts before heldFiveSeconds; tests shorten it.
    Q_PROPERTY(
        int fiveSecondsMs READ fiveSecondsMs WRITE setFiveSecondsMs NOTIFY fiveSecondsMsChanged)
    // How far the pressed face is drawn in; the face writes it, the image and
    // labels follow it.
    Q_PROPERTY(qreal inset READ inset WRITE setInset NOTIFY insetChanged)
    Q_PROPERTY(bool showsPressedImage READ showsPressedImage NOTIFY showsPressedImageChanged)
    // The face is made on the first press, or at once for a button whose face
    // shows at rest; the labels only for a button that has one.
    Q_PROPERTY(bool showsFace READ showsFace NOTIFY showsFaceChanged)
    Q_PROPERTY(bool showsLabels READ showsLabels NOTIFY showsLabelsChanged)
    // Made while shown, the face below the image and the labels above it:
    // the button makes them itself rather than through a loader each.
    Q_PROPERTY(QQmlComponent *faceComponent READ faceComponent WRITE setFaceComponent)
    Q_PROPERTY(QQmlComponent *labelsComponent READ labelsComponent WRITE setLabelsComponent)
    Q_PROPERTY(QQuickItem *face READ face NOTIFY faceChanged)

public:
    explicit WDialerKey(QQuickItem *parent = nullptr);
    ~WDialerKey() override;

    QString text() const { return m_text; }
    void setText(const QString &text);
    QString secondaryText() const { return m_secondaryText; }
    void setSecondaryText(const QString &text);
    QString imageText() const { return m_imageText; }
    void setImageText(const QString &text);
    // Not inline like its neighbours, because until ButtonTextSizeSet is in m_set the stored 0 is
    // no size to draw with. Code inside the class should call this getter and not read
    // m_buttonTextSize.
    qreal buttonTextSize() const;
    void setButtonTextSize(qreal size);
    qreal radiusFactor() const { return m_radiusFactor; }
    void setRadiusFactor(qreal factor);
    bool hasText() const { return m_hasText; }
    void setHasText(bool has);
    bool hasImage() const { return m_hasImage; }
    void setHasImage(bool has);
    // The same holds for the colours that have a bit in Followed: the field is an invalid QColor
    // until the setter has run, so a direct read of the field gives no usable colour.
    QColor textColor() const;
    void setTextColor(const QColor &color);
    QColor imageTextColor() const;
    void setImageTextColor(const QColor &color);
    QColor secondaryTextColor() const;
    void setSecondaryTextColor(const QColor &color);
    QColor borderColor() const;
    void setBorderColor(const QColor &color);
    int borderWidth() const { return m_borderWidth; }
    void setBorderWidth(int width);
    // Has no bit in Followed, so it depends on nothing else and is transparent until set.
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    QString imageNormal() const { return m_imageNormal; }
    void setImageNormal(const QString &path);
    QString imageWhenPressed() const { return m_imageWhenPressed; }
    void setImageWhenPressed(const QString &path);
    qreal imageSize() const { return m_imageSize; }
    void setImageSize(qreal size);
    bool imageAlignTop() const { return m_imageAlignTop; }
    void setImageAlignTop(bool top);
    bool isImageOnlyButton() const { return m_isImageOnlyButton; }
    void setIsImageOnlyButton(bool imageOnly);
    QColor colorWhenPressed() const;
    void setColorWhenPressed(const QColor &color);
    QColor colorWhenHeld() const;
    void setColorWhenHeld(const QColor &color);
    QString shrinkMargin() const;
    void setShrinkMargin(const QString &margin);

    QString buttonState() const { return m_buttonState; }
    // The state is a plain string, so the compiler does not catch a misspelt name. Compare with
    // the exact upper-case words given at the property.
    void setButtonState(const QString &state);
    bool wasHeld() const { return m_wasHeld; }
    void setWasHeld(bool held);
    bool wasPressed() const { return m_wasPressed; }
    void setWasPressed(bool pressed);
    int fiveSecondsMs() const { return m_fiveSecondsMs; }
    void setFiveSecondsMs(int ms);
    qreal inset() const { return m_inset; }
    void setInset(qreal inset);
    // No field stores this answer or the next two. They are derived on each call, so a setter that
    // can alter one has to go through the change signal of that flag as well as its own.
    bool showsPressedImage() const;
    bool showsFace() const;
    bool showsLabels() const;

    QQmlComponent *faceComponent() const { return m_pFaceComponent; }
    // The two component properties have no notify signal, so a QML binding that reads them is not
    // told when another component is assigned.
    void setFaceComponent(QQmlComponent *component);
    QQmlComponent *labelsComponent() const { return m_pLabelsComponent; }
    void setLabelsComponent(QQmlComponent *component);
    // Null until a face has been made, so QML that reads it must allow for null and wait for
    // faceChanged. The labels have no such getter and stay private to the button.
    QQuickItem *face() const { return m_pFace; }

    // The interface's text or accent colour changed.
    void interfaceValueChanged(int value) override;

signals:
    void textChanged();
    void secondaryTextChanged();
    void imageTextChanged();
    void buttonTextSizeChanged();
    void radiusFactorChanged();
    void hasTextChanged();
    void hasImageChanged();
    // For a colour that follows the interface this signal has two causes: the property was set, or
    // the colour it follows changed. Without the second, QML would keep the old colour, since no
    // binding links the two.
    void textColorChanged();
    void imageTextColorChanged();
    void secondaryTextColorChanged();
    void borderColorChanged();
    void borderWidthChanged();
    void backgroundColorChanged();
    void imageNormalChanged();
    void imageWhenPressedChanged();
    void imageSizeChanged();
    void imageAlignTopChanged();
    void isImageOnlyButtonChanged();
    void colorWhenPressedChanged();
    void colorWhenHeldChanged();
    void shrinkMarginChanged();
    void buttonStateChanged();
    void wasHeldChanged();
    void wasPressedChanged();
    void fiveSecondsMsChanged();
    void insetChanged();
    void showsPressedImageChanged();
    void showsFaceChanged();
    void showsLabelsChanged();
    void faceChanged();

protected:
    // Qt Quick calls this once the initial QML properties have been assigned, so the components
    // and the texts that decide which parts are needed are known by then. Before it, they may
    // arrive in any order.
    void componentComplete() override;
    // Called when the item's position or size changes. A default that follows the width has no
    // binding to refresh it, so this is where a new width becomes known.
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    // The defaults that follow another value, each until its property is set.
    enum Followed : unsigned {
        // One bit for each followed property, so that a single unsigned can record them all.
        // Setting the text colour and the shrink margin, for instance, gives 1 + 64 = 65. A new
        // followed property needs the next free bit, 1u << 8.
        TextColorSet = 1u << 0,
        ImageTextColorSet = 1u << 1,
        SecondaryTextColorSet = 1u << 2,
        BorderColorSet = 1u << 3,
        ColorWhenPressedSet = 1u << 4,
        ColorWhenHeldSet = 1u << 5,
        ShrinkMarginSet = 1u << 6,
        ButtonTextSizeSet = 1u << 7,
    };
    // A set bit leaves a non-zero number, which converts to true. With m_set at 65,
    // ShrinkMarginSet gives 64 and so true, while BorderColorSet gives 0 and so false.
    bool isSet(Followed which) const { return m_set & which; }
    // Const because the colour getters are const. That is why the field recording the lookup is
    // mutable.
    const WInterfaceFollowers *colours() const;
    QColor interfaceText() const;
    QColor interfaceAccent() const;
    // Runs a change and tells what a derived flag did with it.
    template<typename Change>
    void withDerived(Change change);
    void updateParts();
    // The flag picks the stacking: the face belongs below the image and the labels above it.
    QQuickItem *make(QQmlComponent *component, bool below);
    // Takes the pointer by reference, so that the caller's own field can be cleared and does not
    // go on naming an item that is gone.
    static void dispose(QQuickItem *&item);
    // Shared by the setters of followed colours. The caller passes the colour shown before the
    // change, because the field does not hold it while the default is still being followed. The
    // signal comes as a member pointer, so one body can serve several properties.
    void setFollowed(Followed which, QColor &member, const QColor &color, const QColor &was,
                     void (WDialerKey::*changed)());

    QString m_text;
    QString m_secondaryText;
    QString m_imageText;
    QString m_imageNormal;
    QString m_imageWhenPressed;
    QString m_shrinkMargin;
    QString m_buttonState = QStringLiteral("RELEASED");
    // Default-constructed colours are invalid, which is not the same as transparent. Whether one
    // was set is told by m_set and not by testing the colour.
    QColor m_textColor;
    QColor m_imageTextColor;
    QColor m_secondaryTextColor;
    QColor m_borderColor;
    QColor m_backgroundColor = Qt::transparent;
    QColor m_colorWhenPressed;
    QColor m_colorWhenHeld;
    // Stands for nothing until its bit is set. The three values after it are real defaults, used
    // as they are.
    qreal m_buttonTextSize = 0;
    qreal m_radiusFactor = 0.5;
    qreal m_imageSize = 0.75;
    qreal m_inset = 0;
    int m_borderWidth = 1;
    int m_fiveSecondsMs = 5000;
    // Starts with no bit set, so all eight followed properties begin on their computed defaults.
    unsigned m_set = 0;
    bool m_hasText = true;
    bool m_hasImage = false;
    bool m_imageAlignTop = false;
    bool m_isImageOnlyButton = false;
    bool m_wasHeld = false;
    bool m_wasPressed = false;
    // These four are plain pointers, so they do not become null by themselves when the object they
    // name is destroyed.
    QQmlComponent *m_pFaceComponent = nullptr;
    QQmlComponent *m_pLabelsComponent = nullptr;
    QQuickItem *m_pFace = nullptr;
    QQuickItem *m_pLabels = nullptr;
    // The interface's colours, looked up once from the item's QML context.
    mutable bool m_coloursLooked = false;
};
