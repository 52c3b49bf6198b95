// The INI engine's parse: no crash on any bytes, and writing what was read is stable.
#include "FuzzInput.h"
#include "IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const IniFile ini =
        IniFile::fromBytes(QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    const QByteArray once = ini.toBytes();
    fuzzCheck(IniFile::fromBytes(once).toBytes() == once);

    IniFile edited = IniFile::fromBytes(once);
    for (const QString &key : edited.sectionKeys(QStringLiteral("Orders"))) {
        (void)edited.readInteger(QStringLiteral("Orders"), key, 0);
        (void)edited.readDateTime(QStringLiteral("Orders"), key, 0.0);
    }
    edited.writeString(QStringLiteral("Orders"), QStringLiteral("MaxLabelNumber"), QStringLiteral("7"));
    edited.deleteKey(QStringLiteral("Orders"), QStringLiteral("Worker_1"));
    fuzzCheck(IniFile::fromBytes(edited.toBytes())
                  .readInteger(QStringLiteral("Orders"), QStringLiteral("MaxLabelNumber"), 0) == 7);
    return 0;
}
