#include "PanelView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTextDocument>

#include "PanelAccessible.h"
#include "PanelRequests.h"
#include "PanelText.h"
#include "StoredColor.h"

namespace {

const QString ArchiveText = QStringLiteral("Auftrag archivieren");
const QString UnarchiveText = QStringLiteral("Archivierung wiederrufen");
const QString MenuName = QStringLiteral("popActionPanel");

// The order's texts use CR LF between lines; the widgets want plain line feeds.
QString displayText(const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return shown;
}

// The relative luminance of a colour, as the web's contrast rules count it: below about 0.18 white text has
// more contrast than black.
double luminance(const QColor &color)
{
    const auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

// Puts an order's tag back when the scope ends, also when the edit throws.
class TagRestorer
{
public:
    explicit TagRestorer(Order &order) : m_order(&order), m_tag(order.tag()) {}
    ~TagRestorer()
    {
        if (m_order)
            m_order->setTag(m_tag);
    }
    TagRestorer(const TagRestorer &) = delete;
    TagRestorer &operator=(const TagRestorer &) = delete;

private:
    OrderGuard m_order;
    int m_tag;
};

// The context menu of the panels of one board picture, made when a panel first asks for it. Its items act
// on the panel that it was last set to.
class PanelMenu : public QMenu
{
public:
    static PanelMenu &of(QWidget *picture)
    {
        // only this class makes menus of that name
        if (auto *menu = picture->findChild<QMenu *>(MenuName, Qt::FindDirectChildrenOnly))
            return *static_cast<PanelMenu *>(menu);
        return *new PanelMenu(picture);
    }

    PanelMenu &setTo(PanelView &panel)
    {
        m_panel = &panel;
        findChild<QAction *>(QStringLiteral("mnuArchive"))
            ->setText(panel.order().archived() ? UnarchiveText : ArchiveText);
        return *this;
    }

private:
    explicit PanelMenu(QWidget *picture) : QMenu(picture)
    {
        setObjectName(MenuName);
        addItem("mnuEdit", QStringLiteral("Auftrag bearbeiten"), &PanelView::requestEdit);
        addItem("mnuDuplicate", QStringLiteral("Auftrag duplizieren"), &PanelView::requestDuplicate);
        addSeparator();
        addItem("mnuDelete", QStringLiteral("Auftrag löschen"), &PanelView::requestDelete);
        addSeparator();
        addItem("mnuArchive", ArchiveText, &PanelView::toggleArchived);
    }

    void addItem(const char *name, const QString &text, void (PanelView::*command)())
    {
        QAction *item = addAction(text);
        item->setObjectName(QLatin1String(name));
        connect(item, &QAction::triggered, this, [this, command] {
            if (m_panel)
                (m_panel->*command)();
        });
    }

    QPointer<PanelView> m_panel;
};

// Lets Qt's accessibility find a PanelAccessible for every panel; done once.
void installAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory([](const QString &className, QObject *object) -> QAccessibleInterface * {
            if (className != QLatin1String("PanelView"))
                return nullptr;
            auto *panel = static_cast<PanelView *>(object);
            return new PanelAccessible(panel,
                                       {[panel] { panel->requestEdit(); }, [panel] { panel->openMenuFromKeyboard(); }});
        });
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

PanelView::PanelView(Order &order, QWidget *boardPicture)
    : QFrame(boardPicture), m_order(order), m_host(dynamic_cast<PanelHost *>(boardPicture)), m_label(new QLabel(this))
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setLineWidth(1);
    setAutoFillBackground(true);
    QPalette pal = palette();
    // A lowered bevel drawn in black on both sides.
    pal.setColor(QPalette::Light, Qt::black);
    pal.setColor(QPalette::Dark, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);

    // Reached by Tab in the order of the orders' starts (the board sets the order) and by a click.
    setFocusPolicy(Qt::StrongFocus);
    installAccessibility();

    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignCenter);
    // Mouse and hint belong to the panel, not to its caption.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

PanelView::~PanelView()
{
    // A drag cut short by the order's end must not leave the resize cursor behind. Qt applies the
    // restored cursor at once, so no events are processed here, in the middle of a destruction.
    if (m_cursorSaved)
        QApplication::restoreOverrideCursor();
    m_cursorSaved = false;
    m_order.detachView(this);
}

void PanelView::setViewGeometry(int left, int top, int width, int height)
{
    // A stop before the start gives a width of zero or less: no width at all.
    setGeometry(left, top, std::max(width, 0), std::max(height, 0));
    applyShown();
}

void PanelView::setViewColor(int color)
{
    const QColor background = QColor::fromRgb(rgbFromStoredColor(color));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, background);
    // Black text, but white on a dark order colour, where white stands out more than black.
    pal.setColor(QPalette::WindowText, luminance(background) < 0.18 ? Qt::white : Qt::black);
    setPalette(pal);
}

