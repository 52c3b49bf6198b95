#include "CalDavPublisher.h"

#include <QNetworkProxyFactory>

#include "CalendarState.h"
#include "DavAccess.h"
#include "PublishRun.h"

namespace {

// The system's proxy for servers elsewhere; none for this machine itself.
class DavProxyFactory : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override
    {
        if (DavAccess::isLoopbackHost(query.peerHostName()))
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        return systemProxyForQuery(query);
    }
};

} // namespace

CalDavPublisher::CalDavPublisher(CalendarState &state, QObject *parent) : QObject(parent), m_state(state)
{
    qRegisterMetaType<PublishReport>();
    m_network.setProxyFactory(new DavProxyFactory); // the manager owns it
}

CalDavPublisher::~CalDavPublisher()
{
    // Before the network manager goes, which takes the run's replies with it.
    delete m_run;
}

void CalDavPublisher::publish(QList<WorkerCalendar> calendars, PublishOptions options, QString password)
{
    Request request{std::move(calendars), std::move(options), std::move(password)};
    if (m_run) {
        m_waiting = std::move(request);
        return;
    }
    start(std::move(request));
}

void CalDavPublisher::cancel()
{
    m_waiting.reset();
    if (m_run)
        m_run->cancel();
}

QString CalDavPublisher::progressText(int done, int total)
{
    return QStringLiteral("Kalender: %1 von %2 Mitarbeitern").arg(done).arg(total);
}

void CalDavPublisher::start(Request request)
{
    // Kept-alive connections stay bound to the TLS settings they were opened with (a certificate chosen since
    // would not count), and publishes are minutes apart anyway.
    m_network.clearConnectionCache();
    m_run = new PublishRun(m_network, m_state, std::move(request.calendars), std::move(request.options),
                           request.password, m_saver);
    m_run->setParent(this);
    connect(m_run, &PublishRun::progress, this, &CalDavPublisher::progress);
    connect(m_run, &PublishRun::finished, this, &CalDavPublisher::runFinished);
    m_run->start();
}

void CalDavPublisher::runFinished(const PublishReport &report)
{
    const PublishReport copy = report; // the run that holds it is on its way out
    m_run->deleteLater();
    m_run = nullptr;
    Q_EMIT finished(copy);
    if (m_waiting && !m_run) {
        Request next = std::move(*m_waiting);
        m_waiting.reset();
        start(std::move(next));
    }
}
