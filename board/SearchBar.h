#pragma once

#include <functional>

#include <QFrame>

class BoardCanvas;
class BoardController;
class BoardSearch;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QTimer;
class SearchHitModel;
struct SearchHit;

// The search field above the board (Ctrl+F): as the user types, the panels of the orders found are marked and
// listed beside the field with their dates. Return and F3 jump to the next hit, Shift+Return and Shift+F3 to the
// one before, scrolling the board to it and changing what hides it; Escape closes the field and takes the marks
// away.
class SearchBar : public QFrame
{
    Q_OBJECT

public:
    SearchBar(BoardSearch &search, BoardController &board, BoardCanvas &canvas, QWidget *parent = nullptr);

    // Brings every order of the file into memory (the archive filter "Alle Aufträge"), for a hit the filter
    // hides; returns whether they are. Unset, such a hit is only listed.
    void setShowAllOrders(std::function<bool()> showAll) { m_showAll = std::move(showAll); }

    // Shows the field with its text selected and the keyboard in it, and marks the hits of that text.
    void openSearch();
    // Hides the field and takes the marks off the board; the keyboard goes back to the board.
    void closeSearch();

    void showNextHit();
    void showPreviousHit();
    // Jumps to the hit at this place of the list.
    void showHit(int place);
    // The hit jumped to last, -1 before the first jump of a text.
    int currentHit() const { return m_current; }

    QLineEdit *field() const { return m_field; }
    QListView *hitList() const { return m_list; }
    QLabel *countLabel() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Searches the text typed again and marks the hits.
    void searchAgain();
    void setCurrent(int place);
    void refreshMarks();

    BoardSearch &m_search;
    BoardController &m_board;
    BoardCanvas &m_canvas;
    std::function<bool()> m_showAll;
    SearchHitModel *m_model = nullptr;
    QLineEdit *m_field = nullptr;
    QLabel *m_count = nullptr;
    QListView *m_list = nullptr;
    QTimer *m_afterChange = nullptr; // searches again a moment after the orders changed
    int m_current = -1;
    int m_currentNumber = 0; // the label number of the current hit, kept across a new search
};
