/*
 * Shows a long read-only text by keeping it whole and laying out just the lines in view, again for
 * every paint, click or cursor step. splitLines() scans a new text once and notes sparse line
 * starts; lineStart() and lineEnd() later find a line from the nearest of these. The scroll bar's
 * value is the index of the first line shown, so painting, hit testing and cursor movement start
 * there. The selection lies between m_anchor and m_cursor, in either order. A change of text, size
 * or font must be followed by updateScrollBar(), as each can alter how many lines fit.
 */
#include "ConflictBox.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>

namespace {

// The blank around the text, as a plain text box leaves it.
constexpr int Margin = 4;

// splitLines() repeats this set in its vector comparison. The two must agree, or the counted lines
// would differ from those lineEnd() and nextLine() walk over.
bool endsLine(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x2029 || c == 0x2028;
}

// Characters a plain text box gives back otherwise: a no-break space as a blank.
QString plain(QString text)
{
    // One character replaces one, so lengths and columns stay valid; selectedText() cuts its
    // result by columns of the unconverted text.
    text.replace(QChar(QChar::Nbsp), QLatin1Char(' '));
    return text;
}

} // namespace

ConflictBox::ConflictBox(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Lines wrap at the viewport's width, so there is nothing to scroll to sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    // m_lineCount is still 0, so this empty text does not count as a repeat. It sets up the one
    // empty line and the first checkpoint that the other methods rely on.
    setText(QString());
}

ConflictBox::~ConflictBox() = default;

void ConflictBox::setText(const QString &text)
{
    // the same text kept from the last fill is known equal without comparing its megabytes
    if (m_lineCount > 0 && ((text.constData() == m_text.constData() && text.size() == m_text.size()) ||
                            (text.isEmpty() && m_text.isEmpty()) || text == m_text))
        return;
    m_text = text;
    splitLines();
    // Old positions may name lines or columns the new text lacks, so they go before anything is
    // laid out or painted from them.
    m_anchor = m_cursor = {};
    m_selecting = false;
    updateScrollBar();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    Q_EMIT textChanged();
}

// Checkpoint k holds the start of line k * CheckpointLines. A text that ends in a line break gets
// a last, empty line, which starts at the text's size.
void ConflictBox::splitLines()
{
    m_checkpoints.assign(1, 0);
    m_lineCount = 1;
    m_plain = true;
    const char16_t *const chars = reinterpret_cast<const char16_t *>(m_text.constData());
    const qsizetype size = m_text.size();
    qsizetype start = 0;
    // called for each line end and no-break space, in text order
    const auto special = [&](qsizetype i) {
        if (i < start) // the "\n" of a "\r\n"
            return;
        const char16_t c = chars[i];
        if (c != QChar::Nbsp) {
            start = c == u'\r' && i + 1 < size && chars[i + 1] == u'\n' ? i + 2 : i + 1;
            // Before the increment, m_lineCount is the index of the line that begins at start.
            // When it is 64, that line's start becomes checkpoint 1.
            if (m_lineCount++ % CheckpointLines == 0)
                m_checkpoints.push_back(start);
        }
        // Other line ends and no-break spaces are changed on the way out, so toPlainText() can
        // then no longer hand back m_text itself.
        if (c != u'\n')
            m_plain = false;
    };
    qsizetype i = 0;
#if defined(__SSE2__)
    // eight characters at a time: most of them are none of those looked for
    const __m128i lineFeed = _mm_set1_epi16(u'\n');
    const __m128i carriageReturn = _mm_set1_epi16(u'\r');
    const __m128i noBreakSpace = _mm_set1_epi16(static_cast<short>(QChar::Nbsp));
    const __m128i lineSeparator = _mm_set1_epi16(static_cast<short>(QChar::LineSeparator));
    const __m128i paragraphSeparator = _mm_set1_epi16(static_cast<short>(QChar::ParagraphSeparator));
    // The bound keeps each 8-character load inside the text; the load itself needs no alignment.
    for (; i + 8 <= size; i += 8) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(chars + i));
        const __m128i hits = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi16(x, lineFeed), _mm_cmpeq_epi16(x, carriageReturn)),
            _mm_or_si128(_mm_cmpeq_epi16(x, noBreakSpace),
                         _mm_or_si128(_mm_cmpeq_epi16(x, lineSeparator), _mm_cmpeq_epi16(x, paragraphSeparator))));
        // two bits for each character found
        for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits)); mask != 0;) {
            // Character 3 of the group sets bits 6 and 7: the lowest set bit is 6, half of it
            // gives 3, and clearing both bits moves on to the next hit. Going from low to high
            // keeps the text order that special() needs.
            const int bit = std::countr_zero(mask);
            special(i + bit / 2);
            mask &= ~(3u << bit);
        }
    }
