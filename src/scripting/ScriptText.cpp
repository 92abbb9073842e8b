#include "scripting/ScriptText.h"

#include "model/codepage.h"
#include "model/filetools.h"
#include "model/prompt.h"
#include "model/tools.h"
#include "model/datetime.h"
#include "scripting/ScriptDialogs.h"

#include <QDir>
#include <cstring>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {
const char *const kCodePage = "windows-1250";

TTextStream &stream(TBRAO &o) { return static_cast<TTextStream &>(o); }
TConsole &console(TBRAO &o) { return static_cast<TConsole &>(o); }

// The lines, each followed by CR LF, as windows-1250 bytes in one pass
// over a buffer sized once: reports write files of tens of megabytes, and
// the code page's encoder costs a call per line.  False at the first
// character the code page cannot hold; the caller then finds it for its
// message.
bool encodeCp1250Lines(const QStringList &lines, QByteArray &bytes)
{
    qsizetype size = 0;
    for (const QString &line : lines)
        size += line.size() + 2;
    bytes.resize(size);
    char *out = bytes.data();
    for (const QString &line : lines) {
        const char16_t *in = reinterpret_cast<const char16_t *>(line.constData());
        const char16_t *end = in + line.size();
        while (in != end) {
            // Eight characters at a time while they are ASCII, which most of
            // a report is: the fixed-length loops become a few vector steps.
            if (end - in >= 8) {
                char16_t any = 0;
                for (int k = 0; k < 8; ++k)
                    any |= in[k];
                if (any < 0x80) {
                    for (int k = 0; k < 8; ++k)
                        out[k] = char(in[k]);
                    in += 8;
                    out += 8;
                    continue;
                }
            }
            const char16_t u = *in++;
            if (u < 0x80) {
                *out++ = char(u);
                continue;
            }
            const int b = QChar::isSurrogate(u) ? -1 : Cp1250Byte(u);
            if (b < 0)
                return false;
            *out++ = char(b);
        }
        *out++ = '\r';
        *out++ = '\n';
    }
    return true;
}

// The bytes of a text's lines, as encodeCp1250Lines writes the lines
// TextToLines splits it into: CR LF, a lone CR and a lone LF each end a
// line and are written CR LF, and a last line without an end gets one.
// One pass, without the lines.
bool encodeCp1250Text(QStringView text, QByteArray &bytes)
{
    const char16_t *in = text.utf16();
    const char16_t *const end = in + text.size();
    // Room for the text as it is plus a last line end; a lone CR or LF
    // needs one byte more, and the buffer grows when one comes.
    bytes.resize(text.size() + 2);
    char *out = bytes.data();
    char *limit = out + bytes.size();
    while (in != end) {
        // Eight characters at a time while they are printable ASCII: two
        // words tested for a lane of 0x80 or more and for one below 0x20
        // (a borrow may mark a lane after such a one too: that only sends
        // the eight down the slow way), their low bytes packed into one.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        if (end - in >= 8) {
            constexpr quint64 lanes = 0x0001000100010001ULL;
            constexpr quint64 high = 0x8000800080008000ULL;
            quint64 a, b;
            std::memcpy(&a, in, sizeof a);
            std::memcpy(&b, in + 4, sizeof b);
            if (((a | b) & 0xFF80FF80FF80FF80ULL) == 0
                && ((((a - 0x20 * lanes) & ~a) | ((b - 0x20 * lanes) & ~b)) & high) == 0) {
                const auto pack = [](quint64 w) {
                    w = (w | (w >> 8)) & 0x0000FFFF0000FFFFULL;
                    return (w | (w >> 16)) & 0x00000000FFFFFFFFULL;
                };
                const quint64 bytes8 = pack(a) | (pack(b) << 32);
                std::memcpy(out, &bytes8, sizeof bytes8);
                in += 8;
                out += 8;
                continue;
            }
        }
#endif
        const char16_t u = *in++;
        if (u == u'\r' || u == u'\n') {
            if (u == u'\r' && in != end && *in == u'\n') {
                ++in;
            } else if (limit - out < (end - in) + 4) {
                const qsizetype done = out - bytes.data();
                bytes.resize(done + 2 * (end - in) + 4);
                out = bytes.data() + done;
                limit = bytes.data() + bytes.size();
            }
            *out++ = '\r';
            *out++ = '\n';
            continue;
        }
        if (u < 0x80) {
            *out++ = char(u);
            continue;
        }
        const int b = QChar::isSurrogate(u) ? -1 : Cp1250Byte(u);
        if (b < 0)
            return false;
        *out++ = char(b);
    }
    if (!text.isEmpty() && text.back() != u'\r' && text.back() != u'\n') {
        *out++ = '\r';
        *out++ = '\n';
    }
    bytes.resize(out - bytes.data());
    return true;
}

