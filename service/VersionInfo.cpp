/*
 * fromEntries() sorts a list of names and values into the struct's fields by a table of member
 * pointers, and versionInfo() feeds it the entries of BuildIdentity once and hands out copies. A
 * new field needs a row in that table, or its entry is ignored.
 */
#include "VersionInfo.h"

#include "BuildIdentity.h"

namespace {

constexpr qsizetype MaxLength = 127;

} // namespace

VersionInfo VersionInfo::fromEntries(const QList<std::pair<QString, QString>> &entries)
{
    VersionInfo info;
    const std::pair<const char *, QString VersionInfo::*> fields[] = {
        {"CompanyName", &VersionInfo::CompanyName},       {"FileDescription", &VersionInfo::FileDescription},
        {"FileVersion", &VersionInfo::FileVersion},       {"InternalName", &VersionInfo::InternalName},
        {"LegalCopyright", &VersionInfo::LegalCopyright}, {"OriginalFilename", &VersionInfo::OriginalFilename},
        {"ProductName", &VersionInfo::ProductName},       {"ProductVersion", &VersionInfo::ProductVersion},
    };
    for (const auto &[name, value] : entries) {
        if (value.isEmpty())
            continue;
        for (const auto &[fieldName, member] : fields) {
            // Names must match in case too. If a name comes twice, the later value that is not
            // empty wins.
            if (name == QLatin1String(fieldName))
                info.*member = value.left(MaxLength);
        }
    }
    return info;
}

VersionInfo versionInfo()
{
    // Built at the first call. The language lets one thread do this while others wait, which
    // matters because the message thread calls here too.
    static const VersionInfo info = [] {
        QList<std::pair<QString, QString>> entries;
        for (const auto &entry : BuildIdentity::VersionEntries)
            entries.append({QString::fromUtf8(entry.name), QString::fromUtf8(entry.value)});
        return VersionInfo::fromEntries(entries);
    }();
    return info;
}
