#pragma once

#include <functional>

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for one line of text; characters outside the allowed set are removed as soon as they enter the field.
// Created once and reused for every question.
class NameInputDialog : public QDialog
{
    Q_OBJECT

public:
    explicit NameInputDialog(QWidget *parent = nullptr);

    // Whether the character c may stay in the field right after the character before (0 at the start).
    using CharRule = std::function<bool(char32_t c, char32_t before)>;

    // Shows the window modally; 1 for OK, 2 for Cancel (also Escape and the window's close button).
    int askText(const QString &startText, const QString &title, const QString &prompt, int maxLength, CharRule allowed);
    // The same with the characters that may stand in the field given as a set.
    int askText(const QString &startText, const QString &title, const QString &prompt, int maxLength,
                const QString &allowedChars);

    // The field's text; still there after the window closed.
    QString text() const;

    QLineEdit *edtString() const { return m_edtString; }
    QLabel *lblString() const { return m_lblString; }
    QPushButton *btnBottomOK() const { return m_btnBottomOK; }
    QPushButton *btnBottomCancel() const { return m_btnBottomCancel; }

protected:
    bool event(QEvent *e) override;
    void reject() override;

private:
    void focusField();
    void filterInput();

    QFrame *m_pnlClient = nullptr;
    QFrame *m_pnlBottom = nullptr;
    QLabel *m_lblString = nullptr;
    QLineEdit *m_edtString = nullptr;
    QPushButton *m_btnBottomOK = nullptr;
    QPushButton *m_btnBottomCancel = nullptr;
    CharRule m_allowed;
};