// Whether the text is already what its lines give back (LinesToText of
// TextToLines): every line ended by CR LF and no other line end.
bool inLineForm(QStringView text)
{
    if (text.isEmpty())
        return true;
    if (!text.endsWith(u"\r\n"))
        return false;
    const char16_t *const begin = text.utf16();
    const char16_t *const end = begin + text.size();
    for (const char16_t *p = begin; p != end; ++p) {
        if (*p == u'\r' && (p + 1 == end || p[1] != u'\n'))
            return false;
        if (*p == u'\n' && (p == begin || p[-1] != u'\r'))
            return false;
    }
    return true;
}

void writeBytes(const QString &path, const QByteArray &bytes, bool forceDirectories)
{
    if (forceDirectories) {
        const QString dir = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(dir))
            throw BRAO_Exception(QStringLiteral("Soubor %1 nelze zapsat: složku %2 nelze vytvořit").arg(path, dir));
    }
    QString cause;
    if (!SaveWholeFile(path, bytes, &cause))
        throw BRAO_Exception(QStringLiteral("Soubor %1 nelze zapsat: %2").arg(path, cause));
}
} // namespace

QStringList ReadAnsiTextFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw BRAO_Exception(QStringLiteral("Soubor %1 nelze přečíst: %2").arg(path, f.errorString()));
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw BRAO_Exception(QStringLiteral("Soubor %1 nelze přečíst: %2").arg(path, f.errorString()));
    QStringDecoder decoder(kCodePage);
    return TextToLines(decoder.decode(bytes));
}

void WriteAnsiTextFile(const QString &path, const QStringList &lines, bool forceDirectories)
{
    QByteArray bytes;
    if (!encodeCp1250Lines(lines, bytes)) {
        // The code page's own encoder line by line: it finds the line and
        // the character for the message.
        bytes.clear();
        QStringEncoder encoder(kCodePage);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            bytes += encoder.encode(lines[i] + QStringLiteral("\r\n"));
            if (encoder.hasError()) {
                // Find the character for the message; a lost character would be
                // a silent change of the user's text.
                for (const QChar c : lines[i]) {
                    QStringEncoder one(kCodePage);
                    const QByteArray probe = one.encode(QString(c));
                    if (one.hasError())
                        throw BRAO_Exception(QStringLiteral("Soubor %1 nelze zapsat: znak „%2“ na řádku %3 nelze uložit "
                                                            "v kódování windows-1250")
                                                 .arg(path, QString(c))
                                                 .arg(i + 1));
                }
                throw BRAO_Exception(QStringLiteral("Soubor %1 nelze zapsat: řádek %2 nelze uložit v kódování windows-1250")
                                         .arg(path)
                                         .arg(i + 1));
            }
        }
    }
    writeBytes(path, bytes, forceDirectories);
}

void WriteAnsiTextFile(const QString &path, const QString &text, bool forceDirectories)
{
    QByteArray bytes;
    // A character the code page cannot hold: the lines' writer finds it
    // for the message.
    if (!encodeCp1250Text(text, bytes))
        WriteAnsiTextFile(path, TextToLines(text), forceDirectories);
    else
        writeBytes(path, bytes, forceDirectories);
}

// ------------------------------------------------------------- TextStream

QStringList &TTextStream::LinesOf()
{
    if (m_whole) {
        Lines = TextToLines(m_text);
        m_text.clear();
        m_whole = false;
    }
    return Lines;
}

QString TTextStream::Text() const
{
    if (!m_whole)
        return LinesToText(Lines);
    // A report's text is in line form already: handed back shared.
    return inLineForm(m_text) ? m_text : LinesToText(TextToLines(m_text));
}

void TTextStream::SetText(const QString &text)
{
    Lines.clear();
    m_text = text;
    m_whole = true;
}

void TTextStream::Clear()
{
    Lines.clear();
    m_text.clear();
    m_whole = false;
}

void TTextStream::Write(const QString &text)
{
    QStringList &lines = LinesOf();
    if (lines.isEmpty())
        lines << text;
    else
        lines.last() += text;
}

void AppendTextLines(QStringList &lines, const QString &text)
{
    // The same as joining the lines, appending the text and splitting it
    // all again, without the quadratic cost of doing that for every line:
    // only the last line can hold a line end (Write adds to it as it is),
    // so only it is split again with the text.
    if (lines.isEmpty()) {
        lines = TextToLines(text);
        return;
    }
    const QString last = lines.takeLast();
    lines += TextToLines(last + QStringLiteral("\r\n") + text);
}

void TTextStream::Writeln(const QString &text)
{
    AppendTextLines(LinesOf(), text);
}

void TTextStream::LoadFromFile(const QString &path)
{
    const QStringList lines = ReadAnsiTextFile(path);
    Clear();
    Lines = lines;
}

