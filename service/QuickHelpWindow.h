#pragma once

#include <QDialog>

class QPlainTextEdit;
class LinkLabel;

// The quick help window: a portrait and a text that asks the user to contact the maker. One instance serves
// the whole run; every showing puts the text in anew.
class QuickHelpWindow : public QDialog
{
    Q_OBJECT

public:
    explicit QuickHelpWindow(QWidget *parent = nullptr);

    // Fills the text and shows the window modally.
    void showHelp();

    static QString helpText();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPlainTextEdit *m_memo = nullptr;
    LinkLabel *m_link = nullptr;
};
