#include "MessageDialog.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "FileError.h"
#include "FileProblems.h"
#include "Folders.h"
#include "IniFile.h"
#include "LoweredPanel.h"
#include "Shutdown.h"

namespace {

const QString MessageAgainSection = QStringLiteral("MessageAgain");

constexpr int DesignWidth = 540;
constexpr int DesignHeight = 144;
constexpr int GrowStep = 19;
constexpr int IconSize = 36;

MessageDialogSeam::Answerer currentAnswerer;

struct ButtonSpec
{
    DialogButtons flag;
    const char *caption;
    DialogResult result;
    QStyle::StandardPixmap glyph;
    QStyle::StandardPixmap fallbackGlyph; // for styles that lack the newer dialog glyphs
    bool isDefault;
    bool isCancel;
};

// The fixed left-to-right order of the buttons, whatever order the caller had in mind.
const std::array<ButtonSpec, 9> ButtonTable{{
    {DialogButton::Yes, "Ja", DialogResult::Yes, QStyle::SP_DialogYesButton, QStyle::SP_DialogYesButton, true, false},
    {DialogButton::No, "Nein", DialogResult::No, QStyle::SP_DialogNoButton, QStyle::SP_DialogNoButton, false, true},
    {DialogButton::Ok, "OK", DialogResult::Ok, QStyle::SP_DialogOkButton, QStyle::SP_DialogOkButton, true, false},
    {DialogButton::Cancel, "Abbruch", DialogResult::Cancel, QStyle::SP_DialogCancelButton,
     QStyle::SP_DialogCancelButton, false, true},
    {DialogButton::Help, "Hilfe", DialogResult::None, QStyle::SP_DialogHelpButton, QStyle::SP_DialogHelpButton, false,
     false},
    {DialogButton::Abort, "Abbruch", DialogResult::Abort, QStyle::SP_DialogAbortButton, QStyle::SP_BrowserStop, false,
     false},
    {DialogButton::Retry, "Wiederholen", DialogResult::Retry, QStyle::SP_DialogRetryButton, QStyle::SP_BrowserReload,
     false, false},
    {DialogButton::Ignore, "Ignorieren", DialogResult::Ignore, QStyle::SP_DialogIgnoreButton,
     QStyle::SP_MediaSkipForward, false, false},
    {DialogButton::All, "Alle", DialogResult::All, QStyle::SP_DialogYesToAllButton, QStyle::SP_DialogApplyButton, false,
     false},
}};

QPixmap speechBubble(QChar sign)
{
    QPixmap pm(IconSize, IconSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath bubble;
    bubble.addEllipse(QRectF(2, 2, 32, 26));
    QPainterPath tail;
    tail.moveTo(9, 22);
    tail.lineTo(6, 34);
    tail.lineTo(18, 26);
    tail.closeSubpath();
    p.setPen(QPen(QColor(0x1f, 0x4e, 0x9c), 1.5));
    p.setBrush(QColor(0x3a, 0x7b, 0xd5));
    p.drawPath(bubble.united(tail));
    QFont font = p.font();
    font.setPixelSize(20);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(2, 2, 32, 26), Qt::AlignCenter, QString(sign));
    return pm;
}

QPixmap warningTriangle()
{
    QPixmap pm(IconSize, IconSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPolygonF triangle{QPointF(18, 2), QPointF(34, 32), QPointF(2, 32)};
    p.setPen(QPen(QColor(0x80, 0x60, 0x00), 1.5));
    p.setBrush(QColor(0xff, 0xd2, 0x1f));
    p.drawPolygon(triangle);
    QFont font = p.font();
    font.setPixelSize(20);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRectF(2, 10, 32, 22), Qt::AlignCenter, QStringLiteral("!"));
    return pm;
}

QPixmap errorCircle()
{
    QPixmap pm(IconSize, IconSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x80, 0x00, 0x00), 1.5));
    p.setBrush(QColor(0xd9, 0x1e, 0x18));
    p.drawEllipse(QRectF(2, 2, 32, 32));
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11, 11), QPointF(25, 25));
    p.drawLine(QPointF(25, 11), QPointF(11, 25));
    return pm;
}

// imlIcons: 0 information, 1 question, 2 warning, 3 error.
const std::array<QPixmap, 4> &imlIcons()
{
    static const std::array<QPixmap, 4> icons{speechBubble(QLatin1Char('i')), speechBubble(QLatin1Char('?')),
                                              warningTriangle(), errorCircle()};
    return icons;
}

