#pragma once
#include <QObject>

class DownloadController;
class QWidget;

// Closes the frame once a Stop has settled: the engine has reported every phone
// the Stop cut off, so each has its failure line, screen dump and record. Phones
// it has not reported within the limit are failed here before the frame closes.
class SettledClose : public QObject {
    Q_OBJECT

public:
    static constexpr int kLimitMilliseconds = 30000;

    SettledClose(QWidget& frame, DownloadController& controller);

    // Starts watching; a later call changes nothing.
    void start();

private:
    void check();

    QWidget& m_frame;
    DownloadController& m_controller;
    bool m_watching = false;
    qint64 m_deadline = 0;
};
