/*
 * Lets the user edit one order in a modal window and hands back the changed values, or nothing
 * when it is cancelled. editOrder fills the controls, notes what they then show, runs the window
 * and takes over the values that differ from that note. The worker list is read from its file at
 * each opening; adding and deleting change the list in the window, and the file is rewritten after
 * OK. Names whose absences are to go are gathered meanwhile and announced once that write has
 * succeeded. An installed editor takes the place of the window.
 */
#include "OrderDialog.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QVBoxLayout>

#include "ColorNames.h"
#include "DateTimePicker.h"
#include "FileError.h"
#include "LoweredPanel.h"
#include "MessageDialog.h"
#include "NameInputDialog.h"
#include "Order.h"
#include "SettingsFiles.h"
#include "StoredColor.h"
#include "WorkerList.h"
#include "WorkerName.h"

namespace {

constexpr int ResultOK = 1;
constexpr int ResultCancel = 2;
// selectColor recognises the extra entry by this text at row 0, so the first entry of colorEntries
// must not bear the same name.
const QString OwnColorText = QStringLiteral("Eigene Farbe");

// One editor for the whole program; while it is empty, editOrder opens the real window.
OrderDialogSeam::Editor currentEditor;

QLabel *label(QWidget *parent, const char *name, const QString &text, int x, int y)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    l->move(x, y);
    // Labels are placed by coordinates, so they get their size from the text here and again in
    // placeControls.
    l->resize(l->sizeHint());
    return l;
}

// The pickers keep their values in UTC.
QDateTime toPicker(SerialDateTime t)
{
    const DateTime::Parts p = DateTime::decode(t);
    // UTC has no clock changes, so a time such as 02:30 in the night when the clocks go forward
    // stays as it is instead of being shifted.
    return QDateTime(p.date, QTime(p.hour, p.minute, p.second, p.msec), Qt::UTC);
}

// Takes the day from the first value and the time of day from the second: a day at 10:00 combined
// with some other day at 08:30 gives the first day at 08:30.
QDateTime toPicker(SerialDateTime datePart, SerialDateTime timePart)
{
    const DateTime::Parts d = DateTime::decode(datePart);
    const DateTime::Parts t = DateTime::decode(timePart);
    return QDateTime(d.date, QTime(t.hour, t.minute, t.second, t.msec), Qt::UTC);
}

// The way back from toPicker: it reads the date and time as they stand, without a zone conversion,
// and carries the milliseconds along.
SerialDateTime fromPicker(const QDateTime &dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    return DateTime::encode(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec());
}

QDateTimeEdit *picker(QWidget *parent, const char *name, int x, int y)
{
    auto *edit = new DateTimePicker(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(x, y, 160, 23);
    return edit;
}

// Entries of a fixed height, and as wide as their text needs.
class FixedHeightDelegate : public QStyledItemDelegate
{
public:
    FixedHeightDelegate(int height, QObject *parent) : QStyledItemDelegate(parent), m_height(height) {}

    // The width stays that of the base class, so an entry's icon and name still count when the
    // view measures it.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), m_height};
    }

private:
    int m_height;
};

QIcon swatch(const QColor &color)
{
    QPixmap pm(16, 14);
    pm.fill(color);
    QPainter p(&pm);
    p.setPen(Qt::black);
    // With a pen one pixel wide, drawRect reaches one pixel further right and down than the
    // rectangle's size, so the rectangle is reduced to 15 by 13 to keep those two edges inside the
    // 16 by 14 pixmap. The frame also lets the white entry stand out on a white background.
    p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
    return QIcon(pm);
}

} // namespace

namespace OrderDialogSeam {

void setEditor(Editor editor)
{
    currentEditor = std::move(editor);
}

const Editor &editor()
{
    return currentEditor;
}

} // namespace OrderDialogSeam

