/*
 * Routes every given scheme to the open slot, which Qt finds by name, and gives the same schemes
 * back on destruction.
 */
#include "url_recorder.h"

#include <QDesktopServices>

UrlRecorder::UrlRecorder(const QStringList &schemes) : m_schemes(schemes)
{
    for (const QString &scheme : m_schemes)
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

UrlRecorder::~UrlRecorder()
{
    for (const QString &scheme : m_schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

void UrlRecorder::open(const QUrl &url)
{
    opened << url.toString();
}