void PanelView::setViewText(const QString &text)
{
    m_caption = text;
    const QString shown = displayText(text);
    m_label->setText(shown);
    // The hint adds the customer details, which the panel has no room for.
    const QString details = PanelText::detailsText(m_order.details());
    const QString hint = details.isEmpty() ? shown : shown + QStringLiteral("\n\n") + details;
    // Converted to escaped rich text, so that angle brackets in order texts show as they are.
    setToolTip(Qt::convertFromPlainText(hint, Qt::WhiteSpaceNormal));
    // What a screen reader says of the panel: the order and its work, then the whole text.
    setAccessibleName(m_order.workToDo().isEmpty()
                          ? QStringLiteral("Auftrag %1").arg(m_order.labelNumber())
                          : QStringLiteral("Auftrag %1: %2").arg(m_order.labelNumber()).arg(m_order.workToDo()));
    setAccessibleDescription(QString(hint)
                                 .replace(QStringLiteral("\n\n"), QStringLiteral(", "))
                                 .replace(QLatin1Char('\n'), QStringLiteral(", ")));
}

void PanelView::setViewShown(bool shown)
{
    m_shown = shown;
    applyShown();
}

bool PanelView::isViewShown() const
{
    return m_shown;
}

void PanelView::applyShown()
{
    if (m_host && m_host->panelsHeld())
        return;
    const bool onScreen = m_shown && (!m_host || m_host->inVisibleArea(geometry()));
    if (isHidden() == onScreen)
        setVisible(onScreen);
}

void PanelView::archivedChanged(bool)
{
    // The shared menu takes the archive state from the order when it is set to a panel.
}

PanelRequests *PanelView::requests() const
{
    return m_host ? &m_host->panelRequests() : nullptr;
}

QMenu *PanelView::contextMenu()
{
    return &PanelMenu::of(parentWidget()).setTo(*this);
}

QAction *PanelView::menuItem(const char *name)
{
    return contextMenu()->findChild<QAction *>(QLatin1String(name));
}

QAction *PanelView::mnuEdit()
{
    return menuItem("mnuEdit");
}

QAction *PanelView::mnuDuplicate()
{
    return menuItem("mnuDuplicate");
}

QAction *PanelView::mnuDelete()
{
    return menuItem("mnuDelete");
}

QAction *PanelView::mnuArchive()
{
    return menuItem("mnuArchive");
}

PanelView::Zone PanelView::zoneAt(QPoint pos) const
{
    const int w = width();
    const int h = height();
    if (pos.x() < w / 10 || pos.x() > 9 * (w / 10))
        return Zone::HorizontalEdge;
    if (pos.y() < h / 10 || pos.y() > 9 * (h / 10))
        return Zone::VerticalEdge;
    return Zone::Inside;
}

void PanelView::handleMousePress(Qt::MouseButtons buttons, QPoint pos)
{
    if (!(buttons & Qt::LeftButton))
        return;
    // Where the drag, if one follows, takes hold of the panel, and what it starts from.
    m_pressed = true;
    m_pressPos = pos;
    m_pressGeometry = QRect(m_order.left(), m_order.top(), m_order.width(), m_order.height());
    QCursor cursor(Qt::SizeAllCursor);
    switch (zoneAt(pos)) {
    case Zone::HorizontalEdge:
        cursor = QCursor(Qt::SizeHorCursor);
        break;
    case Zone::VerticalEdge:
        cursor = QCursor(Qt::SizeVerCursor);
        break;
    case Zone::Inside:
        break;
    }
    if (m_cursorSaved) {
        QApplication::changeOverrideCursor(cursor);
    } else {
        QApplication::setOverrideCursor(cursor);
        m_cursorSaved = true;
    }
}