// Built once at the first call and then shared, with the fixed German names first. The number of
// an entry is the stored form of the colour, with red in the lowest byte: Rot is 0x0000FF and Blau
// is 0xFF0000.
const QList<QPair<int, QString>> &OrderDialog::colorEntries()
{
    static const QList<QPair<int, QString>> entries = [] {
        QList<QPair<int, QString>> list{
            {0x000000, QStringLiteral("Schwarz")},      {0x000080, QStringLiteral("Kastanienbraun")},
            {0x008000, QStringLiteral("Grün")},         {0x008080, QStringLiteral("Olivgrün")},
            {0x800000, QStringLiteral("Marineblau")},   {0x800080, QStringLiteral("Purpur")},
            {0x808000, QStringLiteral("Blaugrün")},     {0x808080, QStringLiteral("Grau")},
            {0xC0C0C0, QStringLiteral("Silber")},       {0x0000FF, QStringLiteral("Rot")},
            {0x00FF00, QStringLiteral("Limettengrün")}, {0x00FFFF, QStringLiteral("Gelb")},
            {0xFF0000, QStringLiteral("Blau")},         {0xFF00FF, QStringLiteral("Fuchsia")},
            {0xFFFF00, QStringLiteral("Cyan")},         {0xFFFFFF, QStringLiteral("Weiß")},
            {0xC0DCC0, QStringLiteral("Dollargrün")},   {0xF0CAA6, QStringLiteral("Himmelblau")},
            {0xF0FBFF, QStringLiteral("Creme")},        {0xA4A0A0, QStringLiteral("Mittelgrau")},
        };
        // Then the names Qt knows, each colour once: a name for a colour already in the list (such as "cyan"
        // for Aqua, or "transparent", which holds black) would be an entry that editOrder can never select.
        QSet<int> listed;
        for (const auto &entry : list)
            listed.insert(entry.first);
        for (const QString &name : QColor::colorNames()) {
            const QColor c = QColor::fromString(name);
            // Packs the colour into the stored form: orange, with red 255, green 165 and blue 0,
            // becomes 0x00A5FF.
            const int value = c.red() | (c.green() << 8) | (c.blue() << 16);
            if (c.alpha() == 255 && !listed.contains(value)) {
                listed.insert(value);
                // A colour without a German name keeps the name Qt gives it instead of showing an
                // empty entry.
                const QString german = germanColorName(name);
                list.append({value, german.isEmpty() ? name : german});
            }
        }
        return list;
    }();
    return entries;
}

