/*
 * Lays out the worksheets as lines of text with a position and a box, in pixels of the page. pages
 * runs one Composer per worker, which turns the jobs and day lines into wrapped rows and places
 * them from top to bottom, opening pages as they fill. The head lines come last, because they name
 * the page count. Wrapping, row heights and boxes rest on the fonts from font(), so changing a
 * size there moves line and page breaks.
 */
#include "WorkSheetLayout.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTextLayout>

#include "PrintFont.h"

namespace WorkSheetLayout {

QString momentText(SerialDateTime t)
{
    // A moment of exactly 0.0 prints as a question mark instead of a date.
    if (t == 0.0)
        return QStringLiteral("?");
    static const QString Weekdays[7] = {QStringLiteral("Mo"), QStringLiteral("Di"), QStringLiteral("Mi"),
                                        QStringLiteral("Do"), QStringLiteral("Fr"), QStringLiteral("Sa"),
                                        QStringLiteral("So")};
    const DateTime::Parts p = DateTime::decode(t);
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, hence the - 1. It is 0 for an invalid
    // date, so t must decode to a valid one. The result reads "Fr 25.12.2026 08:05", with ":30"
    // added only when there are seconds.
    QString text = Weekdays[p.date.dayOfWeek() - 1] + QLatin1Char(' ') + p.date.toString(QStringLiteral("dd.MM.yyyy")) +
                   QStringLiteral(" %1:%2").arg(p.hour, 2, 10, QLatin1Char('0')).arg(p.minute, 2, 10, QLatin1Char('0'));
    if (p.second != 0)
        text += QStringLiteral(":%1").arg(p.second, 2, 10, QLatin1Char('0'));
    return text;
}

QFont font(WorkSheetLine::Style style)
{
    // A point is one pixel of the sheet, as the sheets have always been drawn.
    switch (style) {
    case WorkSheetLine::Head:
        return printFont(20);
    case WorkSheetLine::Title: {
        // Italics and underline are set afterwards because printFont clears both.
        QFont f = printFont(42, true);
        f.setItalic(true);
        f.setUnderline(true);
        return f;
    }
    case WorkSheetLine::Work:
        return printFont(32);
    case WorkSheetLine::Detail:
        break;
    }
    return printFont(22);
}

qreal lineHeight(WorkSheetLine::Style style)
{
    const QFontMetricsF metrics(font(style));
    // A font with negative leading has a line spacing below ascent plus descent, and its rows
    // would overlap; the larger value prevents that, and one pixel more keeps the cells apart.
    return std::max(metrics.lineSpacing(), metrics.ascent() + metrics.descent()) + 1;
}

QStringList wrap(const QString &paragraph, const QFont &font, qreal width)
{
    QString text = paragraph;
    // Each control character becomes one blank. This includes line breaks: addField splits its
    // values at them beforehand, but the work text and the day lines arrive whole and run on in
    // one paragraph.
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    QTextLayout layout(text, font);
    QTextOption option;
    // Breaks inside a word only when the word alone is too wide for a line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The line's start and length are settled only once its width is set, so this must come
        // before they are read.
        line.setLineWidth(width);
        // the blanks a line breaks after are not drawn
        QString piece = text.mid(line.textStart(), line.textLength());
        while (!piece.isEmpty() && piece.back().isSpace())
            piece.chop(1);
        lines << piece;
    }
    layout.endLayout();
    // The result holds at least one line, so an empty paragraph still takes up a row.
    if (lines.isEmpty())
        lines << QString();
    return lines;
}

QString pageText(const QDate &printed, int number, int count)
{
    const QString page = QStringLiteral("Seite %1 von %2").arg(number).arg(count);
    if (!printed.isValid())
        return page;
    return QStringLiteral("Gedruckt am ") + printed.toString(QStringLiteral("dd.MM.yyyy")) +
           QStringLiteral(" \u00b7 ") + page;
}

namespace {

// Line height and box height of a style.
struct Measure
{
    QFont font;
    qreal lineHeight = 0;
    qreal ascent = 0;
    // The cell alone, without the leading and the extra pixel that lineHeight includes.
    qreal boxHeight = 0;

    explicit Measure(WorkSheetLine::Style style)
        : font(WorkSheetLayout::font(style)), lineHeight(WorkSheetLayout::lineHeight(style))
    {
        const QFontMetricsF metrics(font);
        ascent = metrics.ascent();
        boxHeight = metrics.ascent() + metrics.descent();
    }

