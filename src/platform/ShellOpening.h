#pragma once
// One Shell::Run on its way: the desktop's opener started, and its answer.
// Exactly one of opened() and failed() comes, always after Run has returned,
// and then the object deletes itself.

#include <QObject>
#include <QString>
#include <QStringList>

class ShellOpening : public QObject {
    Q_OBJECT
public:
    // How long a running opener is listened to. Some run as long as the
    // program they started; one still running by then has opened the target.
    static constexpr int kAnswerWithinMs = 10000;

    explicit ShellOpening(const QString& target);

    QString target() const { return m_target; }

    // Starts the opener without waiting for it. It opened the target if it
    // exits with status 0 or is still running after kAnswerWithinMs; it is
    // never stopped, not even when the program ends.
    void start(const QString& program, const QStringList& arguments);

    // Answers with what is already known (a replaced opener).
    void answer(bool ok);

signals:
    void opened();
    void failed();

private:
    QString m_target;
    bool m_answered = false;
};
