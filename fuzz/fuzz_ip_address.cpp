// A device address as a design or panel file holds it, shown in the address
// dialog: the address OK answers must be a dotted quad of octets 0 to 255,
// the same octets the fields show, before and after the user edits one.
// Input: the address text (UTF-8).
#include "DIPAddressChangeDialog.h"

#include "FuzzSupport.h"

#include <QSpinBox>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The dialog's widgets load the font configuration once; fontconfig keeps it
// to the end of the process, which is no leak of ours.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace {

QSpinBox *field(DIPAddressChangeDialog &dialog, int n)
{
    return dialog.findChild<QSpinBox *>(QStringLiteral("m_pIPAddressField%1SpinBox").arg(n));
}

// Aborts unless the answer is four octets 0 to 255 equal to the fields.
void checkShownIsAnswered(DIPAddressChangeDialog &dialog)
{
    const QStringList parts = dialog.ipAddress().split(QLatin1Char('.'));
    if (parts.size() != 4)
        std::abort();
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const int octet = parts.at(i).toInt(&ok, 10);
        if (!ok || octet < 0 || octet > 255 || parts.at(i) != QString::number(octet))
            std::abort();
        if (!field(dialog, i + 1) || field(dialog, i + 1)->value() != octet)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::application();
    static DIPAddressChangeDialog *pDialog = new DIPAddressChangeDialog;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // Both ends of the fields' range: a field already at the limit reports no change.
    for (const char *before : {"0.0.0.0", "255.255.255.255"}) {
        pDialog->setIpAddress(QString::fromLatin1(before));
        pDialog->setIpAddress(text);
        checkShownIsAnswered(*pDialog);
        // The user edits one octet; the others are answered as shown.
        field(*pDialog, 4)->setValue((field(*pDialog, 4)->value() + 1) % 256);
        checkShownIsAnswered(*pDialog);
    }
    return 0;
}
