#pragma once

class QCoreApplication;

// Qt's own texts in German: the buttons of its dialogs (print, colour, file), the edit menu of every text field
// and the like, from Qt's translation qtbase_de. Qt's widgets also follow German regional settings (month and
// day names of the calendars, paper sizes in millimetres). Returns whether the translation was found.
bool installQtTranslation(QCoreApplication &app);