// Builds the controls once and leaves their final places to placeControls. A name window passed in
// is used as it is; without one the dialog makes its own as a child, which is destroyed along with
// it.
OrderDialog::OrderDialog(NameInputDialog *nameInput, QWidget *parent) : QDialog(parent), m_nameInput(nameInput)
{
    if (!m_nameInput)
        m_nameInput = new NameInputDialog(this);

    setObjectName(QStringLiteral("frmOrderForm"));
    setWindowTitle(QStringLiteral("Auftrag anlegen/bearbeiten"));
    // Wide enough for the pickers with seconds and the full prompt in the default font.
    resize(720, 232);

    // The input panel takes whatever the button bar at the bottom edge leaves, however the window is sized.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Keeps the layout from forcing a minimum size on the window; the size comes from
    // placeControls and from the user.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    m_pnlClient = loweredPanel(this, "pnlClient");
    layout->addWidget(m_pnlClient, 1);
    label(m_pnlClient, "lblCalendarClientRightFrom", QStringLiteral("Auftragsbeginn:"), 16, 16);
    m_dtpFrom = picker(m_pnlClient, "dtpCalendarClientRightFrom", 24, 34);
    label(m_pnlClient, "lblCalendarClientRightTo", QStringLiteral("Auftragsende:"), 16, 72);
    m_dtpTo = picker(m_pnlClient, "dtpCalendarClientRightTo", 24, 90);

    m_cbxColor = new QComboBox(m_pnlClient);
    m_cbxColor->setObjectName(QStringLiteral("cbxColor"));
    m_cbxColor->setGeometry(200, 34, 140, 22);
    m_cbxColor->setIconSize(QSize(16, 14));
    m_cbxColor->setItemDelegate(new FixedHeightDelegate(16, m_cbxColor));
    // The stored value goes along as item data: selectColor finds an entry by it, and editOrder
    // reads the choice back from it.
    for (const auto &[value, name] : colorEntries())
        m_cbxColor->addItem(swatch(QColor::fromRgb(rgbFromStoredColor(value))), name, value);
    // A colour the list does not hold shows as lime; only a colour chosen here replaces the order's own.
    connect(m_cbxColor, &QComboBox::currentIndexChanged, this, [this] { m_colorChosen = true; });
    // activated also fires when the user picks the entry already shown, which changes no index;
    // such a pick counts as a choice too.
    connect(m_cbxColor, &QComboBox::activated, this, [this] { m_colorChosen = true; });

    label(m_pnlClient, "lblClientWorker", QStringLiteral("Ausführende (Kontextmenü zum Anlegen und Löschen):"), 360,
          16);
    m_cbxClientWorker = new QListWidget(m_pnlClient);
    m_cbxClientWorker->setObjectName(QStringLiteral("cbxClientWorker"));
    m_cbxClientWorker->setGeometry(360, 34, 348, 94);
    m_cbxClientWorker->setSelectionMode(QAbstractItemView::SingleSelection);
    // Makes a right click emit customContextMenuRequested, which the connection below answers with
    // the worker menu.
    m_cbxClientWorker->setContextMenuPolicy(Qt::CustomContextMenu);

    m_pumWorker = new QMenu(this);
    m_pumWorker->setObjectName(QStringLiteral("pumWorker"));
    m_mnuAddWorker = m_pumWorker->addAction(QStringLiteral("Neuer Mitarbeiter"));
    m_mnuAddWorker->setObjectName(QStringLiteral("mnuAddWorker"));
    m_pumWorker->addSeparator();
    m_mnuDelWorker = m_pumWorker->addAction(QStringLiteral("Mitarbeiter löschen"));
    m_mnuDelWorker->setObjectName(QStringLiteral("mnuDelWorker"));
    connect(m_mnuAddWorker, &QAction::triggered, this, &OrderDialog::addWorker);
    connect(m_mnuDelWorker, &QAction::triggered, this, &OrderDialog::deleteWorker);
    // The position arrives in the coordinates of the list's viewport, not of its frame, so the
    // viewport has to do the mapping.
    connect(m_cbxClientWorker, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_pumWorker->popup(m_cbxClientWorker->viewport()->mapToGlobal(pos)); });

    label(m_pnlClient, "lblWorkToDo", QStringLiteral("Kunde und Tätigkeit / Bemerkungen:"), 16, 128);
    m_edtWorkToDo = new QLineEdit(m_pnlClient);
    m_edtWorkToDo->setObjectName(QStringLiteral("edtWorkToDo"));
    m_edtWorkToDo->setGeometry(24, 152, 684, 23);
    // The default limit of 32767 characters would cut a longer text as it is set, and the first
    // edit would then hand back the shortened one.
    m_edtWorkToDo->setMaxLength(std::numeric_limits<int>::max());

    // The customer's details below the text, in the order the Tab key goes through them.
    const auto detailField = [this](const char *labelName, const QString &text, const char *name) {
        // Label and field get their real places from placeControls at the end of the constructor.
        label(m_pnlClient, labelName, text, 16, 0);
        auto *field = new QLineEdit(m_pnlClient);
        field->setObjectName(QLatin1String(name));
        field->setMaxLength(std::numeric_limits<int>::max());
        return field;
    };
    m_edtStreet = detailField("lblStreet", QStringLiteral("Straße:"), "edtStreet");
    m_edtPostcode = detailField("lblPostcode", QStringLiteral("PLZ:"), "edtPostcode");
    m_edtTown = detailField("lblTown", QStringLiteral("Ort:"), "edtTown");
    m_edtPhone = detailField("lblPhone", QStringLiteral("Telefon:"), "edtPhone");
    label(m_pnlClient, "lblNote", QStringLiteral("Notiz:"), 16, 0);
    m_memNote = new QPlainTextEdit(m_pnlClient);
    m_memNote->setObjectName(QStringLiteral("memNote"));
    // Tab goes on to the next field; a line break is typed with Return.
    m_memNote->setTabChangesFocus(true);
    m_memNote->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    m_pnlBottom = loweredPanel(this, "pnlBottom");
    m_pnlBottom->setFixedHeight(46);
    layout->addWidget(m_pnlBottom);
    m_btnBottomOK =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), m_pnlBottom);
    m_btnBottomOK->setObjectName(QStringLiteral("btnBottomOK"));
    m_btnBottomOK->setGeometry(8, 8, 100, 30);
    // With autoDefault off on both buttons, OK stays the default even while Cancel has the focus.
    // In the note, Return makes a line break instead.
    m_btnBottomOK->setAutoDefault(false);
    m_btnBottomOK->setDefault(true);
    m_btnBottomCancel =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Abbrechen"), m_pnlBottom);
    m_btnBottomCancel->setObjectName(QStringLiteral("btnBottomCancel"));
    m_btnBottomCancel->setGeometry(120, 8, 100, 30);
    m_btnBottomCancel->setAutoDefault(false);
    connect(m_btnBottomOK, &QPushButton::clicked, this, [this] { done(ResultOK); });
    connect(m_btnBottomCancel, &QPushButton::clicked, this, [this] { done(ResultCancel); });

    // A screen reader names each field after the label above it; the colour box has no label (Qt on Linux
    // names it after its entry).
    const auto labelNamed = [this](const char *name) { return m_pnlClient->findChild<QLabel *>(QLatin1String(name)); };
    // The lookups go by object name, and findChild returns null for an unknown one, so these names
    // must match those given to label above.
    labelNamed("lblCalendarClientRightFrom")->setBuddy(m_dtpFrom);
    labelNamed("lblCalendarClientRightTo")->setBuddy(m_dtpTo);
    labelNamed("lblClientWorker")->setBuddy(m_cbxClientWorker);
    // Lists take no name from a label.
    m_cbxClientWorker->setAccessibleName(labelNamed("lblClientWorker")->text());
    labelNamed("lblWorkToDo")->setBuddy(m_edtWorkToDo);
    labelNamed("lblStreet")->setBuddy(m_edtStreet);
    labelNamed("lblPostcode")->setBuddy(m_edtPostcode);
    labelNamed("lblTown")->setBuddy(m_edtTown);
    labelNamed("lblPhone")->setBuddy(m_edtPhone);
    labelNamed("lblNote")->setBuddy(m_memNote);
    m_memNote->setAccessibleName(QStringLiteral("Notiz"));
    m_cbxColor->setAccessibleName(QStringLiteral("Farbe"));
    // Has to come last, because it looks up the labels by name and measures controls in both
    // panels.
    placeControls();
}