    qreal width(const QString &text) const { return QFontMetricsF(font).horizontalAdvance(text); }
    // Where the glyphs of a line reach, from its base line's start; the underline too.
    QRectF inkOf(const QString &text) const
    {
        const QFontMetricsF metrics(font);
        QRectF ink = metrics.boundingRect(text);
        // boundingRect covers the glyphs but not the underline, so its strip is joined on. Here y
        // counts down from the base line, as underlinePos does.
        if (font.underline())
            ink |= QRectF(0, metrics.underlinePos(), width(text), metrics.lineWidth());
        return ink;
    }
};

// A row of a job: one line of text, and on the first row of a field also the field's label.
struct Row
{
    WorkSheetLine::Style style = WorkSheetLine::Detail;
    QString label;
    qreal x = TextLeft;
    QString text;
};

// Lays out one worker's sheets. placeBlock decides where a block starts and when a page is full,
// placeRow puts down a row and moves m_y on, and newPage resets m_y below the title. compose moves
// the finished pages out, so an object serves for one call.
class Composer
{
public:
    Composer(const WorkSheetWorker &worker, const Head &head)
        : m_worker(worker), m_head(head), m_headFont(WorkSheetLine::Head), m_title(WorkSheetLine::Title),
          m_work(WorkSheetLine::Work), m_detail(WorkSheetLine::Detail)
    {
        qreal labels = 0;
        for (const QString &label : Labels)
            labels = std::max(labels, m_detail.width(label));
        // Values share one column, 12 pixels clear of the widest label: a widest label of 80.3
        // pixels puts it 81 + 12 = 93 pixels right of TextLeft.
        m_valueLeft = TextLeft + std::ceil(labels) + 12;
    }

    std::vector<WorkSheetPage> compose()
    {
        for (const WorkSheetJob &job : m_worker.jobs)
            placeJob(job);
        placeDays();
        // A worker with neither jobs nor day lines still gets a page with the name.
        if (m_pages.empty())
            newPage();
        const int count = int(m_pages.size());
        for (int i = 0; i < count; ++i) {
            WorkSheetPage &page = m_pages[std::size_t(i)];
            page.count = count;
            if (!m_head.period.isEmpty())
                add(page, WorkSheetLine::Head, m_headFont, QPointF(TextLeft, HeadTop), m_head.period);
            const QString right = pageText(m_head.printed, page.number, count);
            add(page, WorkSheetLine::Head, m_headFont, QPointF(TextRight - m_headFont.width(right), HeadTop), right);
        }
        return std::move(m_pages);
    }

private:
    static constexpr qreal HeadTop = 8;
    // rowsOf picks the labels by index, so their order here must match its calls.
    static inline const QStringList Labels{QStringLiteral("Zeit:"), QStringLiteral("Adresse:"),
                                           QStringLiteral("Telefon:"), QStringLiteral("Notiz:"),
                                           QStringLiteral("mit:")};

    const Measure &measure(WorkSheetLine::Style style) const
    {
        switch (style) {
        case WorkSheetLine::Head:
            return m_headFont;
        case WorkSheetLine::Title:
            return m_title;
        case WorkSheetLine::Work:
            return m_work;
        case WorkSheetLine::Detail:
            break;
        }
        return m_detail;
    }

    // boxRight stretches the box at least to that x; 0 leaves the width to the text. With the line
    // at x 100, a text 50 wide and boxRight 180, the widths are 52 and 80, and 80 wins. An empty
    // text keeps an empty box.
    static void add(WorkSheetPage &page, WorkSheetLine::Style style, const Measure &m, QPointF topLeft,
                    const QString &text, qreal boxRight = 0)
    {
        WorkSheetLine line{style, topLeft, text, {}};
        if (!text.isEmpty()) {
            // The box holds the line's cell and every glyph: an italic letter reaches out of its cell. Two pixels
            // more to the right, for a printer that draws a hair wider.
            QRectF box(topLeft.x(), topLeft.y(), std::max(m.width(text) + 2, boxRight - topLeft.x()), m.boxHeight);
            // inkOf measures from the base line, which lies ascent below topLeft, hence the shift
            // down.
            box |= m.inkOf(text).translated(topLeft.x(), topLeft.y() + m.ascent).adjusted(-1, 0, 1, 0);
            line.box = box;
        }
        page.lines.push_back(std::move(line));
    }

    void newPage()
    {
        WorkSheetPage page;
        page.worker = m_worker.worker;
        page.number = int(m_pages.size()) + 1;
        qreal y = TitleTop;
        for (const QString &line : wrap(m_worker.worker, m_title.font, TextRight - TextLeft)) {
            add(page, WorkSheetLine::Title, m_title, QPointF(TextLeft, y), line);
            y += m_title.lineHeight;
        }
        m_pages.push_back(std::move(page));
        // A name that wraps onto several lines can push the first row below FirstJobTop.
        m_pageTop = std::max(FirstJobTop, y + JobGap);
        m_y = m_pageTop;
    }

    void addField(std::vector<Row> &rows, const QString &label, const QString &value) const
    {
        // An empty value gives no row at all, so its label does not appear either.
        if (value.isEmpty())
            return;
        // "\r\n" stands first so that it counts as one break; matched singly, its two characters
        // would leave an empty row between them.
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
        // Kept across all paragraphs, so the label stands once per field and not once per
        // paragraph.
        bool first = true;
        for (const QString &paragraph : value.split(lineBreak)) {
            for (const QString &line : wrap(paragraph, m_detail.font, TextRight - m_valueLeft)) {
                rows.push_back({WorkSheetLine::Detail, first ? label : QString(), m_valueLeft, line});
                first = false;
            }
        }
    }

