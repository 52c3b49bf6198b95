#include "PanelView.h"

#include <algorithm>
#include <cstdlib>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTextDocument>

#include "BoardCanvas.h"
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

// Puts an order's tag back when the scope ends, also when a hook throws.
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
    QPointer<Order> m_order;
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

} // namespace

PanelView::PanelView(Order &order, QWidget *boardPicture)
    : QFrame(boardPicture), m_order(order), m_label(new QLabel(this))
{
    if (auto *canvas = qobject_cast<BoardCanvas *>(boardPicture))
        connect(this, &PanelView::deleteRequested, canvas, &BoardCanvas::deleteRequested);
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
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor::fromRgb(rgbFromStoredColor(color)));
    setPalette(pal);
}

void PanelView::setViewText(const QString &text)
{
    m_caption = text;
    const QString shown = displayText(text);
    m_label->setText(shown);
    // Converted to escaped rich text, so that angle brackets in order texts show as they are.
    setToolTip(Qt::convertFromPlainText(shown, Qt::WhiteSpaceNormal));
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
    const auto *canvas = qobject_cast<const BoardCanvas *>(parentWidget());
    if (canvas && canvas->panelsHeld())
        return;
    const bool onScreen = m_shown && (!canvas || canvas->inVisibleArea(geometry()));
    if (isHidden() == onScreen)
        setVisible(onScreen);
}

void PanelView::archivedChanged(bool)
{
    // The shared menu takes the archive state from the order when it is set to a panel.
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
    if (!(buttons & Qt::LeftButton))
        return;
    // The parent is the board picture, so its coordinates are board coordinates.
    const QPoint board = mapToParent(pos);
    const int px = board.x();
    const int py = board.y();
    const int x = pos.x();
    const int y = pos.y();
    const int l = geometry().left();
    const int t = geometry().top();
    const int w = width();
    const int h = height();

    if (m_dragMode == DragMode::None) {
        if (x < w / 10) {
            m_dragMode = DragMode::LeftEdge;
        } else if (x > 9 * (w / 10)) {
            m_dragMode = DragMode::RightEdge;
        } else if (y < h / 10) {
            m_dragMode = DragMode::TopEdge;
        } else if (y > 9 * (h / 10)) {
            m_dragMode = DragMode::BottomEdge;
        } else {
            m_dragMode = DragMode::Move;
            m_grabPoint = pos;
        }
        m_order.reportChange(m_dragMode == DragMode::Move ? UserChange::MoveStarting : UserChange::ResizeStarting);
    } else if (QWidget *picture = parentWidget()) {
        picture->repaint();
    }

    switch (m_dragMode) {
    case DragMode::LeftEdge:
        if ((l + w) - px > 10 && px > 10) {
            m_order.setWidth((l + w) - px);
            m_order.setLeft(px);
            m_order.setStart(0.0);
        }
        break;
    case DragMode::RightEdge:
        if (px - l > 10) {
            m_order.setWidth(px - l);
            m_order.setStop(0.0);
        }
        break;
    case DragMode::TopEdge:
        if ((t + h) - py > 10) {
            m_order.setHeight((t + h) - py);
            m_order.setTop(py);
        }
        break;
    case DragMode::BottomEdge:
        if (py - t > 10)
            m_order.setHeight(py - t);
        break;
    case DragMode::Move: {
        const int gx = m_grabPoint.x();
        const int gy = m_grabPoint.y();
        if (std::abs(gx - x) > std::abs(gy - y)) {
            if (px - gx > 10)
                m_order.setLeft(px - gx);
            m_order.setStart(0.0);
            m_order.setStop(0.0);
        } else if (py - gy > 0) {
            m_order.setTop(py - gy);
        }
        break;
    }
    case DragMode::None:
        break;
    }
}

void PanelView::handleMouseRelease(Qt::MouseButtons buttons, QPoint pos)
{
    Q_UNUSED(pos);
    if (buttons & Qt::LeftButton)
        return;
    if (m_dragMode != DragMode::None) {
        const QPointer<PanelView> self(this);
        const QPointer<Order> order(&m_order);
        m_order.raise(m_order.hooks().onRedraw, this);
        if (order)
            order->reportChange(UserChange::DragEnded);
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
    m_order.raise(m_order.hooks().onEdit, &m_order);
}

void PanelView::requestDuplicate()
{
    const TagRestorer restore(m_order);
    m_order.setTag(TagDuplicate);
    m_order.raise(m_order.hooks().onEdit, &m_order);
}

void PanelView::requestDelete()
{
    Q_EMIT deleteRequested(this);
}

void PanelView::deleteOrder()
{
    const QPointer<PanelView> self(this);
    m_order.setTag(TagDeleted);
    // Hidden directly: Visible keeps its value and the filter is not asked.
    setViewShown(false);
    m_order.reportChange(UserChange::Deleted);
    QAction *const item = mnuDelete();
    m_order.raise(m_order.hooks().onSave, item);
    if (!self)
        return;
    m_order.raise(m_order.hooks().onRedraw, item);
}

void PanelView::toggleArchived()
{
    const QPointer<PanelView> self(this);
    m_order.setArchived(!m_order.archived());
    archivedChanged(m_order.archived());
    m_order.reportChange(UserChange::ArchiveToggled);
    m_order.raise(m_order.hooks().onFilter, &m_order);
    if (!self)
        return;
    m_order.raise(m_order.hooks().onSave, mnuArchive());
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
    const QPointer<PanelView> self(this);
    QMenu *menu = contextMenu();
    m_menuOpen = true;
    menu->exec(event->globalPos());
    if (self)
        m_menuOpen = false;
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

Order::ViewFactory panelViewFactory(QWidget *boardPicture)
{
    return [picture = QPointer<QWidget>(boardPicture)](Order &order) -> OrderView * {
        return picture ? createPanelView(order, picture) : nullptr;
    };
}
