// A custom device list file loaded into the device list editor, as "Load From
// External File" reads it. Every row it keeps must be a valid device, the
// list saved to the settings must read back into the same rows, and an
// exported file must load back into the same entries.
// Input: the file's bytes; the first byte picks how the warnings are answered.
#include "CustomDeviceEntry.h"
#include "DCustomDevicesEditDialog.h"
#include "DDeviceList.h"
#include "UFileDialog.h"
#include "USettingsStores.h"

#include "FuzzSupport.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>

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

QString scratch(const char *name)
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/builder-devices-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/builder-devices-XXXXXX"));
    return dir.filePath(QLatin1String(name));
}

QStringList rowsOf(DCustomDevicesEditDialog &editor)
{
    QStringList rows;
    auto *list = editor.findChild<QListWidget *>(QStringLiteral("m_pDeviceList"));
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows;
}

void click(DCustomDevicesEditDialog &editor, const char *name)
{
    editor.findChild<QPushButton *>(QLatin1String(name))->click();
}

void load(DCustomDevicesEditDialog &editor, const QString &path)
{
    UFileDialog::TestHook files;
    files.answer(path);
    click(editor, "m_pLoadFromFileButton");
}

void checkValid(const CustomDeviceEntry &entry)
{
    if (entry.name.isEmpty() || entry.name.contains(QLatin1Char('\t'))
        || entry.name.contains(QLatin1Char('\n')) || entry.diagonal < DDeviceList::MinDiagonal
        || entry.diagonal > DDeviceList::MaxDiagonal || entry.aspectRatio < DDeviceList::MinRatio
        || entry.aspectRatio > DDeviceList::MaxRatio || !(entry.heightPortion >= 0.01f)
        || !(entry.widthPortion >= 0.01f))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::application();
    if (size == 0)
        return 0;
    USettingsStores::mainStore()->remove(QLatin1String(USettingsStores::CustomDevices));
    const QString input = scratch("input.txt");
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        file.write(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    }
    const bool metric = data[0] & 1;
    UMessageBox::TestHook boxes;
    // Bit 1 goes on after every warning; otherwise the first one aborts.
    if (data[0] & 2) {
        for (int i = 0; i < 64; ++i)
            boxes.answer(QMessageBox::Ok);
    }

    DCustomDevicesEditDialog editor(nullptr, metric);
    load(editor, input);
    const QList<CustomDeviceEntry> entries = editor.entries();
    if (rowsOf(editor).size() != entries.size())
        std::abort();
    for (int i = 0; i < entries.size(); ++i) {
        checkValid(entries.at(i));
        if (rowsOf(editor).at(i) != entries.at(i).displayLine(metric))
            std::abort();
    }

    // Saved on this PC: the next editor reads the same rows.
    editor.findChild<QDialogButtonBox *>(QStringLiteral("m_pDialogButtonBox"))
        ->button(QDialogButtonBox::Save)
        ->click();
    DCustomDevicesEditDialog reopened(nullptr, metric);
    if (rowsOf(reopened) != rowsOf(editor))
        std::abort();
    // The canvas dialog lists every stored device.
    if (DDeviceList::customDevices().size() != size_t(entries.size()))
        std::abort();

    // Carried to another PC: the exported file loads into the same stored lines.
    if (!entries.isEmpty()) {
        const QString exported = scratch("exported.txt");
        {
            UFileDialog::TestHook files;
            files.answer(exported);
            click(reopened, "m_pSaveToFileButton");
        }
        USettingsStores::mainStore()->remove(QLatin1String(USettingsStores::CustomDevices));
        DCustomDevicesEditDialog other(nullptr, metric);
        load(other, exported);
        const QList<CustomDeviceEntry> carried = other.entries();
        if (carried.size() != reopened.entries().size())
            std::abort();
        for (int i = 0; i < carried.size(); ++i) {
            if (carried.at(i).storageLine() != reopened.entries().at(i).storageLine())
                std::abort();
        }
    }
    Fuzz::flushDeletions();
    return 0;
}