void TTextStream::SaveToFile(const QString &path)
{
    if (Utf8Lines) {
        // A whole text's lines are its own: Text() would join them with line
        // ends only for them to be split again here.
        const QStringList lines = TextToLines(m_whole ? m_text : Text());
        qsizetype size = 0;
        for (const QString &line : lines)
            size += line.size() + 1;
        QByteArray bytes;
        bytes.reserve(size);
        for (const QString &line : lines) {
            bytes += line.toUtf8();
            bytes += '\n';
        }
        writeBytes(path, bytes, ForceDirectories);
        return;
    }
    if (m_whole)
        WriteAnsiTextFile(path, m_text, ForceDirectories);
    else
        WriteAnsiTextFile(path, Lines, ForceDirectories);
}

void TTextStream::Load()
{
    QString name = FileName;
    if (IsBlank(name))
        name = scriptDialogs().OpenFileName(OpenDialogFilter, OpenDialogDefaultExt, OpenDialogInitialDir);
    if (IsBlank(name))
        throw BRAO_Exception(QStringLiteral("TextStream.Load \n\rChybí název souboru"));
    LoadFromFile(name);
}

void TTextStream::Save()
{
    QString name = FileName;
    if (IsBlank(name))
        name = scriptDialogs().SaveFileName(SaveDialogFilter, SaveDialogDefaultExt, SaveDialogInitialDir);
    if (IsBlank(name))
        throw BRAO_Exception(QStringLiteral("TextStream.Save \n\rChybí název souboru"));
    SaveToFile(name);
}