int iconIndex(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Warning:
        return 2;
    case DialogKind::Error:
        return 3;
    case DialogKind::Information:
        return 0;
    case DialogKind::Question:
        return 1;
    case DialogKind::Custom:
        break;
    }
    return -1;
}

DialogResult runDialog(const QString &caption, const QString &text, DialogKind kind, DialogButtons buttons,
                       bool withCheckBox, bool &showAgain, DialogButtons defaultButton = 0)
{
    if (Shutdown::inProgress())
        return DialogResult::Cancel;
    if (currentAnswerer) {
        bool state = withCheckBox ? showAgain : true;
        const DialogResult result = currentAnswerer(caption, text, kind, buttons, state);
        showAgain = withCheckBox ? state : true;
        return result;
    }
    MessageDialog dialog;
    dialog.setDefaultButton(defaultButton);
    return dialog.executeDialog(caption, text, kind, buttons, withCheckBox, showAgain);
}

} // namespace

QString dialogCaption(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Warning:
        return QStringLiteral("Warnung!");
    case DialogKind::Error:
        return QStringLiteral("Fehler!");
    case DialogKind::Information:
        return QStringLiteral("Information");
    case DialogKind::Question:
        return QStringLiteral("Frage");
    case DialogKind::Custom:
        break;
    }
    return {};
}

MessageDialog::MessageDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMyMessageDLGForm"));
    QFont formFont = font();
    formFont.setPixelSize(13);
    setFont(formFont);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_pnlClient = loweredPanel(this, "pnlClient");
    auto *clientLayout = new QHBoxLayout(m_pnlClient);
    clientLayout->setContentsMargins(6, 6, 6, 6);
    clientLayout->setSpacing(0);

    m_pnlLeft = new QFrame(m_pnlClient);
    m_pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    m_pnlLeft->setFixedWidth(58);
    m_image = new QLabel(m_pnlLeft);
    m_image->setObjectName(QStringLiteral("Image"));
    m_image->setGeometry(8, 8, IconSize, IconSize);
    m_image->setAttribute(Qt::WA_TranslucentBackground);

    m_memo = new QPlainTextEdit(m_pnlClient);
    m_memo->setObjectName(QStringLiteral("Memo"));
    m_memo->setFrameShape(QFrame::NoFrame);
    m_memo->setReadOnly(true);
    m_memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Whatever the window's height, a text longer than the area can be scrolled once the window is shown.
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab reaches the text, so that a long one can be scrolled from the keyboard; the text takes neither Enter
    // nor Escape, which go on to the buttons.
    m_memo->setFocusPolicy(Qt::StrongFocus);
    QFont memoFont(QStringLiteral("Segoe UI"));
    memoFont.setPixelSize(13);
    m_memo->setFont(memoFont);
    QPalette memoPalette = m_memo->palette();
    memoPalette.setColor(QPalette::Base, palette().color(QPalette::Button));
    memoPalette.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    m_memo->setPalette(memoPalette);
    m_memo->setMinimumSize(0, 0);
    m_memo->document()->setDocumentMargin(1);

    clientLayout->addWidget(m_pnlLeft);
    clientLayout->addWidget(m_memo, 1);

    m_pnlBottom = loweredPanel(this, "pnlBottom");
    m_pnlBottom->setFixedHeight(38);

    outer->addWidget(m_pnlClient, 1);
    outer->addWidget(m_pnlBottom);

    setMinimumSize(0, 0);
    resize(DesignWidth, DesignHeight);
    outer->activate();
    resetSizing();
}

void MessageDialog::resetSizing()
{
    m_sizing = false;
}

