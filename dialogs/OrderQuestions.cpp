#include "OrderQuestions.h"

#include "MessageDialog.h"

bool confirmOrderDeletion()
{
    return showMessageDialog(
               QStringLiteral("Soll der Auftrag gelöscht werden? Dies kann nicht rückgängig gemacht werden."),
               DialogKind::Question, DialogButton::Yes | DialogButton::No) == DialogResult::Yes;
}
