#include "OrderQuestions.h"

#include "MessageDialog.h"

bool confirmOrderDeletion()
{
    return showMessageDialog(
               QStringLiteral("Soll der Auftrag gelöscht werden? Dies kann nicht rückgängig gemacht werden."),
               dkQuestion, dbYes | dbNo) == drYes;
}
