#pragma once

// Fixtures of the worksheet tests: orders without panel views, and a background picture of one colour.

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include "DateTime.h"
#include "Order.h"
#include "OrderList.h"
#include "WorkSheetBackground.h"

struct WorkSheetOrders
{
    Order &add(const QString &worker, SerialDateTime start, SerialDateTime stop, const QString &workToDo,
               bool archived = false)
    {
        Order::Values values;
        values.start = start;
        values.stop = stop;
        values.worker = worker;
        values.workToDo = workToDo;
        values.archived = archived;
        values.labelNumber = orders.size() + 1;
        return orders.create(values);
    }

    // count orders of one worker, a day apart from the given start, each two hours long.
    void addSeries(const QString &worker, SerialDateTime firstStart, int count)
    {
        for (int i = 0; i < count; ++i)
            add(worker, firstStart + i, firstStart + i + 2 * DateTime::OneHour,
                QStringLiteral("Auftrag %1 für %2").arg(i + 1).arg(worker));
    }

    OrderList orders;
};

// A background.png of one plain colour in a folder of its own, looked up instead of the program's for as long
// as the object lives. Without a picture the folder stays empty.
class TestBackground
{
public:
    static constexpr QRgb Color = 0xff2878c8;

    explicit TestBackground(bool withPicture = true, QSize size = QSize(310, 437))
    {
        if (withPicture) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(Color);
            image.save(path(), "PNG");
        }
        WorkSheetBackground::setFoldersOverride({m_dir.path()});
    }
    ~TestBackground() { WorkSheetBackground::setFoldersOverride({}); }
    TestBackground(const TestBackground &) = delete;
    TestBackground &operator=(const TestBackground &) = delete;

    QString path() const { return m_dir.filePath(QStringLiteral("background.png")); }

private:
    QTemporaryDir m_dir;
};