#endif
    // Takes the last characters, up to seven, after the vector loop, or the whole text where that
    // loop is not built in.
    for (; i < size; ++i) {
        if (endsLine(chars[i]) || chars[i] == QChar::Nbsp)
            special(i);
    }
}

QString ConflictBox::linesText(int first, int last) const
{
    QString result;
    // Looked up once; from here each line's start follows from the end of the one before, so a
    // long range costs a single walk.
    qsizetype start = lineStart(first);
    for (int line = first; line <= last; ++line) {
        const qsizetype end = lineEnd(start);
        if (line > first)
            result += QLatin1Char('\n');
        result += QStringView(m_text).sliced(start, end - start);
        start = nextLine(end);
    }
    return plain(std::move(result));
}

QString ConflictBox::toPlainText() const
{
    return m_plain ? m_text : linesText(0, lineCount() - 1);
}

QString ConflictBox::selectedText() const
{
    // Positions compare by line, then by column, so a selection made backwards gives the same
    // range.
    const Position from = std::min(m_anchor, m_cursor);
    const Position to = std::max(m_anchor, m_cursor);
    if (from == to)
        return QString();
    // The end must be cut first, while its distance from the end of the joined text is still
    // known. With "abcdef" selected from 2 to 4, first(6 - (6 - 4)) leaves "abcd" and sliced(2)
    // gives "cd". The same steps serve one line or many.
    const QString lines = linesText(from.line, to.line);
    // the last line cut at the end of the selection, the first at its start
    return lines.first(lines.size() - (lineLength(to.line) - to.column)).sliced(from.column);
}

int ConflictBox::topLine() const
{
    return verticalScrollBar()->value();
}

void ConflictBox::selectAll()
{
    // Set directly rather than through moveCursor(), so the view does not jump to the end of the
    // text.
    m_anchor = {};
    m_cursor = {lineCount() - 1, lineLength(lineCount() - 1)};
    viewport()->update();
    offerSelection();
}

void ConflictBox::copy() const
{
    // With nothing selected the clipboard keeps what it holds.
    if (hasSelection())
        QApplication::clipboard()->setText(selectedText());
}

qsizetype ConflictBox::lineEnd(qsizetype start) const
{
    const qsizetype size = m_text.size();
    const QChar *const chars = m_text.constData();
    qsizetype i = start;
    while (i < size && !endsLine(chars[i].unicode()))
        ++i;
    return i;
}

// Takes the index of a line's end, not its start. A "\r\n" is stepped over as one break, and at
// the end of the text the result stays at its size.
qsizetype ConflictBox::nextLine(qsizetype end) const
{
    if (end >= m_text.size())
        return m_text.size();
    const QChar *const chars = m_text.constData();
    return chars[end] == u'\r' && end + 1 < m_text.size() && chars[end + 1] == u'\n' ? end + 2 : end + 1;
}

qsizetype ConflictBox::lineStart(int line) const
{
    qsizetype start = m_checkpoints[static_cast<std::size_t>(line / CheckpointLines)];
    for (int i = line % CheckpointLines; i > 0; --i)
        start = nextLine(lineEnd(start));
    return start;
}

QStringView ConflictBox::lineText(int line) const
{
    const qsizetype start = lineStart(line);
    // The view points into m_text and leaves out the line break; it must not be used after the
    // text is replaced.
    return QStringView(m_text).sliced(start, lineEnd(start) - start);
}

qreal ConflictBox::textWidth() const
{
    // At least 1, so that a box narrower than its margins still gives the layout a positive width.
    return std::max(1, viewport()->width() - 2 * Margin);
}

qreal ConflictBox::layoutLine(QTextLayout &layout, int line) const
{
    // Replaces what the layout held, so callers can reuse one object from line to line; afterwards
    // it describes the last line given. An empty line still yields one visual line with a height.
    layout.setText(lineText(line).toString());
    layout.setFont(font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine textLine = layout.createLine(); textLine.isValid(); textLine = layout.createLine()) {
        // The width decides where the text wraps, so it must be set before the height is read.
        textLine.setLineWidth(textWidth());
        textLine.setPosition(QPointF(0, height));
        height += textLine.height();
    }
    layout.endLayout();
    return height;
}

