#pragma once

#include <functional>
#include <memory>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// Answers a real modal dialog from a timer: waits until a modal widget of type T (other than the ones already
// open when the wait started) is shown and active, lets pending events run once more, then calls the action.
// Gives up after timeoutMs so a test can never hang on a modal loop; the caller checks handled().
class ModalDriver : public QObject
{
public:
    template <class T> static std::unique_ptr<ModalDriver> when(std::function<void(T *)> action, int timeoutMs = 5000)
    {
        auto owner = std::unique_ptr<ModalDriver>(new ModalDriver);
        ModalDriver *const driver = owner.get();
        QWidget *const before = QApplication::activeModalWidget();
        driver->m_elapsed.start();
        driver->m_timer.setInterval(5);
        connect(&driver->m_timer, &QTimer::timeout, driver, [driver, before, action, timeoutMs] {
            auto *modal = qobject_cast<T *>(QApplication::activeModalWidget());
            bool busy = false;
            if constexpr (requires { modal->isSizing(); })
                busy = modal && modal->isSizing();
            if (modal && modal != before && modal->isVisible() && modal->isActiveWindow() && !busy) {
                driver->m_timer.stop();
                QPointer<T> target(modal);
                QTimer::singleShot(0, driver, [driver, target, action] {
                    driver->m_handled = true;
                    if (target)
                        action(target.data());
                });
            } else if (driver->m_elapsed.elapsed() > timeoutMs) {
                driver->m_timer.stop();
                if (auto *w = QApplication::activeModalWidget())
                    w->close();
            }
        });
        driver->m_timer.start();
        return owner;
    }

    bool handled() const { return m_handled; }

private:
    QTimer m_timer;
    QElapsedTimer m_elapsed;
    bool m_handled = false;
};

// The push buttons of a widget in creation order.
inline QList<QPushButton *> buttonsOf(QWidget *w)
{
    return w->findChildren<QPushButton *>();
}

inline QPushButton *buttonWithText(QWidget *w, const QString &text, int nth = 0)
{
    for (QPushButton *b : w->findChildren<QPushButton *>()) {
        if (b->text() == text && nth-- == 0)
            return b;
    }
    return nullptr;
}
