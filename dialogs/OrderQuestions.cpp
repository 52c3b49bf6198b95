#include "OrderQuestions.h"

#include "MyMessageDLGForm.h"

bool confirmOrderDeletion()
{
    return MyMessageDlg(QStringLiteral("Soll der Auftrag gelöscht werden? Dies kann nicht rückgängig gemacht werden."),
                        dkQuestion, dbYes | dbNo) == drYes;
}