void ConflictBox::updateScrollBar()
{
    // The bar counts lines, as in a plain text box: the highest first line is the one from which the last
    // lines fill the box. Only those last lines are laid out.
    const qreal room = viewport()->height() - 2 * Margin;
    int top = lineCount() - 1;
    qreal used = 0;
    QTextLayout layout;
    while (top >= 0) {
        used += layoutLine(layout, top);
        if (used > room)
            break;
        --top;
    }
    // With 100 lines of which the last 10 fit, the loop stops at 89 and the highest first line is
    // 90. If all fit, top ends at -1 and the range is 0. If even the last line is too tall, top +
    // 1 would be past the end, hence the upper limit.
    const int highest = std::min(lineCount() - 1, top + 1);
    const int page = std::max(1, static_cast<int>(room / std::max(1, fontMetrics().lineSpacing())));
    verticalScrollBar()->setRange(0, std::max(0, highest));
    verticalScrollBar()->setPageStep(page);
    verticalScrollBar()->setSingleStep(1);
}

void ConflictBox::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QPalette &pal = palette();
    const Position from = std::min(m_anchor, m_cursor);
    const Position to = std::max(m_anchor, m_cursor);
    QTextLayout layout;
    qreal y = Margin;
    // Stops below the viewport's edge, so the cost depends on the lines shown, not on the length
    // of the text.
    for (int line = topLine(); line < lineCount() && y < viewport()->height(); ++line) {
        const qreal height = layoutLine(layout, line);
        QList<QTextLayout::FormatRange> selections;
        if (from != to && line >= from.line && line <= to.line) {
            const int begin = line == from.line ? from.column : 0;
            // a selection that goes on past the line's end takes its break too, shown as one blank
            const int end = line == to.line ? to.column : lineLength(line) + 1;
            QTextLayout::FormatRange range;
            range.start = begin;
            range.length = end - begin;
            range.format.setBackground(pal.brush(QPalette::Highlight));
            range.format.setForeground(pal.brush(QPalette::HighlightedText));
            selections.append(range);
        }
        painter.setPen(pal.color(QPalette::Text));
        layout.draw(&painter, QPointF(Margin, y), selections);
        // The cursor shows only with focus, which is why both focus handlers repaint.
        if (line == m_cursor.line && hasFocus())
            layout.drawCursor(&painter, QPointF(Margin, y), m_cursor.column);
        y += height;
    }
}

void ConflictBox::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new width wraps lines differently and a new height holds a different number of them.
    updateScrollBar();
}

void ConflictBox::scrollContentsBy(int, int)
{
    // The bar moves by lines of varying height, not by pixels, so the view is painted anew instead
    // of being shifted.
    viewport()->update();
}

ConflictBox::Position ConflictBox::positionAt(QPoint point) const
{
    if (point.y() < Margin)
        return {topLine(), 0};
    QTextLayout layout;
    qreal y = Margin;
    int line = topLine();
    for (; line < lineCount(); ++line) {
        const qreal height = layoutLine(layout, line);
        // The last line also takes points below its end, and the last visual line of any line does
        // the same in the loop below.
        if (point.y() < y + height || line == lineCount() - 1) {
            for (int i = 0; i < layout.lineCount(); ++i) {
                const QTextLine textLine = layout.lineAt(i);
                if (point.y() < y + textLine.y() + textLine.height() || i == layout.lineCount() - 1)
                    return {line, textLine.xToCursor(point.x() - Margin)};
            }
        }
        y += height;
        if (y > viewport()->height())
            break;
    }
    line = std::min(line, lineCount() - 1);
    // Reached when the point lies below the lines that fill the box, as in a drag past the bottom:
    // the end of the last line laid out.
    return {line, lineLength(line)};
}

ConflictBox::Position ConflictBox::verticalStep(Position from, int direction) const
{
    QTextLayout layout;
    layoutLine(layout, from.line);
    const QTextLine current = layout.lineForTextPosition(from.column);
    const qreal x = current.isValid() ? current.cursorToX(from.column) : 0;
    const int visual = current.isValid() ? current.lineNumber() : 0;
    // A wrapped line is first walked within itself; only from its first or last visual line does
    // the step lead to a neighbour.
    if (visual + direction >= 0 && visual + direction < layout.lineCount())
        return {from.line, layout.lineAt(visual + direction).xToCursor(x)};
    const int line = from.line + direction;
    if (line < 0)
        return {0, 0};
    if (line >= lineCount())
        return {lineCount() - 1, lineLength(lineCount() - 1)};
    layoutLine(layout, line);
    // Going down enters the next line at its first visual line, going up enters the previous one
    // at its last.
    return {line, layout.lineAt(direction > 0 ? 0 : layout.lineCount() - 1).xToCursor(x)};
}

void ConflictBox::moveCursor(Position to, bool select)
{
    m_cursor = to;
    // With select the anchor stays, so the selection grows or shrinks at the cursor's end.
    if (!select)
        m_anchor = to;
    ensureCursorVisible();
    viewport()->update();
}

