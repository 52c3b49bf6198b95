#pragma once

#include <QFrame>

class BoardCanvas;
class BoardScrollArea;

// The window's centre: the board in its scroll area with its context menu, and the bar below it that shifts
// the view or centres it on today. It reports what the user asks for and changes nothing.
class BoardColumn : public QFrame
{
    Q_OBJECT

public:
    explicit BoardColumn(QWidget *parent = nullptr);

    BoardScrollArea *scrollArea() const { return m_scrollArea; }
    BoardCanvas *canvas() const;
    // Puts a bar above the board (the search).
    void addBarAbove(QWidget *bar);

Q_SIGNALS:
    void newOrderRequested();
    void shiftLeftRequested();
    void todayRequested();
    void shiftRightRequested();
    // The board's room changed: it is drawn again for it.
    void resized();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    BoardScrollArea *m_scrollArea = nullptr;
};
