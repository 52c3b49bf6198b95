#include "QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool installQtTranslation(QCoreApplication &app)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    QLocale::setDefault(german);
    auto *translator = new QTranslator(&app);
    if (!translator->load(german, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Without it Qt's texts stay English; the program's own texts are German all the same.
        delete translator;
        qWarning("Qt's German translation (qtbase_de) was not found.");
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}