DialogResult MessageDialog::executeDialog(const QString &caption, const QString &text, DialogKind kind,
                                          DialogButtons buttons, bool withCheckBox, bool &showAgain)
{
    const int icon = iconIndex(kind);
    if (icon >= 0)
        m_image->setPixmap(imlIcons()[static_cast<std::size_t>(icon)]);
    else
        m_image->clear();

    setWindowTitle(caption);
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_memo->clear();
    m_memo->setPlainText(plain);

    int slots = 0;
    for (const ButtonSpec &spec : ButtonTable)
        if (buttons & spec.flag)
            ++slots;
    if (withCheckBox)
        slots += 2;
    // Without a button or check box nothing could close the dialog; show OK rather than divide by zero.
    if (slots == 0) {
        buttons = DialogButton::Ok;
        slots = 1;
    }

    const int w = m_pnlBottom->width() / slots - 8;
    int x = 4;
    for (const ButtonSpec &spec : ButtonTable) {
        if (!(buttons & spec.flag))
            continue;
        QIcon glyph = style()->standardIcon(spec.glyph);
        if (glyph.isNull())
            glyph = style()->standardIcon(spec.fallbackGlyph);
        auto *button = new QPushButton(glyph, QString::fromUtf8(spec.caption), m_pnlBottom);
        button->setObjectName(QStringLiteral("btn") + QString::fromUtf8(spec.caption));
        button->setGeometry(x, 4, w, 30);
        button->setAutoDefault(false);
        const bool isDefault = (m_defaultChoice & buttons) ? spec.flag == m_defaultChoice : spec.isDefault;
        if (isDefault && !m_defaultButton) {
            m_defaultButton = button;
            button->setDefault(true);
        }
        if (spec.isCancel && !m_cancelButton)
            m_cancelButton = button;
        const DialogResult result = spec.result;
        if (result != DialogResult::None)
            connect(button, &QPushButton::clicked, this, [this, result] { done(static_cast<int>(result)); });
        x += w + 8;
    }
    if (withCheckBox) {
        m_checkBox = new QCheckBox(QStringLiteral("Frage/Hinweis erneut anzeigen?"), m_pnlBottom);
        m_checkBox->setObjectName(QStringLiteral("chkShowAgain"));
        m_checkBox->setChecked(showAgain);
        m_checkBox->move(x, 4);
        m_checkBox->resize(2 * w, m_checkBox->sizeHint().height());
    }

    // Sized before it is shown, so the window appears at the size its text needs.
    fitToText();
    const auto result = static_cast<DialogResult>(exec());
    showAgain = m_checkBox ? m_checkBox->isChecked() : true;
    return result;
}

bool MessageDialog::event(QEvent *e)
{
    const bool handled = QDialog::event(e);
    if (e->type() == QEvent::WindowActivate)
        fitToText();
    return handled;
}

void MessageDialog::showEvent(QShowEvent *e)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(e);
    // Only now the text area knows whether its text fits; before, it would take a scroll bar in any case.
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (m_defaultButton)
        m_defaultButton->setFocus();
    else if (m_checkBox)
        m_checkBox->setFocus();
    // Not every window system activates a new dialog (a desktop without window manager does not), so
    // the window is also fitted to its text once it is shown.
    QTimer::singleShot(0, this, &MessageDialog::fitToText);
}

void MessageDialog::keyPressEvent(QKeyEvent *e)
{
    if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) {
        if (e->key() == Qt::Key_Escape) {
            // Only a cancel button answers Escape; without one the key does nothing.
            if (m_cancelButton)
                m_cancelButton->click();
            e->accept();
            return;
        }
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            QWidget *focus = focusWidget();
            if (auto *button = qobject_cast<QPushButton *>(focus); button && button->isVisible())
                button->click();
            else if (m_defaultButton)
                m_defaultButton->click();
            e->accept();
            return;
        }
    }
    QDialog::keyPressEvent(e);
}

void MessageDialog::reject()
{
    // Closing by the window frame: the caller sees Cancel, which every caller takes as No.
    done(static_cast<int>(DialogResult::Cancel));
}

MessageDialog::TextExtent MessageDialog::displayedTextExtent(int areaWidth) const
{
    const qreal margin = m_memo->document()->documentMargin();
    const qreal width = qMax<qreal>(1.0, areaWidth - 2 * margin);
    QTextOption option = m_memo->document()->defaultTextOption();
    option.setWrapMode(m_memo->wordWrapMode());
    QStringList paragraphs = m_memo->toPlainText().split(QLatin1Char('\n'));
    if (paragraphs.size() > 1 && paragraphs.last().isEmpty())
        paragraphs.removeLast(); // an empty last line is not counted
    TextExtent extent;
    for (const QString &paragraph : paragraphs) {
        QTextLayout layout(paragraph, m_memo->font());
        layout.setTextOption(option);
        layout.beginLayout();
        int count = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            extent.height += line.height();
            ++count;
        }
        layout.endLayout();
        extent.lines += qMax(1, count);
    }
    return extent;
}

int MessageDialog::heightLimit() const
{
    const QScreen *shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    const int limit = shownOn ? shownOn->availableGeometry().height() * 2 / 3 : DesignHeight;
    return std::max(DesignHeight, limit);
}

