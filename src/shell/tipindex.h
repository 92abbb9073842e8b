#pragma once
// Which tip of the day is shown: the tip pages of a folder, in name order
// (the same on every machine), the tip of a date, and the previous and the
// next one round the list.

#include <QDateTime>
#include <QString>
#include <QStringList>

class TTipIndex
{
public:
    // The files "Tip*.html" of the folder, sorted by name.
    void FillTipList(const QString &folder);
    int TipCount() const { return int(m_files.size()); }
    const QStringList &TipFiles() const { return m_files; }
    QString Folder() const { return m_folder; }

    // The day number of the moment (days since 30 December 1899 with the
    // time as the fraction) rounded to the nearest whole number, halves to
    // the even one, modulo the count: the tip changes at noon.
    void PickTipOfTheDay(const QDateTime &now);
    void NextTip();
    void PreviousTip();
    int TipIndex() const { return m_index; }
    // The shown tip's path; empty before a tip is chosen.
    QString CurrentTipFile() const;

private:
    QString m_folder;
    QStringList m_files;
    int m_index = -1;
};
