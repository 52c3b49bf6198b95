/*
 * Stacks a caption, a checkable list and two button bars, and turns ticks and clicks into signals.
 * Worker data comes in through showWorkers, which rebuilds the whole list; a tick goes out as a
 * row number, which is the worker's index in the WorkerList last shown. Both paths share
 * m_filling, which tells a rebuild from a later change.
 */
#include "WorkerColumn.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "PanelFrame.h"
#include "WorkerList.h"

WorkerColumn::WorkerColumn(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("pnlCalendarClientLeft"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    auto *caption = new QLabel(QStringLiteral("Angezeigte Mitarbeiter"), this);
    caption->setObjectName(QStringLiteral("lblCalendarClientLeftTop"));
    caption->setFixedHeight(24);
    caption->setAlignment(Qt::AlignCenter);
    caption->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    layout->addWidget(caption);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("clbCalendarClientLeftClient"));
    m_list->setAccessibleName(caption->text());
    // itemChanged fires for a changed tick made by code as well as by the user, so setting one
    // through list() also emits workerTicked.
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!m_filling)
            Q_EMIT workerTicked(m_list->row(item), item->checkState() == Qt::Checked);
    });
    // The only stretch factor: the list takes the height that the fixed 24, 109 and 67 pixels
    // leave.
    layout->addWidget(m_list, 1);

    auto *buttons = sunkenPanel(this, QStringLiteral("pnlCalendarClientLeftBottom"));
    buttons->setFixedHeight(109);
    // Positions are pixels within the bar: the third button starts at 72 and ends at 102, inside
    // the bar's 109.
    const auto addButton = [this](QWidget *bar, const QString &name, const QString &text, int top, int height) {
        auto *button = new QPushButton(text, bar);
        button->setObjectName(name);
        button->setGeometry(8, top, 227, height);
        return button;
    };
    connect(addButton(buttons, QStringLiteral("btnCalendarClientLeftBottomShowAll"), QStringLiteral("Alle Einblenden"),
                      8, 30),
            &QPushButton::clicked, this, &WorkerColumn::tickAllRequested);
    connect(addButton(buttons, QStringLiteral("btnCalendarClientLeftBottonHideAll"), QStringLiteral("Alle Ausblenden"),
                      40, 30),
            &QPushButton::clicked, this, &WorkerColumn::untickAllRequested);
    connect(addButton(buttons, QStringLiteral("btnCalendarClientLeftBottonInvertAll"),
                      QStringLiteral("Auswahl umkehren"), 72, 30),
            &QPushButton::clicked, this, &WorkerColumn::invertRequested);
    layout->addWidget(buttons);

    auto *printBar = sunkenPanel(this, QStringLiteral("pnlCalendarClientLeftDownBottom"));
    printBar->setFixedHeight(67);
    m_print = addButton(printBar, QStringLiteral("btnCalendarClientLeftDownBottomPrintWorkSheet"),
                        QStringLiteral("Arbeitsblätter drucken"), 8, 49);
    connect(m_print, &QPushButton::clicked, this, &WorkerColumn::printRequested);
    layout->addWidget(printBar);

    resize(260, height());
}

void WorkerColumn::showWorkers(const WorkerList &workers)
{
    // Must be set before the loop, because setFlags and setCheckState act on items already in the
    // list and emit itemChanged at once.
    m_filling = true;
    m_list->clear();
    for (int i = 0; i < workers.size(); ++i) {
        // Passing the list as parent appends the item, so row i stays worker i, and gives the list
        // ownership; clear() deletes it.
        auto *item = new QListWidgetItem(workers.at(i).name, m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(workers.at(i).ticked ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
}
