#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

// Keeps the CalDAV password in the desktop's keyring (through QtKeychain). Where no keyring answers it is kept
// in memory for this run of the program only, and the user is asked again next time. Never written to a file,
// never logged. Answers come as signals; nothing waits for the keyring.
class PasswordKeeper : public QObject
{
    Q_OBJECT

public:
    explicit PasswordKeeper(QObject *parent = nullptr);

    // The keyring entry of a user on a server: "office@dav.example.de".
    static QString account(const QUrl &server, const QString &userName);

    // Answers with passwordRead: from the keyring, else from this session.
    void read(const QString &account);
    // Keeps the password for the session at once and in the keyring if there is one; answers with
    // passwordWritten.
    void write(const QString &account, const QString &password);
    // Removes it from the keyring and the session.
    void forget(const QString &account);

    // The keyring's service name, as the desktop's password manager shows it.
    static QString service();

Q_SIGNALS:
    void passwordRead(const QString &account, const QString &password, bool found);
    // keyring false: kept for this session only, since no keyring took it.
    void passwordWritten(const QString &account, bool keyring);
    void forgotten(const QString &account);
};
