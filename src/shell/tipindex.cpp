#include "shell/tipindex.h"

#include "model/datetime.h"

#include <QDir>
#include <cmath>

void TTipIndex::FillTipList(const QString &folder)
{
    m_folder = folder;
    m_index = -1;
    // The file system's own order differs between machines, and with it the
    // tip of a day: the names are sorted.
    m_files = QDir(folder).entryList({QStringLiteral("Tip*.html")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

void TTipIndex::PickTipOfTheDay(const QDateTime &now)
{
    if (m_files.isEmpty())
        return;
    // std::nearbyint rounds halves to the even number in the default mode.
    const double day = std::nearbyint(QDateTimeToDateTime(now));
    const qint64 count = m_files.size();
    m_index = int(((qint64(day) % count) + count) % count);
}

void TTipIndex::NextTip()
{
    if (m_files.isEmpty())
        return;
    m_index = m_index + 1 >= m_files.size() ? 0 : m_index + 1;
}

void TTipIndex::PreviousTip()
{
    if (m_files.isEmpty())
        return;
    m_index = m_index - 1 < 0 ? int(m_files.size()) - 1 : m_index - 1;
}

QString TTipIndex::CurrentTipFile() const
{
    if (m_index < 0 || m_index >= m_files.size())
        return QString();
    return QDir(m_folder).filePath(m_files.at(m_index));
}
