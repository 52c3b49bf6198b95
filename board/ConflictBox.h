#pragma once

#include <vector>

#include <QAbstractScrollArea>
#include <QString>

class QTextLayout;

// A read-only box of many lines, such as the conflict list of a busy board with hundreds of thousands of
// them. It keeps the text as it was given and where each line starts, and lays out only the lines it shows:
// filling it costs one pass over the text, however long. Long lines wrap at the box's width. The text can be
// selected by mouse and keyboard and copied; Tab leaves the box.
//
// Lines end at "\r\n", "\r", "\n" and the Unicode paragraph and line separators, as in a plain text box, and
// toPlainText() gives the lines joined by "\n".
class ConflictBox : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit ConflictBox(QWidget *parent = nullptr);
    ~ConflictBox() override;

    // Shows the text from its first line, with nothing selected. The same text again changes nothing, so that
    // the place the user scrolled to and the selection stay.
    void setText(const QString &text);
    void clear() { setText(QString()); }

    QString toPlainText() const;
    QString selectedText() const;
    bool hasSelection() const { return m_anchor != m_cursor; }
    // The number of lines, at least one (an empty box holds one empty line).
    int lineCount() const { return m_lineCount; }
    // The first line shown.
    int topLine() const;
    bool isReadOnly() const { return true; }

    void selectAll();
    void copy() const;

Q_SIGNALS:
    void textChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // A place between two characters: a line and a column in it.
    struct Position
    {
        int line = 0;
        int column = 0;
        auto operator<=>(const Position &) const = default;
    };

    // Counts the lines and notes where every CheckpointLines-th line starts.
    void splitLines();
    // Where the line that starts at the given place ends, and where the next one starts.
    qsizetype lineEnd(qsizetype start) const;
    qsizetype nextLine(qsizetype end) const;
    qsizetype lineStart(int line) const;
    QStringView lineText(int line) const;
    int lineLength(int line) const { return static_cast<int>(lineText(line).size()); }
    // The lines from one to another, both included, joined by "\n".
    QString linesText(int first, int last) const;
    // Lays out one line at the width of the box; returns its height.
    qreal layoutLine(QTextLayout &layout, int line) const;
    qreal textWidth() const;
    void updateScrollBar();
    Position positionAt(QPoint point) const;
    // The position one visual line above (-1) or below (+1), at about the same x.
    Position verticalStep(Position from, int direction) const;
    void moveCursor(Position to, bool select);
    void ensureCursorVisible();
    void offerSelection() const;

    QString m_text;
    // Only some line starts are kept: an index of every line would cost more to build than the text it
    // indexes, and a line is found from the nearest start before it in a few hundred characters.
    static constexpr int CheckpointLines = 64;
    std::vector<qsizetype> m_checkpoints;
    int m_lineCount = 0;
    bool m_plain = true; // the lines joined by "\n" are the text itself
    Position m_anchor;
    Position m_cursor;
    bool m_selecting = false;
};
