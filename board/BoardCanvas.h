#pragma once

#include <QScrollArea>
#include <QWidget>

#include "BoardPicture.h"

// The board picture as a widget. It is sized BoardWidth x height by the redraw and paints only what is
// exposed, so its width costs no memory. The order panels are its children and scroll with it.
class BoardCanvas : public QWidget
{
    Q_OBJECT

public:
    explicit BoardCanvas(QWidget *parent = nullptr);

    BoardPicture &picture() { return m_picture; }
    const BoardPicture &picture() const { return m_picture; }

    // Rebuilds the picture for the canvas's current height and repaints; returns TodayScrollPos.
    int rebuild(const BoardState &state, TDateTime workStart, TDateTime workStop, int selectedViewIndex);

Q_SIGNALS:
    // Right click (or the menu key) on the board itself; the owner shows the board's menu at globalPos.
    void contextMenuRequested(const QPoint &pos, const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    BoardPicture m_picture;
};

// The scroll box around the board: steps of 9 pixels and pages of 90, kept although the scroll area
// resets the steps whenever the board or the box changes size.
class BoardScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int SingleStep = 9;
    static constexpr int PageStep = 90;

    // Creates the canvas as its widget.
    explicit BoardScrollArea(QWidget *parent = nullptr);

    BoardCanvas *canvas() const { return m_canvas; }

    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applySteps();

    BoardCanvas *m_canvas;
};
