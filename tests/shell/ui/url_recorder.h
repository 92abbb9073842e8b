#pragma once
// Records the addresses the desktop is asked to open, in place of the
// desktop's own handlers, for as long as it lives.

#include <QObject>
#include <QStringList>
#include <QUrl>

class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    explicit UrlRecorder(const QStringList &schemes);
    ~UrlRecorder() override;
    QStringList opened;

public slots:
    void open(const QUrl &url);

private:
    QStringList m_schemes;
};