// The design's places where the texts fit in them; where a text needs more room (the longest colour names,
// a larger font), the controls to its right and below move on, and the window grows.
void OrderDialog::placeControls()
{
    // Sizes are settled first, then the columns, then the rows. Positions are the larger of the
    // designed number and what the neighbours need, so a control that grows pushes the later ones
    // along and cannot overlap them.
    const auto labelNamed = [this](const char *name) { return m_pnlClient->findChild<QLabel *>(QLatin1String(name)); };
    QLabel *const fromLabel = labelNamed("lblCalendarClientRightFrom");
    QLabel *const toLabel = labelNamed("lblCalendarClientRightTo");
    QLabel *const workerLabel = labelNamed("lblClientWorker");
    QLabel *const workLabel = labelNamed("lblWorkToDo");
    QLabel *const streetLabel = labelNamed("lblStreet");
    QLabel *const postcodeLabel = labelNamed("lblPostcode");
    QLabel *const townLabel = labelNamed("lblTown");
    QLabel *const phoneLabel = labelNamed("lblPhone");
    QLabel *const noteLabel = labelNamed("lblNote");
    for (QLabel *l :
         {fromLabel, toLabel, workerLabel, workLabel, streetLabel, postcodeLabel, townLabel, phoneLabel, noteLabel})
        l->resize(l->sizeHint());
    // The labels share one font and hold one line each, so the height of one serves for the
    // others.
    const int labelHeight = fromLabel->height();

    const QSize picker(std::max(160, m_dtpFrom->sizeHint().width()), std::max(23, m_dtpFrom->sizeHint().height()));
    const QSize color(std::max(140, m_cbxColor->sizeHint().width()), std::max(22, m_cbxColor->sizeHint().height()));
    // With the designed picker width this is 24 + 160 + 16 = 200. A picker of 180 moves the colour
    // box to 220 and, through workerLeft, the worker list from 360 to 380.
    const int colorLeft = std::max(200, 24 + picker.width() + 16);
    const int workerLeft = std::max(360, colorLeft + color.width() + 20);
    const int workerWidth = std::max(348, workerLabel->width());

    const int fromTop = std::max(34, 16 + labelHeight + 2);
    // The rows build on each other. With labels 16 high and pickers 23 high they land on the
    // designed numbers: 34 + 23 + 15 = 72, 72 + 16 + 2 = 90, 90 + 23 + 15 = 128 and 128 + 16 + 8 =
    // 152.
    const int toLabelTop = std::max(72, fromTop + picker.height() + 15);
    const int toTop = std::max(90, toLabelTop + labelHeight + 2);
    const int workLabelTop = std::max(128, toTop + picker.height() + 15);
    const int workTop = std::max(152, workLabelTop + labelHeight + 8);
    const int workHeight = std::max(23, m_edtWorkToDo->sizeHint().height());
    // By design 360 + 348 + 12 = 720, the width the constructor sets; wider contents raise it, and
    // the resize at the end follows.
    const int clientWidth = workerLeft + workerWidth + 12;

    fromLabel->move(16, 16);
    m_dtpFrom->setGeometry(24, fromTop, picker.width(), picker.height());
    toLabel->move(16, toLabelTop);
    m_dtpTo->setGeometry(24, toTop, picker.width(), picker.height());
    m_cbxColor->setGeometry(colorLeft, fromTop, color.width(), color.height());
    workerLabel->move(workerLeft, 16);
    // The list ends where the label of the work text begins, so by design it is 128 - 34 = 94
    // high.
    m_cbxClientWorker->setGeometry(workerLeft, fromTop, workerWidth, workLabelTop - fromTop);
    workLabel->move(16, workLabelTop);
    // The 36 is the left margin of 24 plus 12 on the right.
    m_edtWorkToDo->setGeometry(24, workTop, clientWidth - 36, workHeight);

    // Street, postcode and town on one row, the phone below, then the note over the whole width.
    const int fieldWidth = clientWidth - 36;
    const int postcodeWidth = std::max(
        {90, postcodeLabel->width(), m_edtPostcode->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 16});
    // Street and town share what the postcode and two gaps of 12 leave: of 684 with a postcode of
    // 90, both get 285. If the rest is odd, the division rounds down and the town, computed from
    // the remainder, takes the extra pixel.
    const int streetWidth = std::max(streetLabel->width(), (fieldWidth - postcodeWidth - 24) / 2);
    const int townWidth = std::max(townLabel->width(), fieldWidth - postcodeWidth - streetWidth - 24);
    const int addressLabelTop = workTop + workHeight + 12;
    const int addressTop = addressLabelTop + labelHeight + 2;
    const int postcodeLeft = 24 + streetWidth + 12;
    const int townLeft = postcodeLeft + postcodeWidth + 12;
    streetLabel->move(16, addressLabelTop);
    m_edtStreet->setGeometry(24, addressTop, streetWidth, workHeight);
    // The label stands 8 to the left of its field, as 16 and 24 do in the first column.
    postcodeLabel->move(postcodeLeft - 8, addressLabelTop);
    m_edtPostcode->setGeometry(postcodeLeft, addressTop, postcodeWidth, workHeight);
    townLabel->move(townLeft - 8, addressLabelTop);
    m_edtTown->setGeometry(townLeft, addressTop, townWidth, workHeight);
    const int phoneLabelTop = addressTop + workHeight + 12;
    const int phoneTop = phoneLabelTop + labelHeight + 2;
    phoneLabel->move(16, phoneLabelTop);
    m_edtPhone->setGeometry(24, phoneTop, std::max(streetWidth, phoneLabel->width()), workHeight);
    const int noteLabelTop = phoneTop + workHeight + 12;
    const int noteTop = noteLabelTop + labelHeight + 2;
    // Four lines of the note in view; more scroll.
    const int noteHeight = 4 * m_memNote->fontMetrics().lineSpacing() + 2 * m_memNote->frameWidth() +
                           int(2 * m_memNote->document()->documentMargin());
    noteLabel->move(16, noteLabelTop);
    m_memNote->setGeometry(24, noteTop, fieldWidth, noteHeight);
    const int clientBottom = noteTop + noteHeight;

    // Both buttons get the width of the wider one, at least 100, which by design puts the second
    // at 20 + 100 = 120.
    const QSize buttons(std::max({100, m_btnBottomOK->sizeHint().width(), m_btnBottomCancel->sizeHint().width()}),
                        std::max(30, m_btnBottomOK->sizeHint().height()));
    m_pnlBottom->setFixedHeight(buttons.height() + 16);
    m_btnBottomOK->setGeometry(8, 8, buttons.width(), buttons.height());
    m_btnBottomCancel->setGeometry(20 + buttons.width(), 8, buttons.width(), buttons.height());

    // The window may grow here but not shrink; 11 pixels stay free between the note and the button
    // bar.
    resize(std::max(width(), clientWidth), std::max(height(), clientBottom + 11 + m_pnlBottom->height()));
}