void PanelView::handleMouseMove(Qt::MouseButtons buttons, QPoint pos)
{
    if (!(buttons & Qt::LeftButton) || !m_pressed)
        return;
    if (m_dragMode == DragMode::None) {
        // A hand that shakes while clicking is no drag: below the platform's drag distance nothing happens.
        if ((pos - m_pressPos).manhattanLength() <= QApplication::startDragDistance())
            return;
        // The drag is chosen by where the button went down, and holds the panel there.
        const int w = width();
        const int h = height();
        const int x = m_pressPos.x();
        const int y = m_pressPos.y();
        if (x < w / 10)
            m_dragMode = DragMode::LeftEdge;
        else if (x > 9 * (w / 10))
            m_dragMode = DragMode::RightEdge;
        else if (y < h / 10)
            m_dragMode = DragMode::TopEdge;
        else if (y > 9 * (h / 10))
            m_dragMode = DragMode::BottomEdge;
        else
            m_dragMode = DragMode::Move;
        m_grabPoint = m_pressPos;
        if (PanelRequests *panels = requests())
            panels->tellUserChange(m_order, m_dragMode == DragMode::Move ? UserChange::MoveStarting
                                                                         : UserChange::ResizeStarting);
    } else if (QWidget *picture = parentWidget()) {
        picture->repaint();
    }

    // The parent is the board picture, so its coordinates are board coordinates. An edge moves by as much as
    // the mouse has moved since the press.
    const QPoint board = mapToParent(pos);
    const QPoint moved = board - (m_pressGeometry.topLeft() + m_pressPos);
    const int l = m_pressGeometry.x();
    const int t = m_pressGeometry.y();
    const int r = l + m_pressGeometry.width();
    const int b = t + m_pressGeometry.height();
    switch (m_dragMode) {
    case DragMode::LeftEdge: {
        const int left = l + moved.x();
        if (r - left > 10 && left > 10) {
            m_order.setWidth(r - left);
            m_order.setLeft(left);
        }
        break;
    }
    case DragMode::RightEdge:
        if (r + moved.x() - l > 10)
            m_order.setWidth(r + moved.x() - l);
        break;
    case DragMode::TopEdge: {
        const int top = t + moved.y();
        if (b - top > 10) {
            m_order.setHeight(b - top);
            m_order.setTop(top);
        }
        break;
    }
    case DragMode::BottomEdge:
        if (b + moved.y() - t > 10)
            m_order.setHeight(b + moved.y() - t);
        break;
    case DragMode::Move: {
        // Each step goes sideways or up and down, whichever way the mouse went further from the grab point.
        const int gx = m_grabPoint.x();
        const int gy = m_grabPoint.y();
        if (std::abs(gx - pos.x()) > std::abs(gy - pos.y())) {
            if (board.x() - gx > 10)
                m_order.setLeft(board.x() - gx);
        } else if (board.y() - gy > 0) {
            m_order.setTop(board.y() - gy);
        }
        break;
    }
    case DragMode::None:
        break;
    }
    const auto [start, stop] = timesAtRelease();
    setViewText(m_order.textWith(start, stop));
}

bool PanelView::startMoved() const
{
    return (m_dragMode == DragMode::LeftEdge || m_dragMode == DragMode::Move) && m_order.left() != m_pressGeometry.x();
}

bool PanelView::stopMoved() const
{
    const int right = m_order.left() + m_order.width();
    return (m_dragMode == DragMode::RightEdge || m_dragMode == DragMode::Move) &&
           right != m_pressGeometry.x() + m_pressGeometry.width();
}

std::pair<SerialDateTime, SerialDateTime> PanelView::timesAtRelease() const
{
    // A moved edge takes the time of where it stands; without the board's answer its time is left to the redraw.
    const PanelRequests *panels = requests();
    SerialDateTime start = m_order.start();
    SerialDateTime stop = m_order.stop();
    if (startMoved())
        start = panels ? panels->timeAtEdge(PanelEdge::Start, m_order.left()) : 0.0;
    if (stopMoved())
        stop = panels ? panels->timeAtEdge(PanelEdge::Stop, m_order.left() + m_order.width()) : 0.0;
    return {start, stop};
}

void PanelView::handleMouseRelease(Qt::MouseButtons buttons, QPoint pos)
{
    Q_UNUSED(pos);
    if (buttons & Qt::LeftButton)
        return;
    m_pressed = false;
    if (m_dragMode != DragMode::None) {
        const QPointer<PanelView> self(this);
        const OrderGuard order(&m_order);
        const QPointer<PanelRequests> panels(requests());
        const auto [start, stop] = timesAtRelease();
        m_order.setStart(start);
        m_order.setStop(stop);
        if (panels)
            panels->requestRedraw();
        if (order && panels)
            panels->tellUserChange(*order, UserChange::DragEnded);
        // The redraw lets events run; the order may be gone, and took the cursor with it.
        if (!self)
            return;
    }
    m_dragMode = DragMode::None;
    if (m_cursorSaved) {
        QApplication::restoreOverrideCursor();
        m_cursorSaved = false;
    }
}

void PanelView::requestEdit()
{
    if (PanelRequests *panels = requests())
        panels->requestEdit(m_order);
}

void PanelView::requestDuplicate()
{
    const TagRestorer restore(m_order);
    m_order.setTag(TagDuplicate);
    requestEdit();
}

void PanelView::requestDelete()
{
    if (PanelRequests *panels = requests())
        panels->requestDelete(this);
}