    std::vector<Row> rowsOf(const WorkSheetJob &job) const
    {
        std::vector<Row> rows;
        // Reads "Nr. 17: " and the work text, or "Nr. 17" alone when there is none.
        const QString work = job.workToDo.isEmpty() ? heading(job) : heading(job) + QStringLiteral(": ") + job.workToDo;
        for (const QString &line : wrap(work, m_work.font, TextRight - TextLeft))
            rows.push_back({WorkSheetLine::Work, {}, TextLeft, line});
        addField(rows, Labels[0], momentText(job.start) + QStringLiteral(" \u2013 ") + momentText(job.stop));
        addField(rows, Labels[1], job.details.addressText());
        addField(rows, Labels[2], job.details.phone);
        addField(rows, Labels[3], job.details.note);
        addField(rows, Labels[4], job.coWorkers.join(QStringLiteral(", ")));
        return rows;
    }

    static QString heading(const WorkSheetJob &job) { return QStringLiteral("Nr. %1").arg(job.number); }

    void placeRow(const Row &row)
    {
        WorkSheetPage &page = m_pages.back();
        const Measure &m = measure(row.style);
        // The label shares the row's y, and its box fills the label column up to 2 pixels before
        // the values.
        if (!row.label.isEmpty())
            add(page, WorkSheetLine::Detail, m, QPointF(TextLeft, m_y), row.label, m_valueLeft - 2);
        add(page, row.style, m, QPointF(row.x, m_y), row.text);
        m_y += m.lineHeight;
    }

    void placeJob(const WorkSheetJob &job) { placeBlock(rowsOf(job), heading(job)); }

    // The holidays and the worker's absences in the period, under a heading of their own after the jobs.
    void placeDays()
    {
        if (m_worker.days.isEmpty())
            return;
        const QString heading = QStringLiteral("Abwesenheiten und Feiertage");
        std::vector<Row> rows{{WorkSheetLine::Work, {}, TextLeft, heading}};
        for (const QString &day : m_worker.days) {
            for (const QString &line : wrap(day, m_detail.font, TextRight - TextLeft))
                rows.push_back({WorkSheetLine::Detail, {}, TextLeft, line});
        }
        placeBlock(rows, heading);
    }

    // Places a job or the day lines as one block. The heading is needed only for continuation
    // pages; the rows already contain it at their start.
    void placeBlock(const std::vector<Row> &rows, const QString &heading)
    {
        // The whole height decides where the block starts. Say a page runs from 150 to 1000, the
        // gap is 20 and m_y is 700: a block of 400 would end at 1120 but fits a page of its own,
        // so it gets a new one. A block of 900 fits no page, so it starts here at 720 and is
        // split.
        qreal height = 0;
        for (const Row &row : rows)
            height += measure(row.style).lineHeight;
        if (m_pages.empty()) {
            newPage();
        } else {
            // a job that a page holds whole starts on a page of its own rather than being split
            if (m_y + JobGap + height > ContentBottom && m_pageTop + height <= ContentBottom)
                newPage();
            else
                m_y += JobGap;
        }
        for (const Row &row : rows) {
            // a fresh page takes at least one row, whatever its title left
            if (m_y + measure(row.style).lineHeight > ContentBottom && m_y > m_pageTop) {
                newPage();
                // Repeats which block the rows belong to, as in "Nr. 17 (Fortsetzung)". This row
                // is extra and not part of the height added up above.
                placeRow({WorkSheetLine::Work, {}, TextLeft, heading + QStringLiteral(" (Fortsetzung)")});
            }
            placeRow(row);
        }
    }

    // Worker and head are held by reference and must outlive the Composer.
    const WorkSheetWorker &m_worker;
    const Head &m_head;
    const Measure m_headFont;
    const Measure m_title;
    const Measure m_work;
    const Measure m_detail;
    qreal m_valueLeft = TextLeft;
    std::vector<WorkSheetPage> m_pages;
    // Where the last page's first row goes. The worker's pages carry the same title, so placeBlock
    // also uses it for the room on a page not yet opened.
    qreal m_pageTop = FirstJobTop;
    // Top of the next row on the last page.
    qreal m_y = FirstJobTop;
};

} // namespace

std::vector<WorkSheetPage> pagesOf(const WorkSheetWorker &worker, const Head &head)
{
    return Composer(worker, head).compose();
}

std::vector<WorkSheetPage> pages(const std::vector<WorkSheetWorker> &workers, const Head &head)
{
    std::vector<WorkSheetPage> result;
    for (const WorkSheetWorker &worker : workers) {
        std::vector<WorkSheetPage> own = pagesOf(worker, head);
        // Pages keep the number and count of their own worker, so "Seite 1 von 2" starts anew with
        // each one.
        std::move(own.begin(), own.end(), std::back_inserter(result));
    }
    return result;
}

} // namespace WorkSheetLayout