// The base class would end with 0; done gives the same code as the Cancel button.
void OrderDialog::reject()
{
    // Escape and the window's close button.
    done(ResultCancel);
}

// Selects the entry whose data equals the stored colour and adds one at the top if the list has
// none. The previous extra entry is removed first, so there is no more than one at a time.
// Changing rows and index can fire currentIndexChanged and so set m_colorChosen; the caller has to
// reset that flag afterwards.
void OrderDialog::selectColor(int color)
{
    // The entry of the order before is no colour of the list.
    if (m_cbxColor->count() > 0 && m_cbxColor->itemText(0) == OwnColorText)
        m_cbxColor->removeItem(0);
    int index = m_cbxColor->findData(color);
    // An order from another program or an older file may carry any colour: it keeps its own, shown first.
    if (index < 0) {
        // The entry's data is the order's own number, so a user who tries another colour and then
        // returns to this entry gets the original back.
        m_cbxColor->insertItem(0, swatch(QColor::fromRgb(rgbFromStoredColor(color))), OwnColorText, color);
        index = 0;
    }
    m_cbxColor->setCurrentIndex(index);
}

// Names from the file and names just typed both enter here, so the same sortedInsertPosition
// decides their row. It is asked before the insertion, while the list holds just the other names.
// The list owns the item once it is inserted.
void OrderDialog::addWorkerEntry(const QString &name, bool ticked)
{
    const int row = sortedInsertPosition(workerNames(), name);
    auto *item = new QListWidgetItem(name);
    // The editable flag is left out, so a worker can be ticked but not renamed in place.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    item->setSizeHint(QSize(0, 17));
    m_cbxClientWorker->insertItem(row, item);
}

