/*
 * Drives a modal dialog that edits an IPv4 address in four spin boxes, and checks its layout, its
 * tab order and how it treats the address when it closes. The tests that open the dialog hand
 * ModalDriver a callback first and then call exec(), which blocks while the callback works on the
 * open dialog. The callbacks only act and record; the comparisons follow once exec() has returned.
 * Two tests also grab the dialog into an image and count colours in regions of it to tell whether
 * something was painted there.
 */
#include <QtTest>

#include "DDownloadDialog.h"
#include "support/ModalDriver.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {

// The name is built from n, which must be 1 to 4. findChild() gives null for a name that does not
// exist, and the callers use the result at once.
QSpinBox *field(QDialog *dialog, int n)
{
    return dialog->findChild<QSpinBox *>(QStringLiteral("m_pField%1").arg(n));
}

QList<int> fieldsOf(QDialog *dialog)
{
    return {field(dialog, 1)->value(), field(dialog, 2)->value(), field(dialog, 3)->value(),
            field(dialog, 4)->value()};
}

// Colours in a region of a grab: one colour means nothing was drawn there.
int coloursIn(const QImage &image, const QRect &rect)
{
    // The rectangle must lie inside the image, as pixel() is not valid outside it; callers clip to
    // image.rect() or build on clipped regions. An empty rectangle has its bottom one above its
    // top, so the loops never run and the result is 0, which fails a "more than 1" check too.
    QSet<QRgb> colours;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

} // namespace

// Qt Test runs the private slots in the order declared here, and takes a slot ending in _data as
// the row source for the slot it is named after. Each test builds its own dialog, so no address
// carries over from one to the next.
class tst_DDownloadDialog : public QObject
{
    Q_OBJECT
private slots:
    void formAsDesigned();
    void acceptTakesTheFields();
    void cancelAndEscapeLeaveAddress_data();
    void cancelAndEscapeLeaveAddress();
    void tabWalksFieldsThenButtons();
    void grabShowsInstructionsFieldsAndButtons();
    void everyWordOfTheInstructionsShows();
};

void tst_DDownloadDialog::formAsDesigned()
{
    DDownloadDialog dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("DDownloadDialog"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Send to Mobile Device"));
    // 400 x 170, and taller only as far as the instructions need to show every word.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    // With minimum and maximum equal, a check on the minimum is a check on the one size the dialog
    // can have.
    QCOMPARE(dialog.minimumWidth(), 400);
    QVERIFY(dialog.minimumHeight() >= 170);
    QCOMPARE(dialog.font().pointSize(), 8);
    QCOMPARE(dialog.contextMenuPolicy(), Qt::NoContextMenu);
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    const QStringList texts = {"1) Configure wireless network for PC and mobile device.",
                               "2) Select Receive... from Setup menu on mobile device.",
                               "3) Enter IP address shown on mobile device in fields below.",
                               "4) Click OK."};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("label_%1").arg(i + 1))->text(),
                 texts.at(i));
    auto *group = dialog.findChild<QGroupBox *>(QStringLiteral("groupBox"));
    QCOMPARE(group->title(), QStringLiteral("Mobile Device IP Address"));
    QVERIFY(!group->isCheckable());
    for (int n = 1; n <= 4; ++n) {
        // parentWidget() is the immediate parent, so wrapping the fields in another container
        // inside the group box would fail here.
        QCOMPARE(field(&dialog, n)->parentWidget(), group);
        QCOMPARE(field(&dialog, n)->minimum(), 0);
        QCOMPARE(field(&dialog, n)->maximum(), 255);
    }
    auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    QCOMPARE(buttons->orientation(), Qt::Vertical);
    QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
}