void ConflictBox::ensureCursorVisible()
{
    if (m_cursor.line < topLine()) {
        verticalScrollBar()->setValue(m_cursor.line);
        return;
    }
    // the cursor's line must end within the box: from it upwards, as many lines as fit
    const qreal room = viewport()->height() - 2 * Margin;
    QTextLayout layout;
    qreal used = 0;
    int top = m_cursor.line;
    while (top >= topLine()) {
        used += layoutLine(layout, top);
        if (used > room)
            break;
        --top;
    }
    if (top >= topLine())
        verticalScrollBar()->setValue(std::min(top + 1, m_cursor.line));
}

void ConflictBox::offerSelection() const
{
    QClipboard *clipboard = QApplication::clipboard();
    // Serves systems with a separate mouse selection, such as X11; elsewhere the text is not even
    // built.
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void ConflictBox::keyPressEvent(QKeyEvent *event)
{
    if (event == QKeySequence::Copy) {
        copy();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        selectAll();
        return;
    }
    const bool select = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    const int length = lineLength(m_cursor.line);
    Position to = m_cursor;
    switch (event->key()) {
    case Qt::Key_Left:
        // Without Shift, Left drops a selection and goes to its start; Right below goes to its
        // end.
        if (!select && hasSelection())
            to = std::min(m_anchor, m_cursor);
        else if (to.column > 0)
            --to.column;
        else if (to.line > 0)
            to = {to.line - 1, lineLength(to.line - 1)};
        break;
    case Qt::Key_Right:
        if (!select && hasSelection())
            to = std::max(m_anchor, m_cursor);
        else if (to.column < length)
            ++to.column;
        else if (to.line < lineCount() - 1)
            to = {to.line + 1, 0};
        break;
    case Qt::Key_Up:
        to = verticalStep(to, -1);
        break;
    case Qt::Key_Down:
        to = verticalStep(to, 1);
        break;
    case Qt::Key_PageUp:
        // Pages count whole text lines, not wrapped ones, and land at the start of a line.
        to = {std::max(0, to.line - verticalScrollBar()->pageStep()), 0};
        break;
    case Qt::Key_PageDown:
        to = {std::min(lineCount() - 1, to.line + verticalScrollBar()->pageStep()), 0};
        break;
    case Qt::Key_Home:
        to = control ? Position{} : Position{to.line, 0};
        break;
    case Qt::Key_End:
        to = control ? Position{lineCount() - 1, lineLength(lineCount() - 1)} : Position{to.line, length};
        break;
    default:
        // nothing can be typed into the list
        event->ignore();
        return;
    }
    moveCursor(to, select);
    if (select)
        offerSelection();
}

void ConflictBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    m_selecting = true;
    // With Shift held the old anchor stays, so a click extends the selection.
    moveCursor(positionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void ConflictBox::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_selecting)
        return;
    const QPoint point = event->position().toPoint();
    // dragged past the top or the bottom, the list scrolls on
    if (point.y() < 0)
        verticalScrollBar()->setValue(topLine() - 1);
    else if (point.y() > viewport()->height())
        verticalScrollBar()->setValue(topLine() + 1);
    // Read after the scrolling, so it refers to the new first line. The mouse selection is offered
    // on release, not for every move, as its text may be large.
    m_cursor = positionAt(point);
    viewport()->update();
}

void ConflictBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_selecting) {
        m_selecting = false;
        offerSelection();
    }
}

void ConflictBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // the word under the mouse
    const Position at = positionAt(event->position().toPoint());
    const QStringView text = lineText(at.line);
    // Hyphens and dots join a word: a double click inside "12.5-B, x" selects "12.5-B" and stops
    // at the comma.
    const auto inWord = [&](int i) { return text[i].isLetterOrNumber() || text[i] == u'-' || text[i] == u'.'; };
    int begin = at.column;
    int end = at.column;
    while (begin > 0 && inWord(begin - 1))
        --begin;
    while (end < text.size() && inWord(end))
        ++end;
    m_anchor = {at.line, begin};
    m_cursor = {at.line, end};
    viewport()->update();
    offerSelection();
}

void ConflictBox::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QAction *copyAction = menu.addAction(QStringLiteral("Kopieren"), this, &ConflictBox::copy);
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setEnabled(hasSelection());
    QAction *all = menu.addAction(QStringLiteral("Alles auswählen"), this, &ConflictBox::selectAll);
    all->setShortcut(QKeySequence::SelectAll);
    // Runs until the menu closes, so the local menu outlives its actions. The keys themselves are
    // handled in keyPressEvent().
    menu.exec(event->globalPos());
}

void ConflictBox::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void ConflictBox::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void ConflictBox::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    // Another font changes line heights and wrapping, and with them the highest first line.
    if (event->type() == QEvent::FontChange)
        updateScrollBar();
}