void MessageDialog::fitToText()
{
    if (m_sizing)
        return;
    m_sizing = true;
    struct ClearGuard
    {
        bool &flag;
        ~ClearGuard() { flag = false; }
    } clearGuard{m_sizing};

    QImage sample(1, 1, QImage::Format_ARGB32);
    // The text area lays its lines out at the font's line spacing, which can exceed the text height.
    const QFontMetrics metrics(m_memo->font(), &sample);
    const int lineHeight = std::max(metrics.height(), metrics.lineSpacing());

    // The height is worked out from the text, not from sizes the window system reports back: a window
    // manager answers a resize later, or not at all, and the text must fit all the same. The text area is
    // measured without a scroll bar, which it only gets back once the window has its height.
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout()->activate();
    const int chrome = height() - m_memo->contentsRect().height();
    const int margins = static_cast<int>(2 * m_memo->document()->documentMargin());
    const int usable = DesignHeight - chrome - margins;
    // The laid-out lines can be a fraction of a pixel taller than the font's line spacing.
    const TextExtent text = displayedTextExtent(m_memo->contentsRect().width());
    const int needed = std::max(lineHeight * text.lines, static_cast<int>(std::ceil(text.height)));
    // The text area scrolls as soon as its last line reaches its last pixel row: one pixel to spare.
    const int missing = needed + 1 - usable;
    int target = DesignHeight;
    if (missing > 0)
        target += GrowStep * ((missing + GrowStep - 1) / GrowStep);
    // Beyond two thirds of the screen the text scrolls.
    target = std::min(target, heightLimit());
    resize(width(), target);
    layout()->activate();
    if (isVisible())
        m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

QString MessageDialog::textToIdent(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('.', '_');
    bytes.replace(' ', '_');
    static const std::array<std::pair<const char *, const char *>, 7> umlauts{{
        {"\xC3\xA4", "_ae_"},
        {"\xC3\xB6", "_oe_"},
        {"\xC3\xBC", "_ue_"},
        {"\xC3\x84", "_Ae_"},
        {"\xC3\x96", "_Oe_"},
        {"\xC3\x9C", "_Ue_"},
        {"\xC3\x9F", "_ss_"},
    }};
    for (const auto &[from, to] : umlauts)
        bytes.replace(from, to);
    QByteArray ident;
    ident.reserve(bytes.size());
    for (const char c : bytes) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')
            ident.append(c);
    }
    return QString::fromLatin1(ident);
}

QString MessageDialog::messageAgainKey(const QString &text)
{
    const QByteArray ident = textToIdent(text).toLatin1();
    qint32 sum = 0;
    for (const char c : ident)
        sum += static_cast<unsigned char>(c);
    return QString::number(sum);
}

DialogResult showMessageDialog(const QString &text, DialogKind kind, DialogButtons buttons, DialogButtons defaultButton)
{
    bool showAgain = true;
    return runDialog(dialogCaption(kind), text, kind, buttons, false, showAgain, defaultButton);
}

DialogResult showPlainMessage(const QString &text)
{
    return showMessageDialog(text, DialogKind::Information, DialogButton::Ok);
}

void showMessageUnlessDismissed(const QString &text, bool showByDefault, bool showAlways)
{
    const QString file = Folders::current().defaultsFile();
    const QString key = MessageDialog::messageAgainKey(text);
    bool showAgain = IniFile::openOrEmpty(file).readBool(MessageAgainSection, key, showByDefault);
    if ((!showAgain && !showAlways) || Shutdown::inProgress())
        return;
    runDialog(QStringLiteral("Information"), text, DialogKind::Information, DialogButton::Ok, true, showAgain);
    // Opened anew: whatever changed the file while the dialog was open survives. A choice that cannot be
    // remembered must not cut short the work that showed the hint.
    try {
        IniFile ini = IniFile::openOrEmpty(file);
        ini.writeBool(MessageAgainSection, key, showAgain);
        ini.close();
    } catch (const FileError &error) {
        FileProblems::reportOnce(file, error.text());
    }
}

namespace MessageDialogSeam {

void setAnswerer(Answerer answerer)
{
    currentAnswerer = std::move(answerer);
}

const Answerer &answerer()
{
    return currentAnswerer;
}

ScopedAnswerer::ScopedAnswerer(Answerer answerer) : m_previous(std::move(currentAnswerer))
{
    currentAnswerer = std::move(answerer);
}

ScopedAnswerer::~ScopedAnswerer()
{
    currentAnswerer = std::move(m_previous);
}

} // namespace MessageDialogSeam
