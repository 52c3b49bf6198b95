#pragma once

#include <QDialog>

class QLabel;
class LinkLabel;

// The About window: the maker, the program's file version and three memory figures, taken once when the
// window is made. It lives for one showing.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget *parent = nullptr);

    // Test seam: where the memory figures come from.
    static QString meminfoPath;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showVersionAndMemory();

    QLabel *m_label2 = nullptr;
    QLabel *m_physMem = nullptr;
    QLabel *m_freeRes = nullptr;
    QLabel *m_freeForApp = nullptr;
    LinkLabel *m_link = nullptr;
};
