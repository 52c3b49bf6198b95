#pragma once

#include <QLabel>
#include <QUrl>

// A label that opens a web address when clicked: blue (light enough to read on a dark desktop), underlined,
// with the hand cursor.
class LinkLabel : public QLabel
{
    Q_OBJECT

public:
    LinkLabel(const QString &text, QUrl target, int pixelSize, bool bold, QWidget *parent);

    const QUrl &target() const { return m_target; }
    // Places the label at (x, y), its width the given one unless the text needs more; a wider label keeps
    // the right edge and grows to the left.
    void place(int x, int y, int width, int height);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyLinkColor();

    QUrl m_target;
};