QString TTextStream::Directory() const
{
    const qsizetype cut = qMax(FileName.lastIndexOf(QLatin1Char('/')), FileName.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? QString() : FileName.left(cut + 1);
}

void TTextStream::RegisterMembers(TMemberRegistrar &reg)
{
    TScriptObject::RegisterMembers(reg);
    reg.AddProcedureTyped(QStringLiteral("Write"), {BRST_STRING}, [](TBRAO &o, TVariant &) { stream(o).Write(ParamString(1)); });
    reg.AddProcedureTyped(QStringLiteral("Write"), {BRST_INT},
                          [](TBRAO &o, TVariant &) { stream(o).Write(QString::number(ParamInteger(1))); });
    reg.AddProcedureTyped(QStringLiteral("Writeln"), {BRST_STRING},
                          [](TBRAO &o, TVariant &) { stream(o).Writeln(ParamString(1)); });
    reg.AddProcedureTyped(QStringLiteral("Writeln"), {BRST_INT},
                          [](TBRAO &o, TVariant &) { stream(o).Writeln(QString::number(ParamInteger(1))); });
    reg.AddProcedureTyped(QStringLiteral("LoadFromFile"), {BRST_STRING},
                          [](TBRAO &o, TVariant &) { stream(o).LoadFromFile(ParamString(1)); });
    reg.AddProcedureTyped(QStringLiteral("SaveToFile"), {BRST_STRING},
                          [](TBRAO &o, TVariant &) { stream(o).SaveToFile(ParamString(1)); });
    reg.AddProcedure(QStringLiteral("Load"), [](TBRAO &o, TVariant &) { stream(o).Load(); });
    reg.AddProcedure(QStringLiteral("Save"), [](TBRAO &o, TVariant &) { stream(o).Save(); });
    reg.AddProcedure(QStringLiteral("Clear"), [](TBRAO &o, TVariant &) { stream(o).Clear(); });
    reg.AddProperty(
        QStringLiteral("Text"), BRST_STRING, [](TBRAO &o, TVariant &) { stream(o).SetText(ParamString(1)); },
        [](TBRAO &o, TVariant &v) { v = stream(o).Text(); });
    const std::pair<const char *, QString TTextStream::*> texts[] = {
        {"FileName", &TTextStream::FileName},
        {"OpenDialogFilter", &TTextStream::OpenDialogFilter},
        {"SaveDialogFilter", &TTextStream::SaveDialogFilter},
        {"OpenDialogDefaultExt", &TTextStream::OpenDialogDefaultExt},
        {"SaveDialogDefaultExt", &TTextStream::SaveDialogDefaultExt},
        {"OpenDialogInitialDir", &TTextStream::OpenDialogInitialDir},
        {"SaveDialogInitialDir", &TTextStream::SaveDialogInitialDir},
    };
    for (const auto &[name, field] : texts) {
        auto f = field;
        reg.AddProperty(
            QString::fromLatin1(name), BRST_STRING, [f](TBRAO &o, TVariant &) { stream(o).*f = ParamString(1); },
            [f](TBRAO &o, TVariant &v) { v = stream(o).*f; });
    }
    reg.AddReadOnlyProperty(QStringLiteral("Directory"), BRST_STRING, [](TBRAO &o, TVariant &v) { v = stream(o).Directory(); });
    reg.AddProperty(
        QStringLiteral("ForceDirectories"), BRST_BOOL, [](TBRAO &o, TVariant &) { stream(o).ForceDirectories = ParamBoolean(1); },
        [](TBRAO &o, TVariant &v) { v = stream(o).ForceDirectories; });
}

// -------------------------------------------------------------------- Log

QString TConsole::DateText(double oleDate)
{
    return QLocale().toString(DateTimeToQDateTime(oleDate).date(), QLocale::ShortFormat);
}

QString TConsole::BoolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

QString TConsole::RealText(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

void TConsole::Write(const QString &text)
{
    if (OnWrite)
        OnWrite(this, text);
    userPrompt().processEvents();
}

void TConsole::Writeln(const QString &text)
{
    if (OnWriteln)
        OnWriteln(this, text);
    userPrompt().processEvents();
}

void TConsole::Clear()
{
    if (OnClear)
        OnClear(this);
    userPrompt().processEvents();
}

void TConsole::SaveToFile(const QString &path)
{
    if (OnSaveToFile)
        OnSaveToFile(this, path);
    userPrompt().processEvents();
}

void TConsole::RegisterMembers(TMemberRegistrar &reg)
{
    TScriptObject::RegisterMembers(reg);
    reg.AddProcedureTyped(QStringLiteral("Writeln"), {BRST_STRING}, [](TBRAO &o, TVariant &) { console(o).Writeln(ParamString(1)); });
    reg.AddProcedureTyped(QStringLiteral("Writeln"), {BRST_INT},
                          [](TBRAO &o, TVariant &) { console(o).Writeln(QString::number(ParamInteger(1))); });
    reg.AddProcedureTyped(QStringLiteral("Writeln"), {BRST_DATE},
                          [](TBRAO &o, TVariant &) { console(o).Writeln(DateText(ParamDouble(1))); });
    // A flag or a real number is written as the script itself prints it,
    // rather than failing the call that only wanted to show it.
    reg.AddProcedureTyped(QStringLiteral("Writeln"), {BRST_BOOL},
                          [](TBRAO &o, TVariant &) { console(o).Writeln(BoolText(ParamBoolean(1))); });
    reg.AddProcedureTyped(QStringLiteral("Writeln"), {BRST_REAL},
                          [](TBRAO &o, TVariant &) { console(o).Writeln(RealText(ParamDouble(1))); });
    // Without a parameter list this entry would take any value no typed
    // entry fits (a real number, an object) and write an empty line in its
    // place; it writes the empty line only when called without arguments.
    reg.AddProcedure(QStringLiteral("Writeln"), [](TBRAO &o, TVariant &) {
        if (ParamCount() != 0)
            throw BRAO_Exception(QStringLiteral("Nespravný typ anebo počet parametrů"));
        console(o).Writeln(QString());
    });
    reg.AddProcedureTyped(QStringLiteral("Write"), {BRST_STRING}, [](TBRAO &o, TVariant &) { console(o).Write(ParamString(1)); });
    reg.AddProcedureTyped(QStringLiteral("Write"), {BRST_INT},
                          [](TBRAO &o, TVariant &) { console(o).Write(QString::number(ParamInteger(1))); });
    reg.AddProcedureTyped(QStringLiteral("Write"), {BRST_DATE},
                          [](TBRAO &o, TVariant &) { console(o).Write(DateText(ParamDouble(1))); });
    reg.AddProcedureTyped(QStringLiteral("Write"), {BRST_BOOL},
                          [](TBRAO &o, TVariant &) { console(o).Write(BoolText(ParamBoolean(1))); });
    reg.AddProcedureTyped(QStringLiteral("Write"), {BRST_REAL},
                          [](TBRAO &o, TVariant &) { console(o).Write(RealText(ParamDouble(1))); });
    reg.AddProcedure(QStringLiteral("Clear"), [](TBRAO &o, TVariant &) { console(o).Clear(); });
    reg.AddProcedureTyped(QStringLiteral("SaveToFile"), {BRST_STRING},
                          [](TBRAO &o, TVariant &) { console(o).SaveToFile(ParamString(1)); });
}

TConsoleStringList::TConsoleStringList()
{
    OnWrite = [this](TConsole *, const QString &text) {
        if (Lines.isEmpty())
            Lines << text;
        else
            Lines.last() += text;
    };
    OnWriteln = [this](TConsole *, const QString &text) { AppendTextLines(Lines, text); };
    OnClear = [this](TConsole *) { Lines.clear(); };
    OnSaveToFile = [this](TConsole *, const QString &path) { WriteAnsiTextFile(path, Lines); };
}