void PanelView::deleteOrder()
{
    const QPointer<PanelView> self(this);
    const QPointer<PanelRequests> panels(requests());
    m_order.setTag(TagDeleted);
    // Hidden directly: Visible keeps its value and the filter is not asked.
    setViewShown(false);
    if (!panels)
        return;
    panels->tellUserChange(m_order, UserChange::Deleted);
    panels->requestSave();
    if (!self || !panels)
        return;
    panels->requestRedraw();
}

void PanelView::toggleArchived()
{
    const QPointer<PanelView> self(this);
    const QPointer<PanelRequests> panels(requests());
    m_order.setArchived(!m_order.archived());
    archivedChanged(m_order.archived());
    if (panels)
        panels->tellUserChange(m_order, UserChange::ArchiveToggled);
    if (panels)
        panels->requestArchiveFilter(m_order);
    if (!self)
        return;
    // The shared menu's last item follows the order's new state.
    contextMenu();
    if (panels)
        panels->requestSave();
}

void PanelView::mousePressEvent(QMouseEvent *event)
{
    handleMousePress(event->buttons(), event->position().toPoint());
}

void PanelView::mouseMoveEvent(QMouseEvent *event)
{
    handleMouseMove(event->buttons(), event->position().toPoint());
}

void PanelView::mouseReleaseEvent(QMouseEvent *event)
{
    handleMouseRelease(event->buttons(), event->position().toPoint());
}

void PanelView::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    // A window system may follow the Menu key with a context menu event of its own; the menu the key opened
    // is enough.
    if (m_menuOpen)
        return;
    if (event->reason() == QContextMenuEvent::Keyboard)
        openMenuFromKeyboard();
    else
        execMenu(event->globalPos());
}

void PanelView::execMenu(const QPoint &globalPos)
{
    const QPointer<PanelView> self(this);
    QMenu *menu = contextMenu();
    m_menuOpen = true;
    menu->exec(globalPos);
    if (self)
        m_menuOpen = false;
}

void PanelView::openMenuFromKeyboard()
{
    if (!m_menuOpen)
        execMenu(mapToGlobal(QPoint(width() / 2, height() / 2)));
}

void PanelView::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (modifiers == Qt::NoModifier && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        // As the menu's "Auftrag bearbeiten".
        requestEdit();
    } else if (modifiers == Qt::NoModifier && key == Qt::Key_Delete) {
        // The same question as the menu's "Auftrag löschen".
        requestDelete();
    } else if ((modifiers == Qt::NoModifier && key == Qt::Key_Menu) ||
               (modifiers == Qt::ShiftModifier && key == Qt::Key_F10)) {
        openMenuFromKeyboard();
    } else {
        QFrame::keyPressEvent(event);
        return;
    }
    event->accept();
}

SearchMark PanelView::searchMark() const
{
    return m_host ? m_host->searchMark(m_order) : SearchMark::None;
}

void PanelView::searchMarkChanged()
{
    // Asked at every keystroke of the search: only a panel whose mark changed paints again.
    const SearchMark mark = searchMark();
    if (mark == m_searchMark)
        return;
    m_searchMark = mark;
    setAccessibleDescription(mark == SearchMark::Current ? QStringLiteral("Aktueller Suchtreffer")
                             : mark == SearchMark::Hit   ? QStringLiteral("Suchtreffer")
                                                         : QString());
    update();
}

void PanelView::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inside = contentsRect();
    // A search hit: a broad amber frame with a dark edge, seen on every order colour; the hit jumped to in
    // magenta, broader still.
    if (const SearchMark mark = searchMark(); mark != SearchMark::None) {
        const bool current = mark == SearchMark::Current;
        const qreal width = current ? 6 : 4;
        const QRectF ring = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(20, 20, 20), width + 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawRect(ring);
        painter.setPen(QPen(current ? QColor(230, 0, 140) : QColor(255, 176, 0), width, Qt::SolidLine, Qt::SquareCap,
                            Qt::MiterJoin));
        painter.drawRect(ring);
    }
    if (!hasFocus())
        return;
    // The keyboard's panel: a black and a white ring inside the bevel, plain on every order colour.
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(inside).adjusted(1, 1, -1, -1));
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(QRectF(inside).adjusted(3, 3, -3, -3));
}

void PanelView::focusInEvent(QFocusEvent *event)
{
    QFrame::focusInEvent(event);
    update();
}

void PanelView::focusOutEvent(QFocusEvent *event)
{
    QFrame::focusOutEvent(event);
    update();
}

void PanelView::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    m_label->setGeometry(contentsRect());
}

OrderView *createPanelView(Order &order, QWidget *boardPicture)
{
    auto *view = new PanelView(order, boardPicture);
    view->applyShown();
    return view;
}
