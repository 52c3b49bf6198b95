/*
 * Runs the text search over the board's orders: the typed text goes to BoardSearch, and its hits
 * feed the list beside the field, the counter and the marks on the canvas. Typing, opening the bar
 * and a pause after order changes end in searchAgain, which brings these up to date; F3, Return,
 * the buttons and the list end in showHit, which moves the board. Both paths share the current
 * hit, held as a place in the hit list and as a label number. The place fits only the hits it was
 * taken from, so a new search derives it again from the number.
 */
#include "SearchBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include "BoardCanvas.h"
#include "BoardController.h"
#include "BoardSearch.h"
#include "SearchHitModel.h"

namespace {

constexpr int ListRows = 5;

} // namespace

// The widgets, shortcuts and timer are children of the bar and deleted with it; search, board and
// canvas are only referenced and must outlive it.
SearchBar::SearchBar(BoardSearch &search, BoardController &board, BoardCanvas &canvas, QWidget *parent)
    : QFrame(parent), m_search(search), m_board(board), m_canvas(canvas)
{
    setObjectName(QStringLiteral("searchBar"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAccessibleName(QStringLiteral("Suche"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    auto *left = new QVBoxLayout;
    auto *row = new QHBoxLayout;
    auto *caption = new QLabel(QStringLiteral("&Suchen:"), this);
    caption->setObjectName(QStringLiteral("lblSearch"));
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("edtSearch"));
    m_field->setAccessibleName(QStringLiteral("Suchen"));
    m_field->setAccessibleDescription(
        QStringLiteral("Sucht in Kunde und Tätigkeit, Adresse, Telefon, Notiz und Mitarbeitern. Eingabe oder F3: "
                       "nächster Treffer, Umschalt+F3: vorheriger, Escape: schließen"));
    m_field->setPlaceholderText(QStringLiteral("Kunde, Adresse, Telefon, Notiz, Mitarbeiter"));
    m_field->setClearButtonEnabled(true);
    m_field->setMinimumWidth(260);
    m_field->installEventFilter(this);
    caption->setBuddy(m_field);
    row->addWidget(caption);
    row->addWidget(m_field, 1);
    left->addLayout(row);

    auto *buttons = new QHBoxLayout;
    const auto addButton = [&](const QString &name, const QString &text, const QString &hint, auto handler) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(name);
        button->setToolTip(hint);
        button->setAccessibleDescription(hint);
        // The keyboard stays in the field; the keys do what the buttons do.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, handler);
        buttons->addWidget(button);
    };
    addButton(QStringLiteral("btnSearchPrevious"), QStringLiteral("Vorheriger"),
              QStringLiteral("Zum vorherigen Treffer (Umschalt+F3)"), [this] { showPreviousHit(); });
    addButton(QStringLiteral("btnSearchNext"), QStringLiteral("Nächster"), QStringLiteral("Zum nächsten Treffer (F3)"),
              [this] { showNextHit(); });
    addButton(QStringLiteral("btnSearchClose"), QStringLiteral("Schließen"), QStringLiteral("Suche schließen (Escape)"),
              [this] { closeSearch(); });
    left->addLayout(buttons);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("lblSearchCount"));
    m_count->setTextFormat(Qt::PlainText);
    left->addWidget(m_count);
    left->addStretch(1);
    layout->addLayout(left);

    m_model = new SearchHitModel(m_search.hits(), this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("lstSearchHits"));
    m_list->setAccessibleName(QStringLiteral("Suchtreffer"));
    m_list->setModel(m_model);
    // Every row as high as the first: a list of 100,000 hits is not measured row by row.
    m_list->setUniformItemSizes(true);
    // A long line ends in "…"; its tooltip shows it whole.
    m_list->setTextElideMode(Qt::ElideRight);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Room for ListRows lines of text and the frame: with a font height of 16 and a frame of 1, 16
    // * 5 + 2 * 1 + 8 = 90 pixels.
    m_list->setFixedHeight(m_list->fontMetrics().height() * ListRows + 2 * m_list->frameWidth() + 8);
    m_list->installEventFilter(this);
    connect(m_list, &QListView::activated, this, [this](const QModelIndex &index) { showHit(index.row()); });
    // A single click jumps even where the platform activates an item only on a double click.
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) { showHit(index.row()); });
    layout->addWidget(m_list, 1);

    // The number is cleared before the search, which would otherwise find the old hit again and
    // keep it current; so the next F3 starts at the first hit of the new text.
    connect(m_field, &QLineEdit::textChanged, this, [this] {
        m_current = -1;
        m_currentNumber = 0;
        searchAgain();
    });

    // F3 wherever the keyboard is in the window, while the field is shown.
    auto *next = new QShortcut(QKeySequence(Qt::Key_F3), this, [this] { showNextHit(); });
    next->setContext(Qt::WindowShortcut);
    auto *previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), this, [this] { showPreviousHit(); });
    previous->setContext(Qt::WindowShortcut);
    auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { closeSearch(); });
    // Escape closes the bar only while the keyboard is inside it, which leaves the key to the rest
    // of the window.
    close->setContext(Qt::WidgetWithChildrenShortcut);

    // A change to the orders may add hits or take some away; a drag changes an order at every step, so the
    // search waits for a pause.
    m_afterChange = new QTimer(this);
    m_afterChange->setSingleShot(true);
    m_afterChange->setInterval(250);
    connect(m_afterChange, &QTimer::timeout, this, [this] { searchAgain(); });
    connect(&m_search, &BoardSearch::reloaded, m_model, &SearchHitModel::hitsChanged);
    // Each change restarts the 250 ms, so a run of changes ends in one search. A hidden bar needs
    // none, as openSearch searches when it shows the bar.
    connect(&m_search, &BoardSearch::ordersChanged, this, [this] {
        if (isVisible())
            m_afterChange->start();
    });
    hide();
}

