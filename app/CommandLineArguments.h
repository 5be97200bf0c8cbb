#pragma once
#include <QString>
#include <QStringList>

// What the program's arguments ask for, checked before anything is stored: a
// session (with no argument, or with one package, which must be a readable VKB
// package named by its absolute path), the usage text, the version, or nothing at
// all because the arguments are refused.
class CommandLineArguments {
public:
    enum class Request { Session, Help, Version, Refused };

    // The arguments after the program's own path.
    explicit CommandLineArguments(const QStringList& arguments);

    Request Requested() const { return m_request; }
    // Why the arguments are refused, followed by the usage line; empty otherwise.
    QString Refusal() const { return m_refusal; }

    static QString UsageLine();
    static QString HelpText();

private:
    void Refuse(const QString& reason);
    // What is wrong with the package, or nothing when it can be run.
    static QString PackageProblem(const QString& path);

    Request m_request = Request::Session;
    QString m_refusal;
};