// Goes through the rows from top to bottom, so the result does not depend on the order of the
// clicks. Ticking a name and unticking it again gives an equal list, which editOrder relies on to
// detect a change.
QStringList OrderDialog::tickedNames() const
{
    QStringList names;
    for (int i = 0; i < m_cbxClientWorker->count(); ++i) {
        if (m_cbxClientWorker->item(i)->checkState() == Qt::Checked)
            names << m_cbxClientWorker->item(i)->text();
    }
    return names;
}

// Takes the names whether ticked or not: this is what editOrder writes to the worker file.
QStringList OrderDialog::workerNames() const
{
    QStringList names;
    for (int i = 0; i < m_cbxClientWorker->count(); ++i)
        names << m_cbxClientWorker->item(i)->text();
    return names;
}

// Blocks until the window closes, and returns nullopt for any exit code but 1. After a cancel the
// worker file is left as it was, and the next call fills the list from it again, which discards
// names added or deleted in between.
std::optional<OrderDialogValues> OrderDialog::editOrder(const OrderDialogValues &given)
{
    if (currentEditor) {
        // The editor works on a copy, so its changes are dropped unless it answers 1. This path
        // touches neither the controls nor the worker file.
        OrderDialogValues values = given;
        if (currentEditor(values) != ResultOK)
            return std::nullopt;
        return values;
    }

    // Starts as a full copy, so whatever is not overwritten below goes back as it was given.
    OrderDialogValues edited = given;
    // The names are bound by position and must follow the order of the members in
    // OrderDialogValues.
    const auto &[start, stop, color, workerText, workToDo, startTime, stopTime, useGivenTimes, settingsFolder, details,
                 withDetails] = given;
    // The folder has to end in a separator already, since the file name is appended directly.
    const QString workersFile = settingsFolder + QStringLiteral("WORKERS.INI");
    // A cancelled showing may have left names here; without this, a later OK would announce their
    // absences for dropping.
    m_absencesToDrop.clear();
    m_cbxClientWorker->clear();
    for (const QString &name : SettingsFiles::readWorkerNames(workersFile))
        addWorkerEntry(name, false);

    if (useGivenTimes) {
        m_dtpFrom->setDateTime(toPicker(start, startTime));
        m_dtpTo->setDateTime(toPicker(stop, stopTime));
    } else {
        m_dtpFrom->setDateTime(toPicker(start));
        m_dtpTo->setDateTime(toPicker(stop));
    }

    selectColor(color);
    // selectColor may have set the flag through the change signal. Reset after it, the flag stands
    // for a choice made in the window.
    m_colorChosen = false;

    for (int i = 0; i < m_cbxClientWorker->count(); ++i) {
        QListWidgetItem *item = m_cbxClientWorker->item(i);
        item->setCheckState(isWorkerOf(item->text(), workerText) ? Qt::Checked : Qt::Unchecked);
    }

    m_edtWorkToDo->setText(workToDo);
    // Setting the text leaves the caret at its end; with the caret at 0, a long text shows its
    // beginning.
    m_edtWorkToDo->setCursorPosition(0);
    // Without details the fields are emptied and disabled, so nothing of the order shown before
    // remains in them.
    const CustomerDetails shownGiven = withDetails ? details : CustomerDetails();
    for (auto [field, text] : {std::pair{m_edtStreet, shownGiven.street}, std::pair{m_edtPostcode, shownGiven.postcode},
                               std::pair{m_edtTown, shownGiven.town}, std::pair{m_edtPhone, shownGiven.phone}}) {
        field->setText(text);
        field->setCursorPosition(0);
        field->setEnabled(withDetails);
    }
    m_memNote->setPlainText(shownGiven.note);
    m_memNote->setEnabled(withDetails);
    m_dtpFrom->setFocus();

    // What the window shows before the user acts. A value the user left as shown is handed back as the order
    // held it: the pickers cannot show every date, the colour list not every colour, the ticks neither the
    // names missing from the list nor their order in the text, so OK without a change changes nothing.
    const QDateTime shownFrom = m_dtpFrom->dateTime();
    const QDateTime shownTo = m_dtpTo->dateTime();
    const QStringList shownTicks = tickedNames();
    const QString shownWorkToDo = m_edtWorkToDo->text();
    // The fields may show a value other than it is (a line break in a one-line field, CR LF in the note).
    const CustomerDetails shownDetails = detailsShown();

    // Centred at the first showing only: after that the window stays where and as large as the user left it.
    if (!testAttribute(Qt::WA_Moved)) {
        // The available geometry leaves out task bars. The move itself sets WA_Moved, which is
        // what keeps later showings out of this branch.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
    if (exec() != ResultOK)
        return std::nullopt;

    // Text still being typed counts as if the field had been left (OK pressed without leaving it).
    m_dtpFrom->interpretText();
    m_dtpTo->interpretText();
    // With given times the pickers show a combination of day and time that start and stop need not
    // hold themselves, so it is taken over even if the user left it alone.
    const bool fromEdited = useGivenTimes || m_dtpFrom->dateTime() != shownFrom;
    const bool toEdited = useGivenTimes || m_dtpTo->dateTime() != shownTo;
    SerialDateTime newStart = fromEdited ? fromPicker(m_dtpFrom->dateTime()) : start;
    SerialDateTime newStop = toEdited ? fromPicker(m_dtpTo->dateTime()) : stop;
    // A beginning moved to 15:00 with the end at 12:00 comes back as 12:00 to 15:00. An order that
    // was reversed from the start stays so as long as neither value counts as edited.
    if ((fromEdited || toEdited) && newStart > newStop)
        std::swap(newStart, newStop);
    const QStringList ticked = tickedNames();

    edited.start = newStart;
    edited.stop = newStop;
    if (m_colorChosen)
        edited.color = m_cbxColor->currentData().toInt();
    // If the text names two workers and the list holds one of them, unchanged ticks keep both
    // names. Once a tick changes, the text is rebuilt from the ticked rows and the unlisted name
    // goes. Deleting a ticked worker changes the ticks as well.
    if (ticked != shownTicks)
        edited.workerText = ticked.join(QStringLiteral(", "));
    if (m_edtWorkToDo->text() != shownWorkToDo)
        edited.workToDo = m_edtWorkToDo->text();
    if (withDetails) {
        const CustomerDetails typed = detailsShown();
        // Compared field by field, so that a new phone number does not take the note with it,
        // whose CR LF would come back from the control as LF.
        for (int f = 0; f < CustomerDetailsKeys::FieldCount; ++f) {
            const auto field = CustomerDetailsKeys::Field(f);
            if (CustomerDetailsKeys::value(typed, field) != CustomerDetailsKeys::value(shownDetails, field))
                CustomerDetailsKeys::value(edited.details, field) = CustomerDetailsKeys::value(typed, field);
        }
    }

    // The order's values are handed back even when the worker list cannot be written: the user is
    // told, and the edit is not lost with it.
    try {
        // The write comes before the announcement: if it throws, the signal is not sent, and no
        // absences are dropped for workers who are still in the file.
        SettingsFiles::rewriteWorkers(workersFile, workerNames());
        // exchange empties the member before the slots run, so the same names cannot be announced
        // twice.
        if (!m_absencesToDrop.isEmpty())
            Q_EMIT absencesOfDeletedWorkersDropped(std::exchange(m_absencesToDrop, {}));
    } catch (const FileError &error) {
        // The deleted workers stay in the file, and so do their absences.
        m_absencesToDrop.clear();
        showMessageDialog(error.text(), DialogKind::Error, DialogButton::Ok);
    }
    return edited;
}

// Reads the controls, not the order. editOrder calls it before and after the window runs, so a
// conversion made by a control is on both sides of the comparison and cancels out. The braces fill
// by position: street, postcode, town, phone, note.
CustomerDetails OrderDialog::detailsShown() const
{
    return {m_edtStreet->text(), m_edtPostcode->text(), m_edtTown->text(), m_edtPhone->text(),
            m_memNote->toPlainText()};
}

// Gets a name from m_nameAsker if one is set, otherwise from the name window, and adds it
// unticked. The worker file does not change until editOrder ends with OK.
void OrderDialog::addWorker()
{
    QString name;
    int answer = ResultCancel;
    if (m_nameAsker) {
        answer = m_nameAsker(name);
    } else {
        // The name window removes what isWorkerNameCharacter refuses as it is typed, and limits
        // the name to 64.
        answer = m_nameInput->askText(QString(), QStringLiteral("Der Name..."),
                                      QStringLiteral("Der Name des Mitarbeiters:"), 64, isWorkerNameCharacter);
        name = m_nameInput->text();
    }
    if (answer != ResultOK)
        return;
    // The comparison ignores case: with "Meier" in the list, "meier" is not added and no signal
    // goes out.
    for (int i = 0; i < m_cbxClientWorker->count(); ++i) {
        if (QString::compare(m_cbxClientWorker->item(i)->text(), name, Qt::CaseInsensitive) == 0)
            return;
    }
    // A worker deleted and added again in the same showing keeps the absences, because the name is
    // taken off the list of those to drop.
    m_absencesToDrop.removeIf(
        [&name](const QString &dropped) { return QString::compare(dropped, name, Qt::CaseInsensitive) == 0; });
    addWorkerEntry(name, false);
    Q_EMIT workerNamesChanged();
}

// Removes the selected worker from the list and does nothing without a selection. If there are
// absences, the user decides about them before anything changes.
void OrderDialog::deleteWorker()
{
    for (int i = 0; i < m_cbxClientWorker->count(); ++i) {
        if (m_cbxClientWorker->item(i)->isSelected()) {
            const QString name = m_cbxClientWorker->item(i)->text();
            // Without a counter the number is 0, and the worker goes without a question.
            const int absences = m_absenceCounter ? m_absenceCounter(name) : 0;
            if (absences > 0) {
                const DialogResult answer = showMessageDialog(
                    QStringLiteral("Für „%1“ %2 eingetragen.\r\n\r\nSollen die Abwesenheiten mit dem Mitarbeiter "
                                   "gelöscht werden?\r\n\r\nMit „Nein“ bleiben sie gespeichert und gelten wieder, "
                                   "wenn der Mitarbeiter neu angelegt wird.")
                        .arg(name, absences == 1 ? QStringLiteral("ist eine Abwesenheit")
                                                 : QStringLiteral("sind %1 Abwesenheiten").arg(absences)),
                    DialogKind::Question, DialogButton::Yes | DialogButton::No | DialogButton::Cancel,
                    DialogButton::No);
                // A result other than Yes or No, None included, counts as Cancel and leaves the
                // worker in the list.
                if (answer != DialogResult::Yes && answer != DialogResult::No)
                    return;
                // The name is just noted here. editOrder announces it after rewriting the file, so
                // cancelling the order window keeps the absences.
                if (answer == DialogResult::Yes)
                    m_absencesToDrop << name;
            }
            // takeItem hands the item over to the caller, who has to delete it. The rows below
            // move up, so the loop must not go on; with single selection there is no second row to
            // find.
            delete m_cbxClientWorker->takeItem(i);
            Q_EMIT workerNamesChanged();
            return;
        }
    }
}