void tst_DDownloadDialog::acceptTakesTheFields()
{
    DDownloadDialog dialog;
    dialog.address.setAddress(QHostAddress(QStringLiteral("10.1.2.3")));
    // The address is set before loadAddress() because the fields are expected to show it when the
    // dialog opens.
    dialog.loadAddress();
    QList<int> shown;
    QWidget *focus = nullptr;
    // Registered before exec(), which does not return until the dialog closes. Values leave
    // through the captured references, since a failing QCOMPARE inside the lambda would return
    // from the lambda only and let the test run on.
    ModalDriver::whenOpen(&dialog, [&] {
        shown = fieldsOf(&dialog);
        focus = dialog.focusWidget();
        field(&dialog, 4)->setValue(20);
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(shown, QList<int>({10, 1, 2, 3}));
    // Focus may be reported on the spin box or on a direct child such as its line edit, so both
    // count. The null test comes first because the last part dereferences the pointer.
    QVERIFY(focus && (focus == field(&dialog, 1) || focus->parentWidget() == field(&dialog, 1)));
    QCOMPARE(dialog.address.address(), QHostAddress(QStringLiteral("10.1.2.20")));
}

void tst_DDownloadDialog::cancelAndEscapeLeaveAddress_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel") << false;
    QTest::newRow("Escape") << true;
}

void tst_DDownloadDialog::cancelAndEscapeLeaveAddress()
{
    QFETCH(bool, escape);
    DDownloadDialog dialog;
    dialog.address.setAddress(QHostAddress(QStringLiteral("10.1.2.3")));
    dialog.loadAddress();
    ModalDriver::whenOpen(&dialog, [&] {
        // Gives the rejection something to discard: if closing this way stored the fields, the
        // address would end as 10.1.2.99.
        field(&dialog, 4)->setValue(99);
        if (escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QCOMPARE(dialog.address.address(), QHostAddress(QStringLiteral("10.1.2.3")));
}

void tst_DDownloadDialog::tabWalksFieldsThenButtons()
{
    DDownloadDialog dialog;
    dialog.address.setAddress(QHostAddress(QStringLiteral("192.168.0.1")));
    dialog.loadAddress();
    QList<QWidget *> visited;
    ModalDriver::whenOpen(&dialog, [&] {
        // Five stops: the four fields and the first button. Focus is recorded before Tab is
        // pressed, so the first entry is where the dialog puts focus on opening, and where the
        // fifth Tab lands is not looked at.
        for (int i = 0; i < 5; ++i) {
            QWidget *focus = dialog.focusWidget();
            // A spin box hands its focus to its line edit.
            while (focus && !qobject_cast<QSpinBox *>(focus) && !qobject_cast<QPushButton *>(focus)
                   && focus->parentWidget() && focus->parentWidget() != &dialog)
                focus = focus->parentWidget();
            visited << focus;
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
        }
    });
    // Nothing in the callback closes the dialog, so the test counts on ModalDriver to end exec().
    // The two grab tests below do the same.
    dialog.exec();
    QCOMPARE(visited.size(), 5);
    for (int n = 1; n <= 4; ++n)
        QCOMPARE(visited.at(n - 1), field(&dialog, n));
    // Which button comes first in a button box depends on the platform's layout, so any push
    // button of the box will do.
    QVERIFY(qobject_cast<QPushButton *>(visited.at(4)));
    QCOMPARE(visited.at(4)->parentWidget(), dialog.findChild<QDialogButtonBox *>());
}

void tst_DDownloadDialog::grabShowsInstructionsFieldsAndButtons()
{
    DDownloadDialog dialog;
    dialog.address.setAddress(QHostAddress(QStringLiteral("192.168.0.1")));
    dialog.loadAddress();
    QImage image;
    ModalDriver::whenOpen(&dialog, [&] { image = dialog.grab().toImage(); });
    dialog.exec();
    QVERIFY(!image.isNull());
    // The image is measured in device pixels and the dialog in logical ones. At a ratio of 2 the
    // grab is 800 wide, which divides back to 400.
    QCOMPARE(image.size() / image.devicePixelRatio(), dialog.size());
    QCOMPARE(dialog.width(), 400);
    const qreal ratio = image.devicePixelRatio();
    // Gives a widget's rectangle in image pixels. mapTo() is needed because the spin boxes sit
    // inside the group box, so their own position is not relative to the dialog. Clipping to the
    // image keeps a rounded edge from reaching past the last pixel.
    const auto region = [&](QWidget *w) {
        const QRect r(w->mapTo(&dialog, QPoint(0, 0)), w->size());
        return QRect((r.topLeft() * ratio), r.size() * ratio) & image.rect();
    };
    for (const char *name : {"label_1", "label_2", "label_3", "label_4", "groupBox", "buttonBox"})
        QVERIFY2(coloursIn(image, region(dialog.findChild<QWidget *>(QLatin1String(name)))) > 1,
                 name);
    // The instructions sit at the top left, the buttons at the top right, the
    // fields along the bottom, first octet at the left.
    const QRect label1 = region(dialog.findChild<QWidget *>(QStringLiteral("label_1")));
    const QRect buttons = region(dialog.findChild<QWidget *>(QStringLiteral("buttonBox")));
    const QRect group = region(dialog.findChild<QWidget *>(QStringLiteral("groupBox")));
    QVERIFY(label1.right() < buttons.left());
    // The group box may start up to two logical pixels above the bottom of the button box; the
    // slack is scaled by the ratio because both rectangles are in image pixels.
    QVERIFY(group.top() > label1.bottom() && group.top() >= buttons.bottom() - 2 * ratio);
    QVERIFY(region(field(&dialog, 1)).right() < region(field(&dialog, 2)).left());
    // Below the last label and left of the group's top edge nothing is drawn.
    const QRect gap(
        QPoint(label1.left(),
               region(dialog.findChild<QWidget *>(QStringLiteral("label_4"))).bottom() + 1),
        QPoint(label1.right(), group.top() - 1));
    // The gap can be empty: if label_4 ends at row 99 and the group starts at row 100, the height
    // is 0 and coloursIn() would return 0 instead of 1.
    if (gap.height() > 0)
        QCOMPARE(coloursIn(image, gap), 1);
}

void tst_DDownloadDialog::everyWordOfTheInstructionsShows()
{
    DDownloadDialog dialog;
    dialog.loadAddress();
    QImage image;
    ModalDriver::whenOpen(&dialog, [&] { image = dialog.grab().toImage(); });
    dialog.exec();
    QVERIFY(!image.isNull());
    // Leaves the picture in the working directory. The result of save() is not checked, so a
    // folder that cannot be written to does not fail the test.
    image.save(QStringLiteral("send-dialog.png"));
    const qreal ratio = image.devicePixelRatio();
    // geometry() is relative to the parent widget, so the comparisons below hold only while the
    // labels, the group box and the button box are all direct children of the dialog.
    const QRect group(dialog.findChild<QWidget *>(QStringLiteral("groupBox"))->geometry());
    const QRect buttons(dialog.findChild<QWidget *>(QStringLiteral("buttonBox"))->geometry());
    for (int i = 1; i <= 4; ++i) {
        auto *label = dialog.findChild<QLabel *>(QStringLiteral("label_%1").arg(i));
        // The words as the label lays them out fit in its rectangle...
        const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 10000),
                                                               Qt::TextWordWrap, label->text());
        // The height of 10000 is just room to wrap in, so the label's width alone decides the line
        // breaks. A single word too long for a line shows up as excess width, too many lines as
        // excess height.
        QVERIFY2(needed.width() <= label->width() && needed.height() <= label->height(),
                 qPrintable(label->text()));
        // ... which lies inside the dialog, clear of the fields and the buttons.
        QVERIFY(dialog.rect().contains(label->geometry()));
        QVERIFY(!label->geometry().intersects(group));
        QVERIFY(!label->geometry().intersects(buttons));
        // And the label is drawn.
        const QRect drawn(label->geometry().topLeft() * ratio, label->size() * ratio);
        QVERIFY(coloursIn(image, drawn & image.rect()) > 1);
    }
}

// Supplies main() with an application object. The moc file has to be included because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(tst_DDownloadDialog)
#include "tst_DDownloadDialog.moc"