void SearchBar::openSearch()
{
    // Read before show(), which would make it true every time. When the bar is already open, only
    // the focus and the selection change, and the current hit stays.
    const bool wasShown = isVisible();
    show();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
    if (!wasShown) {
        // The function reads the hits and the current number when it is called, so a new current
        // hit needs only refreshMarks. Number 0 stands for no current hit and never yields the
        // Current mark.
        m_canvas.setSearchMarks([this](const Order &order) {
            if (!m_search.isHit(order))
                return SearchMark::None;
            return order.labelNumber() == m_currentNumber && m_currentNumber != 0 ? SearchMark::Current
                                                                                  : SearchMark::Hit;
        });
        searchAgain();
    }
}

// The text stays in the field, so opening the bar again searches for it, but without a current
// hit.
void SearchBar::closeSearch()
{
    m_afterChange->stop();
    hide();
    m_canvas.setSearchMarks({});
    m_current = -1;
    m_currentNumber = 0;
    // A scroll area holds its widget inside a viewport, so the box is the canvas's grandparent. If
    // there is none, the focus is not set here.
    if (auto *box =
            qobject_cast<QScrollArea *>(m_canvas.parentWidget() ? m_canvas.parentWidget()->parentWidget() : nullptr))
        box->setFocus(Qt::OtherFocusReason);
}

// Does not scroll the board: it only renews the hits, the list, the counter and the marks.
void SearchBar::searchAgain()
{
    const std::vector<SearchHit> &hits = m_search.find(m_field->text());
    m_model->hitsChanged();
    // Orders added or removed shift the places: a hit at place 3 may now be at 4, and its number
    // finds it there. If it is no longer a hit, both values are cleared. The list's row is set
    // after the model's reset, which drops the view's current index.
    m_current = m_currentNumber != 0 ? m_search.placeOf(m_currentNumber) : -1;
    if (m_current < 0)
        m_currentNumber = 0;
    else
        m_list->setCurrentIndex(m_model->index(m_current));
    // Blank text leaves the counter empty rather than reporting no hits. Larger counts get German
    // grouping, 12345 as 12.345.
    if (m_field->text().trimmed().isEmpty())
        m_count->clear();
    else if (hits.empty())
        m_count->setText(QStringLiteral("Keine Treffer"));
    else if (hits.size() == 1)
        m_count->setText(QStringLiteral("1 Treffer"));
    else
        m_count->setText(QStringLiteral("%1 Treffer").arg(QLocale(QLocale::German).toString(qlonglong(hits.size()))));
    refreshMarks();
}

void SearchBar::refreshMarks()
{
    m_canvas.refreshSearchMarks();
}

void SearchBar::showNextHit()
{
    const int count = int(m_search.hits().size());
    if (!isVisible() || count == 0)
        return;
    // Wraps around: with 3 hits, place 2 leads to (2 + 1) % 3 = 0. The check for an empty list
    // above also keeps the divisor from being 0.
    showHit(m_current < 0 ? 0 : (m_current + 1) % count);
}

void SearchBar::showPreviousHit()
{
    const int count = int(m_search.hits().size());
    if (!isVisible() || count == 0)
        return;
    // Without a current hit, or at the first one, this goes to the last: with 3 hits, place 2.
    showHit(m_current <= 0 ? count - 1 : m_current - 1);
}

// Expects -1 or a place within the hits and does not check the upper bound. It leaves the marks
// alone, so the caller has to refresh them.
void SearchBar::setCurrent(int place)
{
    m_current = place;
    m_currentNumber = place >= 0 ? m_search.hits()[std::size_t(place)].labelNumber() : 0;
    if (place >= 0)
        m_list->setCurrentIndex(m_model->index(place));
}

void SearchBar::showHit(int place)
{
    if (place < 0 || place >= int(m_search.hits().size()))
        return;
    setCurrent(place);
    // A copy, so that it does not depend on the vector staying unchanged during the calls below.
    const SearchHit hit = m_search.hits()[std::size_t(place)];
    // A hit the archive filter hides, in memory or not: the file's other orders are loaded along with the shown
    // ones, and the search is made again over them.
    if ((!hit.order() || !m_board.bringIntoView(*hit.order())) && m_showAll && m_showAll()) {
        // The place passed in may no longer fit the new hits, so from here on m_current counts,
        // which the search derives from the label number.
        searchAgain();
        if (m_current >= 0) {
            if (Order *order = m_search.hits()[std::size_t(m_current)].order())
                m_board.bringIntoView(*order);
        }
    }
    // Needed when no new search was made, since setCurrent does not repaint the marks.
    refreshMarks();
}

// Returning true ends the handling of a key here, so the field does not see it; other events go on
// as usual.
bool SearchBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (watched == m_field && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            if (key->modifiers() & Qt::ShiftModifier)
                showPreviousHit();
            else
                showNextHit();
            return true;
        }
        // Moves into the list only if it has rows, keeping its current row or else taking the
        // first. The board does not move until a row is activated.
        if (watched == m_field && key->key() == Qt::Key_Down && m_model->rowCount() > 0) {
            m_list->setFocus(Qt::TabFocusReason);
            if (!m_list->currentIndex().isValid())
                m_list->setCurrentIndex(m_model->index(0));
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
