/*
 * Holds one job's values and keeps two listeners up to date: the view, if one is attached, and the
 * owner, once the list has set it. Setters store the value first, then push it to the view, then
 * report to the owner through storedChanged if a value kept in the file really changed. Because
 * both pointers may be null, the same setters serve construction, orders without a view and orders
 * on the board. OrderGuard shares a flag with the order that the destructor clears, so a holder
 * can tell that the order is gone.
 */
#include "Order.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "OrderView.h"
#include "PanelText.h"

namespace {

// Coordinates stay within the signed 16-bit range; a value beyond it is pinned to the nearest
// limit instead of wrapping.
int clamp16(int value)
{
    return std::clamp(value, -32768, 32767);
}

// Rounded in double precision: a hand-edited file may hold any integer, and int arithmetic would overflow.
int clampToInt(double value)
{
    return static_cast<int>(
        std::clamp(value, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

} // namespace

// Top 150 gives 86 / 80 = 1.075, so row 1 and a top of 145; height 100 gives one row, 79. Halves
// round to the even number under the default rounding mode, so a height of 40 would become 0 rows
// and -1 pixels. Raising it to 41 first guarantees at least one row.
void snapToRows(int &top, int &height)
{
    top = clampToInt(std::nearbyint((top - 64.0) / 80.0) * 80.0 + 65.0);
    if (height <= 40)
        height = 41;
    height = clampToInt(std::nearbyint(height / 80.0) * 80.0 - 1.0);
}

bool isWorkerOf(const QString &name, const QString &workerText)
{
    // A whole entry of the text: an occurrence that begins at the text's start or right after ", " and ends at
    // the text's end or right before ", ". Any occurrence counts, so "Udo" is found in "Hans-Udo, Udo".
    const qsizetype n = name.size();
    const qsizetype length = workerText.size();
    if (n == 0 || n > length)
        return false;
    const QStringView text(workerText);
    // Callers pass p - 2 unchecked, which is negative for a match at index 1, so the range test
    // has to come before the characters are read.
    const auto separatorAt = [&](qsizetype p) {
        return p >= 0 && p + 1 < length && text[p] == u',' && text[p + 1] == u' ';
    };
    // The search resumes one character further on, not behind the match, so overlapping
    // occurrences are tried too. For "Klaus" in "Egon, Klaus" the match is at 6, the separator at
    // 4, and 6 + 5 equals the length.
    for (qsizetype p = text.indexOf(name); p >= 0; p = text.indexOf(name, p + 1)) {
        if ((p == 0 || separatorAt(p - 2)) && (p + n == length || separatorAt(p + n)))
            return true;
    }
    return false;
}

namespace {

// Shared by all orders and atomic, so orders built or edited on different threads still get
// distinct stamps. The first stamp handed out is 1.
std::atomic<quint64> lastTextsStamp{0};

quint64 newTextsStamp()
{
    return ++lastTextsStamp;
}

} // namespace

// Owner and view are still null here, so the setters clamp and store but notify nobody. The texts
// are assigned directly, which keeps the one stamp taken in the initializer.
Order::Order(const Values &values) : m_textsStamp(newTextsStamp())
{
    m_worker = values.worker;
    m_workToDo = values.workToDo;
    m_details.set(values.details);
    setColor(values.color);
    m_archived = values.archived;
    m_labelNumber = values.labelNumber;
    setLeft(values.left);
    setTop(values.top);
    setWidth(200);
    setHeight(values.height);
    m_tag = TagNormal;
    setStart(values.start);
    setStop(values.stop);
}

// The flag is cleared first, so guards already return null while the view is being destroyed.
// m_view is emptied before the delete runs, so a detachView call from the dying view finds nothing
// to clear.
Order::~Order()
{
    if (m_alive)
        *m_alive = false;
    delete std::exchange(m_view, nullptr);
}

// All guards of an order share one flag, created by the first of them. Shared ownership keeps the
// flag readable after the order has been destroyed.
OrderGuard::OrderGuard(Order *order) : m_order(order)
{
    if (!order)
        return;
    if (!order->m_alive)
        order->m_alive = std::make_shared<bool>(true);
    m_alive = order->m_alive;
}

// From here on the order deletes the view in its destructor, unless detachView is called first.
// Null simply leaves the order without a view.
void Order::attachView(OrderView *view)
{
    m_view = view;
    if (!m_view)
        return;
    m_view->setViewColor(m_color);
    placeView();
    refreshText();
    m_view->setViewShown(m_visible);
    m_view->archivedChanged(m_archived);
}

// The comparison keeps a late call from a view that has since been replaced from dropping the
// current one.
void Order::detachView(const OrderView *view)
{
    if (m_view == view)
        m_view = nullptr;
}

// The view's text is rebuilt even for an equal value, but the owner hears only of a real change,
// and after the view is up to date.
void Order::setStart(SerialDateTime value)
{
    const bool changed = value != m_start;
    m_start = value;
    textChanged();
    if (changed)
        storedChanged();
}

void Order::setStop(SerialDateTime value)
{
    const bool changed = value != m_stop;
    m_stop = value;
    textChanged();
    if (changed)
        storedChanged();
}

void Order::setWorker(const QString &value)
{
    const bool changed = value != m_worker;
    m_worker = value;
    // The new stamp is in place before view and owner are told, so whoever compares stamps in
    // response already sees the difference.
    if (changed)
        m_textsStamp = newTextsStamp();
    textChanged();
    if (changed)
        storedChanged();
}

void Order::setWorkToDo(const QString &value)
{
    const bool changed = value != m_workToDo;
    m_workToDo = value;
    if (changed)
        m_textsStamp = newTextsStamp();
    textChanged();
    if (changed)
        storedChanged();
}

void Order::setDetails(const CustomerDetails &value)
{
    if (value == m_details.get())
        return;
    m_details.set(value);
    textChanged();
    storedChanged();
}

void Order::setColor(int value)
{
    const bool changed = value != m_color;
    m_color = value;
    if (m_view)
        m_view->setViewColor(value);
    if (changed)
        storedChanged();
}

// Left and width are not reported to the owner, since they are not among the values a save writes.
void Order::setLeft(int value)
{
    m_left = clamp16(value);
    placeView();
}

void Order::setTop(int value)
{
    // Compared after clamping: setting 40000 on an order already at 32767 is no change and reports
    // nothing.
    const bool changed = clamp16(value) != m_top;
    m_top = clamp16(value);
    placeView();
    if (changed)
        storedChanged();
}

void Order::setWidth(int value)
{
    m_width = clamp16(value);
    placeView();
}

void Order::setHeight(int value)
{
    const bool changed = clamp16(value) != m_height;
    m_height = clamp16(value);
    placeView();
    if (changed)
        storedChanged();
}

void Order::placeView()
{
    if (m_view)
        m_view->setViewGeometry(m_left, m_top, m_width, m_height);
}

void Order::setVisible(bool value)
{
    m_visible = value;
    if (m_view)
        m_view->setViewShown(value);
    // The archive filter has its say, also where nothing changed.
    if (m_tag != TagDeleted && m_owner)
        m_owner->applyArchiveFilter(*this);
}

void Order::setArchived(bool value)
{
    const bool changed = value != m_archived;
    m_archived = value;
    if (changed)
        storedChanged(OrderChange::Archived);
}

void Order::setLabelNumber(int value)
{
    const bool changed = value != m_labelNumber;
    m_labelNumber = value;
    if (changed)
        storedChanged();
}

// Going from TagNormal to TagWorkerHidden reports nothing, to TagDeleted reports Removed, and back
// from TagDeleted reports Changed, so the order's keys are written again.
void Order::setTag(int value)
{
    // Only the deletion is kept: the save removes a deleted order's keys.
    const bool changed = (value == TagDeleted) != (m_tag == TagDeleted);
    m_tag = value;
    if (changed)
        storedChanged(value == TagDeleted ? OrderChange::Removed : OrderChange::Changed);
}

void Order::storedChanged(OrderChange change)
{
    if (m_owner)
        m_owner->orderChanged(*this, change);
}

void Order::textChanged()
{
    if (m_view)
        refreshText();
}

QString Order::refreshText()
{
    const QString text = textWith(m_start, m_stop);
    if (m_view)
        m_view->setViewText(text);
    return text;
}

// Hours stay 0 if either time is unset or the order has no owner yet to supply the working day.
// Nothing is stored or shown, so times can be tried out without altering the order.
QString Order::textWith(SerialDateTime start, SerialDateTime stop) const
{
    double hours = 0.0;
    if (start != 0.0 && stop != 0.0 && m_owner) {
        const WorkingDay day = m_owner->workingDay();
        hours = PanelText::workingHours(start, stop, day.start, day.stop);
    }
    return PanelText::text(start, stop, m_worker, m_workToDo, hours);
}
