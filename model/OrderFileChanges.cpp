#include "OrderFileChanges.h"

#include <algorithm>

#include "CustomerDetails.h"
#include "DateTime.h"
#include "IniEscape.h"
#include "IniFile.h"
#include "OrderFileKeys.h"
#include "StoredOrders.h"

using namespace OrderFileKeys;

namespace {

// Whether a changed record writes the same keys as before: only then are they all in the file.
bool sameKeys(const StoredOrder &before, const StoredOrder &now)
{
    if (before.labelNumber != now.labelNumber || before.deleted != now.deleted)
        return false;
    for (int f = 0; f < CustomerDetailsKeys::FieldCount; ++f) {
        const auto field = CustomerDetailsKeys::Field(f);
        if (CustomerDetailsKeys::value(before.details(), field).isEmpty() !=
            CustomerDetailsKeys::value(now.details(), field).isEmpty())
            return false;
    }
    return true;
}

} // namespace

std::optional<OrderFileChanges> OrderFileChanges::between(const StoredOrders &earlier, const StoredOrders &orders)
{
    if (earlier.size() != orders.size())
        return std::nullopt;
    std::vector<int> changed; // positions of the records that differ
    for (int b = 0; b < orders.blockCount(); ++b) {
        if (orders.sharesBlock(earlier, b))
            continue;
        const int end = std::min(orders.size(), (b + 1) * StoredOrderTable::BlockSize);
        for (int i = b * StoredOrderTable::BlockSize; i < end; ++i) {
            const StoredOrder &before = earlier.at(i);
            const StoredOrder &now = orders.at(i);
            if (now == before)
                continue;
            if (!sameKeys(before, now))
                return std::nullopt;
            // a deleted order removes keys that are not there, before and now
            if (!now.deleted)
                changed.push_back(i);
        }
    }
    OrderFileChanges changes;
    if (orders.maxLabelNumber() != earlier.maxLabelNumber())
        changes.m_wanted.insert(MaxSlot, {QString::number(orders.maxLabelNumber())});
    if (changed.empty())
        return changes;

    // Orders of the same number write the same keys in turn: a save of them changes the file on the way, even
    // where it ends as it was, and the whole writer answers "changed" for it.
    std::vector<int> numbers;
    numbers.reserve(static_cast<std::size_t>(orders.size()));
    for (int i = 0; i < orders.size(); ++i)
        numbers.push_back(orders.at(i).labelNumber);
    std::sort(numbers.begin(), numbers.end());
    if (std::adjacent_find(numbers.begin(), numbers.end()) != numbers.end())
        return std::nullopt;

    // the values as OrderFileWriter writes them
    for (const int i : changed) {
        const StoredOrder &order = orders.at(i);
        const int n = order.labelNumber;
        const auto want = [&](int stem, const QString &value) {
            changes.m_wanted.insert(slotOf(stem, n), {IniFile::oneLine(value)});
        };
        want(Worker, order.worker);
        want(WorkToDo, order.workToDo);
        want(AColor, QString::number(order.color));
        want(Top, QString::number(order.top));
        want(Height, QString::number(order.height));
        want(Start, DateTime::dateTimeText(order.start));
        want(Stop, DateTime::dateTimeText(order.stop));
        want(Archived, order.archived ? QStringLiteral("1") : QStringLiteral("0"));
        want(LabelNumber, QString::number(n));
        for (int f = 0; f < CustomerDetailsKeys::FieldCount; ++f) {
            const QString &value = CustomerDetailsKeys::value(order.details(), CustomerDetailsKeys::Field(f));
            if (!value.isEmpty())
                want(FirstDetail + f, IniEscape::escape(value));
        }
    }
    return changes;
}

bool OrderFileChanges::findIn(QByteArrayView text)
{
    m_replaced.clear();
    for (auto it = m_wanted.begin(); it != m_wanted.end(); ++it)
        it->found = false;
    enum { Before, Inside, After } where = Before;
    qsizetype left = m_wanted.size();
    m_allLinesEndInCrLf = true;
    const char *const textEnd = text.data() + text.size();
    IniFile::LineReader reader(text);
    QByteArrayView raw;
    while (reader.next(raw)) {
        // OrderFileWriter leaves such a file to IniFile, whose reading of it may differ
        if (!readsByteWise(raw))
            return false;
        const char *const lineEnd = raw.data() + raw.size();
        m_allLinesEndInCrLf = m_allLinesEndInCrLf && textEnd - lineEnd >= 2 && lineEnd[0] == '\r' && lineEnd[1] == '\n';
        if (where == After)
            continue;
        const QByteArrayView line = trimmed(raw);
        if (isSectionLine(line)) {
            if (where == Inside)
                where = After;
            else if (opensOrders(line))
                where = Inside;
            continue;
        }
        if (where != Inside || left == 0)
            continue;
        const auto key = keyLine(raw);
        if (!key || !key->slot)
            continue;
        const auto it = m_wanted.find(*key->slot);
        // of equal keys the first counts
        if (it == m_wanted.end() || it->found)
            continue;
        it->found = true;
        --left;
        if (hasValue(raw.sliced(key->valueFrom), it->value))
            continue;
        // the key keeps its spelling from the file
        m_replaced.push_back(
            {raw.data(), raw.size(), trimmed(raw.first(key->valueFrom - 1)).toByteArray() + '=' + it->value.toUtf8()});
    }
    return left == 0;
}

void OrderFileChanges::produce(QByteArrayView text, const std::function<void(QByteArrayView piece)> &write) const
{
    if (m_allLinesEndInCrLf) {
        // the text as it stands between the replaced lines
        const char *from = text.data();
        for (const Replaced &replaced : m_replaced) {
            write(QByteArrayView(from, replaced.lineAt));
            write(replaced.line);
            from = replaced.lineAt + replaced.length; // at its CR LF
        }
        write(QByteArrayView(from, text.data() + text.size()));
        return;
    }
    // lines gathered into pieces of some size, so the write is not a call per line
    constexpr qsizetype PieceSize = qsizetype(1) << 20;
    QByteArray piece;
    piece.reserve(PieceSize + 4096);
    auto next = m_replaced.cbegin();
    IniFile::LineReader reader(text);
    QByteArrayView raw;
    while (reader.next(raw)) {
        if (next != m_replaced.cend() && next->lineAt == raw.data()) {
            piece.append(next->line);
            ++next;
        } else {
            piece.append(raw);
        }
        piece.append("\r\n");
        if (piece.size() >= PieceSize) {
            write(piece);
            piece.resize(0); // keeps its room
        }
    }
    if (!piece.isEmpty())
        write(piece);
}

QByteArray OrderFileChanges::bytes(QByteArrayView text) const
{
    QByteArray out;
    produce(text, [&out](QByteArrayView piece) { out.append(piece); });
    return out;
}
